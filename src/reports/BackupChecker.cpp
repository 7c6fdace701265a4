#include "reports/BackupChecker.h"

#include "core/JsonScanner.h"
#include "core/JsonStringCodec.h"
#include "core/PageMemory.h"
#include "host/HostService.h"
#include "reports/BackupFormat.h"
#include "reports/BackupTexts.h"
#include "reports/Sha256.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <optional>

namespace veldra {

namespace {

using Result = HostResult<BackupPreview>;

// What the checks need of the document, read as JSON.parse would build it:
// for a repeated member, the last value counts.
struct DocumentFacts
{
    std::optional<QString> format;
    std::optional<QString> produitId;
    std::optional<QString> produitNom;
    std::optional<QString> produitVersion;
    std::optional<QString> creeLe;
    std::optional<QString> controle;
    bool donneesIsObject = false;

    struct Member
    {
        QString key;
        QByteArrayView raw; // the value's raw string, when it is a text
        bool isText = false;
        bool stringified = false; // raw is already written as JSON.stringify writes it
    };
    QList<Member> members;
    QHash<QString, qsizetype> positions;
};

// Reads the members of an object, handing each key to `member`, which must
// read or skip the value.
template <class MemberFn> bool readObject(JsonScanner &scanner, MemberFn member)
{
    if (!scanner.take('{'))
        return false;
    if (scanner.take('}'))
        return true;
    do {
        QByteArrayView rawKey;
        if (!scanner.readString(&rawKey) || !scanner.take(':'))
            return false;
        if (!member(JsonStringCodec::decode(rawKey)))
            return false;
    } while (scanner.take(','));
    return scanner.take('}');
}

// Reads a value that should be a text; a value of another kind is skipped
// and gives none.
bool readText(JsonScanner &scanner, std::optional<QString> *text)
{
    if (scanner.peek() != '"') {
        text->reset();
        return scanner.skipValue();
    }
    QByteArrayView raw;
    if (!scanner.readString(&raw))
        return false;
    *text = JsonStringCodec::decode(raw);
    return true;
}

bool readProduit(JsonScanner &scanner, DocumentFacts &facts)
{
    facts.produitId.reset();
    facts.produitNom.reset();
    facts.produitVersion.reset();
    if (scanner.peek() != '{')
        return scanner.skipValue();
    return readObject(scanner, [&](const QString &key) {
        if (key == u"id")
            return readText(scanner, &facts.produitId);
        if (key == u"nom")
            return readText(scanner, &facts.produitNom);
        if (key == u"version")
            return readText(scanner, &facts.produitVersion);
        return scanner.skipValue();
    });
}

bool readDonnees(JsonScanner &scanner, DocumentFacts &facts)
{
    facts.members.clear();
    facts.positions.clear();
    facts.donneesIsObject = scanner.peek() == '{';
    if (!facts.donneesIsObject)
        return scanner.skipValue();
    return readObject(scanner, [&](const QString &key) {
        DocumentFacts::Member value{key, {}, false, false};
        if (scanner.peek() == '"') {
            if (!scanner.readString(&value.raw, &value.stringified))
                return false;
            value.isText = true;
        } else if (!scanner.skipValue()) {
            return false;
        }
        const auto known = facts.positions.constFind(key);
        if (known != facts.positions.constEnd()) {
            facts.members[*known] = value;
        } else {
            facts.positions.insert(key, facts.members.size());
            facts.members.append(value);
        }
        return true;
    });
}

// None when the text is not JSON; else whether it is an object, with its facts.
std::optional<bool> readDocument(QByteArrayView text, DocumentFacts &facts)
{
    JsonScanner scanner(text);
    if (scanner.peek() != '{') {
        if (!scanner.skipValue() || !scanner.atEnd())
            return std::nullopt;
        return false;
    }
    const bool read = readObject(scanner, [&](const QString &key) {
        if (key == u"format")
            return readText(scanner, &facts.format);
        if (key == u"produit")
            return readProduit(scanner, facts);
        if (key == u"creeLe")
            return readText(scanner, &facts.creeLe);
        if (key == u"controle")
            return readText(scanner, &facts.controle);
        if (key == u"donnees")
            return readDonnees(scanner, facts);
        return scanner.skipValue();
    });
    if (!read || !scanner.atEnd())
        return std::nullopt;
    return true;
}

// Digest of donnees as JSON.stringify writes it, members in the given order.
QByteArray digestOf(const QList<DocumentFacts::Member> &members, const QList<qsizetype> &order)
{
    Sha256 digest;
    QByteArray piece;
    digest.addData("{");
    bool first = true;
    for (const qsizetype position : order) {
        const DocumentFacts::Member &member = members.at(position);
        piece.clear();
        if (!first)
            piece.append(',');
        first = false;
        JsonStringCodec::append(piece, member.key);
        piece.append(':');
        if (member.stringified) {
            // Already in its final form (always so for our own files): no copy.
            piece.append('"');
            digest.addData(piece);
            digest.addData(member.raw);
            digest.addData("\"");
        } else {
            JsonStringCodec::appendStringified(piece, member.raw);
            digest.addData(piece);
        }
    }
    digest.addData("}");
    return digest.hexDigest();
}

qint64 recordCountOf(QByteArrayView raw, QByteArray &buffer)
{
    if (!raw.contains('\\'))
        return BackupFormat::recordCount(raw);
    JsonStringCodec::decodeUtf8(raw, buffer);
    return BackupFormat::recordCount(buffer);
}

} // namespace

QString BackupPreview::value(const Member &member) const
{
    return JsonStringCodec::decode(QByteArrayView(file).sliced(member.offset, member.length));
}

HostResult<BackupPreview> BackupChecker::checkFile(const QString &path)
{
    constexpr qint64 limit = HostService::kBackupMaxBytes;
    if (QFileInfo(path).size() > limit)
        return Result::failure(BackupTexts::tooLarge);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result::failure(BackupTexts::cannotRead(path));
    // At most one byte over the limit is read, whatever the file turns out to hold.
    const qsizetype capacity = qsizetype(std::min<qint64>(file.size(), limit)) + 1;
    QByteArray bytes(capacity, Qt::Uninitialized);
    PageMemory::prepareBackupBuffer(bytes.data(), size_t(bytes.size()));
    qsizetype filled = 0;
    while (filled < capacity) {
        const qint64 n = file.read(bytes.data() + filled, capacity - filled);
        if (n < 0)
            return Result::failure(BackupTexts::cannotRead(path));
        if (n == 0)
            break;
        filled += qsizetype(n);
    }
    if (filled > limit)
        return Result::failure(BackupTexts::tooLarge);
    bytes.truncate(filled);
    return checkBytes(std::move(bytes));
}

HostResult<BackupPreview> BackupChecker::checkBytes(QByteArray file)
{
    if (file.size() > HostService::kBackupMaxBytes)
        return Result::failure(BackupTexts::tooLarge);
    QByteArrayView text(file);
    // A byte-order mark is dropped, as a browser does when it reads the file as UTF-8.
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);

