// The reader of one stored record and the JSON string codec: any bytes as the
// text of a record. An accepted record must read back to itself, and every
// member's text must survive decoding and writing again.

#include "FuzzCheck.h"

#include "core/JsonScanner.h"
#include "core/JsonStringCodec.h"
#include "core/Record.h"

#include <cstdint>

using namespace veldra;

namespace {

// The text of a raw string (as between its quotes in the record) goes through
// every path of the codec to the same JSON.stringify form.
void checkRawString(QByteArrayView raw)
{
    const QString text = JsonStringCodec::decode(raw);
    QByteArray stringified;
    JsonStringCodec::append(stringified, text);

    QByteArray fromRaw;
    JsonStringCodec::appendStringified(fromRaw, raw);
    FUZZ_CHECK(fromRaw == stringified);
    if (JsonStringCodec::isStringifiedForm(raw))
        FUZZ_CHECK(stringified == '"' + raw.toByteArray() + '"');

    bool lossless = false;
    const QByteArray utf8 = JsonStringCodec::decodeUtf8(raw, &lossless);
    FUZZ_CHECK(lossless == !JsonStringCodec::hasUnpairedSurrogate(text));
    if (lossless) {
        FUZZ_CHECK(QString::fromUtf8(utf8) == text);
        QByteArray fromUtf8;
        JsonStringCodec::appendUtf8(fromUtf8, utf8);
        FUZZ_CHECK(fromUtf8 == stringified);
    }

    // The written form is read back as the same text, and is written again
    // as itself.
    JsonScanner scanner(stringified);
    QByteArrayView again;
    FUZZ_CHECK(scanner.readString(&again) && scanner.atEnd());
    QByteArray twice;
    JsonStringCodec::appendStringified(twice, again);
    FUZZ_CHECK(twice == stringified);
    FUZZ_CHECK(JsonStringCodec::decode(again) == text);
}

// Whether some key appears more than once.
bool hasRepeatedKey(const Record &record)
{
    qsizetype members = 0;
    for (auto it = record.begin(); it != record.end(); ++it)
        ++members;
    return members != record.size();
}

void checkRecord(const Record &record, QByteArrayView input)
{
    // The record is its compact text, which reads back to the same record.
    const QByteArray json = record.toJson();
    FUZZ_CHECK(json == compactJson(QByteArrayView(input).trimmed()));
    const std::optional<Record> again = Record::fromJson(json);
    FUZZ_CHECK(again && again->sameText(record) && *again == record);
    FUZZ_CHECK(record.hasTextId() == record.isText(QStringLiteral("id")));

    for (auto it = record.begin(); it != record.end(); ++it)
        FUZZ_CHECK(record.contains(it.key()));

    const QStringList keys = record.keys();
    FUZZ_CHECK(keys.size() == record.size());
    const bool repeated = hasRepeatedKey(record);
    for (const QString &key : keys) {
        const QJsonValue value = record.value(key);
        FUZZ_CHECK(!value.isUndefined());
        const std::optional<QByteArrayView> raw = record.rawText(key);
        FUZZ_CHECK(raw.has_value() == value.isString());
        FUZZ_CHECK(record.number(key).has_value() == value.isDouble());
        FUZZ_CHECK(record.flag(key).has_value() == value.isBool());
        if (raw) {
            checkRawString(*raw);
            const QString text = record.text(key);
            FUZZ_CHECK(text == value.toString());
            FUZZ_CHECK(record.textEquals(key, text));

            // Setting a member to its own text changes no value, and no byte
            // when the text was written as JSON.stringify writes it.
            Record copy = record;
            copy.insert(key, text);
            FUZZ_CHECK(copy == record);
            FUZZ_CHECK(copy.text(key) == text);
            if (!repeated && JsonStringCodec::isStringifiedForm(*raw))
                FUZZ_CHECK(copy.sameText(record));
        }

        Record without = record;
        without.remove(key);
        FUZZ_CHECK(!without.contains(key));
        FUZZ_CHECK(without.size() == record.size() - 1);
        const std::optional<Record> reread = Record::fromJson(without.json());
        FUZZ_CHECK(reread && reread->sameText(without));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<Record> record = Record::fromJson(input);
    if (record)
        checkRecord(*record, input);
    return 0;
}
