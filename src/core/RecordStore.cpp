#include "core/RecordStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace veldra {

StoreChange StoreChange::setText(QString key, QString text)
{
    StoreChange change;
    change.kind = Kind::SetText;
    change.key = std::move(key);
    change.text = std::move(text);
    return change;
}

StoreChange StoreChange::remove(QString key)
{
    StoreChange change;
    change.kind = Kind::Remove;
    change.key = std::move(key);
    return change;
}

StoreChange StoreChange::writeRecords(QString key, RecordList records)
{
    StoreChange change;
    change.kind = Kind::WriteRecords;
    change.key = std::move(key);
    change.records = std::move(records);
    return change;
}

QString recordsToJson(const RecordList &records)
{
    // The compact form of an array is its elements' compact forms joined by
    // commas, which lets stores keep records one by one and rebuild the text.
    QByteArray text;
    text.reserve(records.size() * 256 + 2);
    text.append('[');
    bool first = true;
    for (const Record &record : records) {
        if (!first)
            text.append(',');
        first = false;
        text.append(QJsonDocument(record).toJson(QJsonDocument::Compact));
    }
    text.append(']');
    return QString::fromUtf8(text);
}

ParsedCollection parseCollection(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return ParsedCollection();
    return parseCollectionUtf8(text->toUtf8());
}

ParsedCollection parseCollectionUtf8(const QByteArray &utf8)
{
    ParsedCollection result;
    if (utf8.isEmpty())
        return result;
    result.empty = false;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        result.unreadable = true;
        return result;
    }
    const QJsonArray array = document.array();
    result.objects.reserve(array.size());
    bool allHaveId = true;
    for (const QJsonValue &value : array) {
        if (!value.isObject())
            continue;
        QJsonObject object = value.toObject();
        if (!object.value(QLatin1String("id")).isString())
            allHaveId = false;
        result.objects.append(std::move(object));
    }
    if (allHaveId) {
        result.withId = result.objects;
    } else {
        for (const Record &object : std::as_const(result.objects)) {
            if (object.value(QLatin1String("id")).isString())
                result.withId.append(object);
        }
    }
    return result;
}

RecordStore::Utf8Read RecordStore::readUtf8(const QString &key, QByteArray &utf8, QString &text) const
{
    Q_UNUSED(utf8);
    std::optional<QString> value = get(key);
    if (!value)
        return Utf8Read::Absent;
    text = std::move(*value);
    return Utf8Read::Text;
}

ParsedCollectionPtr RecordStore::parsed(const QString &key) const
{
    return std::make_shared<const ParsedCollection>(parseCollection(get(key)));
}

bool RecordStore::writeRecords(const QString &key, const RecordList &records)
{
    return set(key, recordsToJson(records));
}

} // namespace veldra