    DocumentFacts facts;
    const std::optional<bool> isObject = readDocument(text, facts);
    if (!isObject)
        return Result::failure(BackupTexts::unreadable);
    if (!*isObject || facts.format != BackupFormat::format || !facts.donneesIsObject)
        return Result::failure(BackupTexts::notABackup);
    if (facts.produitId != BackupFormat::productId) {
        const QString nom = facts.produitNom.value_or(QString());
        return Result::failure(
            BackupTexts::foreignProduct(nom.isEmpty() ? QStringLiteral("un autre logiciel") : nom));
    }
    for (const DocumentFacts::Member &member : std::as_const(facts.members)) {
        if (!member.isText)
            return Result::failure(BackupTexts::unexpectedContent);
    }
    QStringList keys;
    keys.reserve(facts.members.size());
    for (const DocumentFacts::Member &member : std::as_const(facts.members))
        keys.append(member.key);
    const QList<qsizetype> order = BackupFormat::scriptPropertyOrder(keys);
    if (!facts.controle || *facts.controle != QLatin1String(digestOf(facts.members, order)))
        return Result::failure(BackupTexts::integrityFailed);
    // The store keeps its keys in UTF-8, which cannot carry an unpaired
    // surrogate: such a key would be stored changed, and two of them that
    // differ only there would become one. Every other key is kept exactly,
    // so no two keys of the file can meet in the store.
    for (const DocumentFacts::Member &member : std::as_const(facts.members)) {
        if (JsonStringCodec::hasUnpairedSurrogate(member.key))
            return Result::failure(BackupTexts::invalidKey);
    }

    BackupPreview preview;
    preview.produitNom = facts.produitNom.value_or(QString());
    preview.produitVersion = facts.produitVersion.value_or(QString());
    preview.creeLe = facts.creeLe.value_or(QString());
    preview.registres = facts.members.size();
    preview.members.reserve(facts.members.size());
    QByteArray buffer; // reused from value to value
    qsizetype largest = 0;
    for (const DocumentFacts::Member &member : std::as_const(facts.members))
        largest = std::max(largest, member.raw.size());
    buffer.reserve(largest);
    PageMemory::prepareBackupBuffer(buffer.data(), size_t(buffer.capacity()));
    for (const qsizetype position : order) {
        const DocumentFacts::Member &member = facts.members.at(position);
        preview.enregistrements += recordCountOf(member.raw, buffer);
        preview.members.append({member.key, member.raw.data() - file.constData(), member.raw.size()});
    }
    preview.file = std::move(file);
    return Result::success(std::move(preview));
}

} // namespace veldra
