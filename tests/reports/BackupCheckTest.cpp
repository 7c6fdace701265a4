/*
 * Checks which backups are accepted and which text refuses the others. SetUp fills a store,
 * validFile builds a backup from it, and most tests edit those bytes, often leaving the digest
 * alone so that the error shows which check caught the edit. The digest is the lower-case SHA-256
 * hex of donnees in compact form with its members in file order, so layout and escapes leave it
 * unchanged while values and order do not. The last two tests also go through an SQLite database
 * and files on disk.
 */
#include "BackupFixture.h"

#include "core/JsonStringCodec.h"
#include "core/SqliteStore.h"
#include "reports/BackupChecker.h"
#include "reports/BackupTexts.h"

#include <QCryptographicHash>

#include <QJsonDocument>
#include <QJsonObject>

namespace veldra {
namespace {

class BackupCheckTest : public BackupFixture
{
protected:
    void SetUp() override
    {
        BackupFixture::SetUp();
        fill(smallContent());
        // Values with characters that other writers may escape differently.
        m_store.set(Keys::eleveurs,
                    QStringLiteral(u"[{\"id\":\"e1\",\"nom\":\"Aïssa\",\"note\":\"a/b\\u0001\u007f\"}]"));
        // Plain text instead of JSON, with control characters and U+2028: a backup has to carry
        // stored values as opaque strings, without needing them to parse.
        m_store.set(Keys::meteoVille, QStringLiteral(u"pas du JSON \u0001\u001f\t\u2028"));
    }

    // Built afresh from the store at each call. The reordering test compares the results of two
    // calls, so equal content must give equal bytes.
    QByteArray validFile() const { return m_service.buildBackup().json; }

    // donnees with the stored values of these keys, in this order.
    QByteArray donneesOf(const QStringList &keys) const
    {
        // The opening brace is the first byte, so a size above 1 means a member is already written
        // and a comma is due.
        QByteArray text = "{";
        for (const QString &key : keys) {
            if (text.size() > 1)
                text.append(',');
            JsonStringCodec::append(text, key);
            text.append(':');
            // The stored text is written as a JSON string, not as nested JSON. Each key passed in
            // must exist in the store, as the result is dereferenced directly.
            JsonStringCodec::append(text, *m_store.get(key));
        }
        return text + "}";
    }

    static HostResult<BackupPreview> check(const QByteArray &file) { return BackupChecker::checkBytes(file); }

