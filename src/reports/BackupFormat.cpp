/*
 * Holds the rules of the backup format: which stored keys go into a backup, the order of its data
 * members, how records are counted and what the file is called. BackupDocument::build filters the
 * keys with includedKeys, hands that list to scriptPropertyOrder and reads the values through the
 * positions it returns. Nothing is kept between calls.
 */
#include "reports/BackupFormat.h"

#include "core/JsonScanner.h"
#include "core/Keys.h"

#include <algorithm>
#include <optional>

#ifndef VELDRA_VERSION
#error "VELDRA_VERSION must name the application version"
#endif

namespace veldra::BackupFormat {

namespace {

std::optional<quint32> arrayIndex(const QString &key)
{
    // Ten digits are enough for the largest index and keep the sum below far from overflowing 64
    // bits. "0" is an index, but "01" is an ordinary key.
    if (key.isEmpty() || key.size() > 10 || (key.size() > 1 && key.front() == u'0'))
        return std::nullopt;
    quint64 value = 0;
    for (const QChar c : key) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    // 4294967295 has ten digits too, yet it is one past the last array index, so it stays an
    // ordinary key.
    if (value >= 0xFFFFFFFFull)
        return std::nullopt;
    return quint32(value);
}

} // namespace

QString productVersion()
{
    return QStringLiteral(VELDRA_VERSION);
}

QString motif(BackupKind kind)
{
    switch (kind) {
    case BackupKind::Manual:
        return QStringLiteral("manuelle");
    case BackupKind::Automatic:
        return QStringLiteral("auto");
    case BackupKind::BeforeRestore:
        return QStringLiteral("avant-restauration");
    }
    return QString();
}

QString stamp(BackupKind kind, const QDateTime &now)
{
    const QDateTime local = now.toLocalTime();
    if (kind == BackupKind::Automatic)
        return local.toString(QStringLiteral("yyyy-MM-dd"));
    return local.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
}

bool isBookkeepingKey(const QString &key)
{
    return key == Keys::sauvegardeDerniere || key == Keys::sauvegardeDerniereAuto
        || key == Keys::sauvegardeAutoActive;
}

std::optional<QStringList> includedKeys(const RecordStore &store)
{
    std::optional<QStringList> keys = store.readKeys();
    // An empty optional goes back as it is, so a failed listing stays distinct from an empty
    // store.
    if (keys)
        keys->removeIf(isBookkeepingKey);
    return keys;
}

qint64 recordCount(QByteArrayView utf8Value)
{
    return jsonArrayLength(utf8Value).value_or(0);
}

qint64 recordCount(const RecordStore &store, const QStringList &keys)
{
    qint64 total = 0;
    QByteArray utf8; // reused from key to key
    QString text;
    for (const QString &key : keys) {
        switch (store.readUtf8(key, utf8, text)) {
        // A key without a readable value adds nothing here, whereas BackupDocument::build gives up
        // on it.
        case RecordStore::Utf8Read::Absent:
        case RecordStore::Utf8Read::Failed:
            break;
        case RecordStore::Utf8Read::Bytes:
            total += recordCount(utf8);
            break;
        case RecordStore::Utf8Read::Text:
            total += recordCount(text.toUtf8());
            break;
        }
    }
    return total;
}

QList<qsizetype> scriptPropertyOrder(const QStringList &keys)
{
    struct Entry
    {
        qsizetype position;
        std::optional<quint32> index;
    };
    QList<Entry> entries;
    entries.reserve(keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i)
        entries.append({i, arrayIndex(keys.at(i))});
    // Stability keeps the ordinary keys in their given order, since the comparison treats them as
    // equal. The keys b, 10, a, 2 give the positions 3, 1, 0, 2.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (a.index && b.index)
            return *a.index < *b.index;
        return a.index.has_value() && !b.index.has_value();
    });
    QList<qsizetype> order;
    order.reserve(entries.size());
    for (const Entry &entry : std::as_const(entries))
        order.append(entry.position);
    return order;
}

} // namespace veldra::BackupFormat
