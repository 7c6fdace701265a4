#include "reports/BackupDocument.h"

#include "core/Clock.h"
#include "reports/BackupFormat.h"
#include "reports/JsonStringCodec.h"
#include "reports/Sha256.h"

#include <QStringEncoder>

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

    const QStringList included = BackupFormat::includedKeys(store);
    const QList<qsizetype> order = BackupFormat::scriptPropertyOrder(included);
    json.append('{');
    qsizetype digested = room; // donnees bytes already given to the digest
    QStringEncoder toUtf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    QByteArray utf8; // reused from key to key
    for (const qsizetype position : order) {
        const QString &key = included.at(position);
        const std::optional<QString> value = store.get(key);
        if (!value) {
            BackupDocument failed;
            failed.error = QStringLiteral("Lecture des données impossible (%1)").arg(key);
            return failed;
        }
        if (document.registres > 0)
            json.append(',');
        ++document.registres;
        JsonStringCodec::append(json, key);
        json.append(':');
        utf8.resize(toUtf8.requiredSpace(value->size()));
        const QByteArrayView encoded(utf8.constData(),
                                     toUtf8.appendToBuffer(utf8.data(), *value) - utf8.constData());
        document.enregistrements += BackupFormat::recordCount(encoded);
        if (JsonStringCodec::hasUnpairedSurrogate(*value))
            JsonStringCodec::append(json, *value);
        else
            JsonStringCodec::appendUtf8(json, encoded);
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