    // The document with `donnees` replaced by the given JSON text and the digest left as it is.
    QByteArray withDonnees(const QByteArray &donnees) const
    {
        // The 10 is the length of "donnees": with its quotes and colon. Everything after it is
        // dropped and a single brace closes the document, which works because donnees is the last
        // member.
        const QByteArray file = validFile();
        return file.left(file.indexOf("\"donnees\":") + 10) + donnees + "}";
    }
};

TEST_F(BackupCheckTest, PreviewOfAValidFile)
{
    const auto result = check(validFile());
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const BackupPreview &preview = *result.value;
    EXPECT_EQ(preview.produitNom, QStringLiteral("VELDRA Élevage Pro"));
    EXPECT_EQ(preview.produitVersion, QStringLiteral("1.0.5"));
    EXPECT_EQ(preview.creeLe, isoTimestamp(m_clock.now()));
    EXPECT_EQ(preview.registres, 4);
    EXPECT_EQ(preview.enregistrements, 4);
    ASSERT_EQ(preview.members.size(), 4);
    // Comparing with the store shows that escaping and unescaping give back the exact text,
    // control characters included.
    for (const BackupPreview::Member &member : preview.members)
        EXPECT_EQ(preview.value(member), *m_store.get(member.key));
}

TEST_F(BackupCheckTest, ChangedCharacterOrReorderedMembersFailTheIntegrityCheck)
{
    QByteArray tampered = validFile();
    const qsizetype at = tampered.indexOf("Baaba");
    ASSERT_GT(at, 0);
    // Swapping one ASCII letter, Baaba to Caaba, keeps the JSON well formed, so only the digest
    // can reveal the change.
    tampered[at] = 'C';
    EXPECT_EQ(check(tampered).error, BackupTexts::integrityFailed);

    // The same members in another order.
    const QByteArray inOrder
        = withDonnees(donneesOf({Keys::animaux, Keys::eleveurs, Keys::meteoVille, Keys::structure}));
    // Proves that the two helpers rebuild the file byte for byte. Without this, the refusal below
    // could come from the rebuilding and not from the swapped members.
    ASSERT_EQ(inOrder, validFile());
    EXPECT_EQ(
        check(withDonnees(donneesOf({Keys::animaux, Keys::eleveurs, Keys::structure, Keys::meteoVille})))
            .error,
        BackupTexts::integrityFailed);

    // A digest in upper case is not the digest.
    QByteArray upper = validFile();
    // The 12 covers "controle":" up to the first digit of the digest, and 64 is the length of a
    // SHA-256 in hex.
    const qsizetype digestAt = upper.indexOf("\"controle\":\"") + 12;
    upper.replace(digestAt, 64, upper.mid(digestAt, 64).toUpper());
    EXPECT_EQ(check(upper).error, BackupTexts::integrityFailed);
}

TEST_F(BackupCheckTest, OtherLayoutsAndEscapesOfTheSameDataAreAccepted)
{
    // Re-indented by another JSON writer: members of the document sorted,
    // strings escaped its own way.
    const QByteArray indented = QJsonDocument::fromJson(validFile()).toJson(QJsonDocument::Indented);
    // These two guards confirm that the text really was laid out and escaped anew; otherwise
    // accepting it would prove nothing.
    ASSERT_TRUE(indented.contains("\n    "));
    ASSERT_TRUE(indented.contains("\\u0001")) << indented.toStdString();
    // QJsonObject sorts the members of donnees too. The digest still matches because the backup
    // already holds them in that order.
    EXPECT_TRUE(check(indented).ok()) << check(indented).error.toStdString();

    // Every character escaped, '/' included, with a byte-order mark in front.
    const QByteArray file = validFile();
    const qsizetype donneesAt = file.indexOf("\"donnees\":") + 10;
    QByteArray escaped = "\xEF\xBB\xBF" + file.left(donneesAt);
    for (const QChar c : QString::fromUtf8(file.sliced(donneesAt))) {
        if (c == u'/')
            escaped.append("\\/");
        else if (c.unicode() >= 0x80)
            escaped.append(
                QByteArray::number(c.unicode(), 16).toUpper().rightJustified(4, '0').prepend("\\u"));
        else
            escaped.append(char(c.unicode()));
    }
    ASSERT_NE(escaped.indexOf("\\u00EF"), -1);
    const auto result = check(escaped);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    for (const BackupPreview::Member &member : result.value->members)
        EXPECT_EQ(result.value->value(member), *m_store.get(member.key));
}

TEST_F(BackupCheckTest, ARepeatedMemberKeepsItsFirstPlaceAndItsLastValue)
{
    // As JSON.parse builds the object: the digest is that of
    // {"a":"[3]","b":"[1]"}.
    const QByteArray donnees = R"({"a":"[1,2]","b":"[1]","a":"[3]"})";
    // Here "a" keeps the first place but takes "[3]" from its second occurrence; hashing the raw
    // text, with all three members, would give another digest.
    const QByteArray digest
        = QCryptographicHash::hash(R"({"a":"[3]","b":"[1]"})", QCryptographicHash::Sha256).toHex();
    QByteArray file = withDonnees(donnees);
    const qsizetype at = file.indexOf("\"controle\":\"") + 12;
    // withDonnees left the digest of the store's own content in place, so it has to be replaced
    // for this file to pass.
    file.replace(at, 64, digest);
    const auto result = check(file);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    ASSERT_EQ(result.value->members.size(), 2);
    EXPECT_EQ(result.value->members.at(0).key, QStringLiteral("a"));
    EXPECT_EQ(result.value->value(result.value->members.at(0)), QStringLiteral("[3]"));
    // "[3]" and "[1]" hold one record each. Counting the overridden "[1,2]" as well would give 4.
    EXPECT_EQ(result.value->enregistrements, 2);
}

TEST_F(BackupCheckTest, EachKindOfBadFileGetsItsRefusal)
{
    const QByteArray valid = validFile();
    // Stops before produit and has no closing brace, so that cases can append members of their
    // own.
    const QByteArray header = valid.left(valid.indexOf(",\"produit\""));
    auto replaced = [&](const char *from, const char *to) {
        QByteArray file = valid;
        const qsizetype at = file.indexOf(from);
        EXPECT_GE(at, 0) << from;
        // strlen counts bytes, so a search text with ï, two bytes in UTF-8, is replaced whole.
        // Only the first occurrence changes, in a copy, which keeps the cases independent.
        return file.replace(at, qsizetype(strlen(from)), to);
    };
    // The wording used when produit is missing or is not an object. The case with a numeric id
    // still has its nom, so its refusal gives that name instead.
    const QString foreign = BackupTexts::foreignProduct(QStringLiteral("un autre logiciel"));
    // The expected texts also fix the order of the checks. A file with neither donnees nor produit
    // is "not a backup", so the shape comes before the product; a foreign product with a wrong
    // controle is reported as foreign; and a value of the wrong type is reported as unexpected
    // content although the digest no longer matches either.
    const struct
    {
        const char *label;
        // The nested arrays must be parsed without exhausting the stack. When closed they are
        // valid JSON, refused only because the top level is not an object.
        QByteArray file;
        QString expected;
    } cases[] = {
        {"empty", QByteArray(), BackupTexts::unreadable},
        {"not JSON", "sauvegarde du 14 mars", BackupTexts::unreadable},
        {"cut short", valid.chopped(2), BackupTexts::unreadable},
        {"text after the document", valid + "x", BackupTexts::unreadable},
        {"invalid UTF-8 in a value",
         replaced("Baaba",
                  "Ba\xFF\xFE"
                  "a"),
         BackupTexts::unreadable},
        {"Latin-1 instead of UTF-8", replaced("Aïssa", "A\xEFssa"), BackupTexts::unreadable},
        {"100 000 nested arrays, unclosed", QByteArray(100'000, '['), BackupTexts::unreadable},
        {"100 000 nested arrays", QByteArray(100'000, '[') + QByteArray(100'000, ']'),
         BackupTexts::notABackup},
        {"an array", "[" + valid + "]", BackupTexts::notABackup},
        {"a text", "\"veldra-sauvegarde\"", BackupTexts::notABackup},
        {"no format", replaced("\"format\":\"veldra-sauvegarde\",", ""), BackupTexts::notABackup},
        {"other format", replaced("veldra-sauvegarde", "veldra-export"), BackupTexts::notABackup},
        {"format not a text", replaced("\"veldra-sauvegarde\"", "1"), BackupTexts::notABackup},
        {"no donnees", header + "}", BackupTexts::notABackup},
        {"donnees an array", withDonnees(R"(["[]"])"), BackupTexts::notABackup},
        {"donnees a text", withDonnees(R"("{}")"), BackupTexts::notABackup},
        {"donnees null", withDonnees("null"), BackupTexts::notABackup},
        {"no produit", header + R"(,"controle":"x","donnees":{}})", foreign},
        {"produit a text", header + R"(,"produit":"elevage","donnees":{}})", foreign},
        {"produit an array", header + R"(,"produit":["elevage"],"donnees":{}})", foreign},
        {"id not a text", replaced("\"id\":\"elevage\"", "\"id\":7"),
         BackupTexts::foreignProduct(QStringLiteral("VELDRA Élevage Pro"))},
        {"a number where a text is expected", withDonnees(R"({"veldra-elevage-animaux-v1":3})"),
         BackupTexts::unexpectedContent},
        {"an object value", withDonnees(R"({"veldra-elevage-animaux-v1":{"id":"a"}})"),
         BackupTexts::unexpectedContent},
        {"a null value", withDonnees(R"({"a":"[]","veldra-elevage-animaux-v1":null})"),
         BackupTexts::unexpectedContent},
        {"100 000 nested arrays as a value",
         withDonnees("{\"a\":" + QByteArray(100'000, '[') + QByteArray(100'000, ']') + "}"),
         BackupTexts::unexpectedContent},
        {"no controle", replaced("\"controle\":", "\"controlé\":"), BackupTexts::integrityFailed},
        {"controle not a text", replaced("\"controle\":\"", "\"controle\":1,\"x\":\""),
         BackupTexts::integrityFailed},
    };
    for (const auto &c : cases) {
        // Names the case in failure messages; the EXPECT checks let the remaining cases run.
        SCOPED_TRACE(c.label);
        const auto result = check(c.file);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.error, c.expected);
    }
}

TEST_F(BackupCheckTest, AForeignProductIsNamed)
{
    QByteArray file = validFile();
    // If this text were not found, replace would change nothing, the file would be accepted with
    // an empty error, and the comparison below would fail.
    file.replace("{\"id\":\"elevage\",\"nom\":\"VELDRA Élevage Pro\"",
                 "{\"id\":\"agri\",\"nom\":\"VELDRA Agri Pro\"");
    // The sentence is spelled out here instead of being built with foreignProduct, so a change of
    // wording shows up.
    EXPECT_EQ(check(file).error,
              QStringLiteral("Cette sauvegarde vient de VELDRA Agri Pro : elle ne peut pas être "
                             "restaurée dans VELDRA Élevage Pro."));
}

// The store keeps its keys in UTF-8: a key with an unpaired surrogate could
// not be stored as the file holds it, and two such keys would become one.
TEST_F(BackupCheckTest, KeysTheStoreCannotKeepExactlyAreRefused)
{
    const auto fileWith = [](const QMap<QByteArray, QByteArray> &rawMembers) -> QByteArray {
        // The members as JSON.stringify writes them, so that the digest matches.
        QByteArray donnees = "{";
        for (auto it = rawMembers.cbegin(); it != rawMembers.cend(); ++it) {
            if (donnees.size() > 1)
                donnees.append(',');
            donnees += '"' + it.key() + "\":\"" + it.value() + '"';
        }
        donnees.append('}');
        const QByteArray digest = QCryptographicHash::hash(donnees, QCryptographicHash::Sha256).toHex();
        // The digest is taken from the very text placed in the file, so a refusal cannot come from
        // a mismatch. An id of elevage is enough for the product here; no nom is given.
        return R"({"format":"veldra-sauvegarde","versionFormat":1,"produit":{"id":"elevage"},"controle":")"
            + digest + R"(","donnees":)" + donnees + "}";
    };
    const struct
    {
        const char *label;
        // The key k? is acceptable by itself, as the last case shows, so in the second case it is
        // the surrogate key that causes the refusal.
        QMap<QByteArray, QByteArray> members;
        QString expected; // empty: accepted
    } cases[] = {
        {"two keys differing by a lone surrogate",
         {{"k\\ud800", "[1]"}, {"k\\udc00", "[2]"}},
         BackupTexts::invalidKey},
        {"a lone surrogate and the character it would become",
         {{"k\\ud800", "[1]"}, {"k?", "[2]"}},
         BackupTexts::invalidKey},
        {"one lone low surrogate", {{"veldra-elevage-animaux-v1\\udfff", "[]"}}, BackupTexts::invalidKey},
        {"a pair, and characters UTF-8 carries",
         {{"k\xF0\x9F\x90\x84", "[1]"}, {"k?", "[2]"}, {"k\\u0000", "[]"}},
         QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const auto result = check(fileWith(c.members));
        EXPECT_EQ(result.error, c.expected);
        EXPECT_EQ(result.ok(), c.expected.isEmpty());
    }

    // Every accepted key comes back from the database as it is in the file.
    const auto accepted = check(fileWith(cases[3].members));
    // Index 3 is the accepted case, so adding or moving cases above it means changing the index.
    // Stopping here also protects the dereference of value below.
    ASSERT_TRUE(accepted.ok());
    std::unique_ptr<SqliteStore> store = SqliteStore::open(m_root.filePath(QStringLiteral("cles.db")));
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(BackupService::replaceContent(*store, *accepted.value).ok);
    QStringList fileKeys;
    for (const BackupPreview::Member &member : accepted.value->members)
        fileKeys.append(member.key);
    // The lists are compared with their order, so the file's keys are sorted to match what keys()
    // returns: k with U+0000, then k?, then k with the surrogate pair.
    fileKeys.sort();
    EXPECT_EQ(store->keys(), fileKeys);
}

TEST_F(BackupCheckTest, FilesAreMeasuredBeforeTheyAreRead)
{
    const QString path = m_root.filePath(QStringLiteral("big.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Starts as a valid backup, then grows past the limit. Once padded it would no longer parse,
    // so getting tooLarge shows that the size was checked before the content.
    ASSERT_TRUE(file.write(validFile()) > 0);
    // One byte over the limit, sparse: refused on its size alone (reading it
    // would take seconds here).
    ASSERT_TRUE(file.resize(HostService::kBackupMaxBytes + 1));
    file.close();
    EXPECT_EQ(BackupChecker::checkFile(path).error, BackupTexts::tooLarge);
    // The service must give the same refusal as the checker called directly.
    EXPECT_EQ(m_service.checkBackupFile(path).error, BackupTexts::tooLarge);

    const QString missing = m_root.filePath(QStringLiteral("absente.json"));
    EXPECT_EQ(BackupChecker::checkFile(missing).error, BackupTexts::cannotRead(missing));
    // A folder exists but cannot be read as a file, and it gets the same refusal as a missing
    // path, with its own path in the text.
    EXPECT_EQ(BackupChecker::checkFile(m_root.path()).error, BackupTexts::cannotRead(m_root.path()));

    const QString good = writeFile(QStringLiteral("bonne.json"), validFile());
    // Shows that checkFile does accept a good file, so the refusals above are not its answer to
    // everything.
    EXPECT_TRUE(BackupChecker::checkFile(good).ok());
}

} // namespace
} // namespace veldra
