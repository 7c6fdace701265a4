#include "reports/BackupDocument.h"

#include "core/Clock.h"
#include "core/JsonStringCodec.h"
#include "core/PageMemory.h"
#include "reports/BackupFormat.h"
#include "reports/Sha256.h"

#include <cstring>
#include <limits>

namespace veldra {

namespace {

// Everything before donnees' opening brace.
QByteArray header(const QString &creeLe, qint64 enregistrements, const QByteArray &controle)
{
    QByteArray text;
    text.append("{\"format\":");
    JsonStringCodec::append(text, BackupFormat::format);
    text.append(",\"versionFormat\":1,\"produit\":{\"id\":");
    JsonStringCodec::append(text, BackupFormat::productId);
    text.append(",\"nom\":");
    JsonStringCodec::append(text, BackupFormat::productName);
    text.append(",\"version\":");
    JsonStringCodec::append(text, BackupFormat::productVersion());
    text.append("},\"creeLe\":");
    JsonStringCodec::append(text, creeLe);
    text.append(",\"enregistrements\":");
    text.append(QByteArray::number(enregistrements));
    text.append(",\"controle\":\"");
    text.append(controle);
    text.append("\",\"donnees\":");
    return text;
}

} // namespace

BackupDocument BackupDocument::build(const RecordStore &store, const QDateTime &now)
{
    BackupDocument document;
    document.createdAt = now;
    document.creeLe = isoTimestamp(now);

    // The header needs the count and the digest, known only at the end: room
    // for the longest header is left in front of donnees, and the unused part
    // is dropped afterwards without moving the data.
    const qsizetype room
        = header(document.creeLe, std::numeric_limits<qint64>::max(), QByteArray(64, '0')).size();
    QByteArray json(room, ' ');
    Sha256 digest;

    const std::optional<QStringList> listed = BackupFormat::includedKeys(store);
    if (!listed) {
        BackupDocument failed;
        failed.error = QStringLiteral("Lecture des données impossible (liste des registres)");
        return failed;
    }
    const QStringList &included = *listed;
    const QList<qsizetype> order = BackupFormat::scriptPropertyOrder(included);
    json.append('{');
    qsizetype digested = room; // donnees bytes already given to the digest
    QByteArray utf8; // reused from key to key
    QString text;
    for (const qsizetype position : order) {
        const QString &key = included.at(position);
        const RecordStore::Utf8Read read = store.readUtf8(key, utf8, text);
        if (read == RecordStore::Utf8Read::Absent || read == RecordStore::Utf8Read::Failed) {
            BackupDocument failed;
            failed.error = QStringLiteral("Lecture des données impossible (%1)").arg(key);
            return failed;
        }
        // Room for the value, its escapes (a JSON text holds a quote every
        // few bytes) and the next key, in steps of half the document at
        // least, made ready before it is written.
        const qsizetype valueBytes = read == RecordStore::Utf8Read::Text ? text.size() * 3 : utf8.size();
        const qsizetype needed = json.size() + valueBytes + valueBytes / 2 + 1024;
        if (needed > json.capacity()) {
            json.reserve(std::max(needed, json.capacity() + json.capacity() / 2));
            PageMemory::prepareBackupBuffer(json.data(), size_t(json.capacity()));
        }
        if (document.registres > 0)
            json.append(',');
        ++document.registres;
        JsonStringCodec::append(json, key);
        json.append(':');
        const bool isText = read == RecordStore::Utf8Read::Text;
        if (isText && JsonStringCodec::hasUnpairedSurrogate(text)) {
            document.enregistrements += BackupFormat::recordCount(text.toUtf8());
            JsonStringCodec::append(json, text);
        } else {
            if (isText)
                utf8 = text.toUtf8();
            document.enregistrements += BackupFormat::recordCount(utf8);
            JsonStringCodec::appendUtf8(json, utf8);
        }
        digest.addData(QByteArrayView(json).sliced(digested));
        digested = json.size();
    }
    json.append('}');
    digest.addData(QByteArrayView(json).sliced(digested));
    document.controle = digest.hexDigest();

    const QByteArray head = header(document.creeLe, document.enregistrements, document.controle);
    const qsizetype unused = room - head.size();
    std::memcpy(json.data() + unused, head.constData(), size_t(head.size()));
    json.remove(0, unused); // moves the start of the data, not the bytes
    json.append('}');
    document.json = std::move(json);
    return document;
}

} // namespace veldra
