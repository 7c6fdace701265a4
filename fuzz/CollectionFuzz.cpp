// The reader of stored collections: any bytes as the value of a key. What it
// accepts must be written back and read again to the same records, also when
// cut into the runs that the SQLite store keeps in its rows.

#include "FuzzCheck.h"

#include "core/JsonScanner.h"
#include "core/RecordRuns.h"
#include "core/RecordStore.h"
#include "core/RecordTexts.h"

#include <algorithm>
#include <cstdint>

using namespace veldra;

namespace {

bool sameRecords(const RecordList &a, const RecordList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!a.at(i).sameText(b.at(i)))
            return false;
    }
    return true;
}

bool allHaveTextId(const RecordList &records)
{
    return std::all_of(records.begin(), records.end(), [](const Record &r) { return r.hasTextId(); });
}

void checkRuns(const RecordList &objects)
{
    const QList<RecordRun> runs = RecordRuns::pack(objects, 0, objects.size());
    RecordList read;
    RecordArena arena;
    bool allHaveId = true;
    qsizetype counted = 0;
    for (const RecordRun &run : runs) {
        FUZZ_CHECK(run.count > 0);
        counted += run.count;
        FUZZ_CHECK(RecordRuns::parse(run.text, read, allHaveId, arena));
    }
    FUZZ_CHECK(counted == objects.size());
    FUZZ_CHECK(sameRecords(read, objects));
    FUZZ_CHECK(allHaveId == allHaveTextId(objects));
}

void checkAccepted(const ParsedCollection &parsed, const QByteArray &input)
{
    const std::optional<qint64> length = jsonArrayLength(input);
    FUZZ_CHECK(length && *length >= parsed.objects.size());

    // The elements kept with an id are the objects whose id is a text.
    RecordList withId;
    for (const Record &object : parsed.objects) {
        FUZZ_CHECK(object.hasTextId() == object.isText(QStringLiteral("id")));
        FUZZ_CHECK(Record::fromJson(object.json()).has_value());
        if (object.hasTextId())
            withId.append(object);
    }
    FUZZ_CHECK(sameRecords(withId, parsed.withId));

    // Written back, the list reads again as itself.
    const QByteArray written = RecordTexts::arrayText(parsed.objects);
    const ParsedCollection reread = parseCollectionUtf8(written);
    FUZZ_CHECK(!reread.unreadable && sameRecords(reread.objects, parsed.objects));
    FUZZ_CHECK(sameRecords(reread.withId, parsed.withId));
    checkRuns(parsed.objects);

    // An array of objects only is also a run once its brackets are taken off.
    if (*length == parsed.objects.size() && *length > 0) {
        const QByteArrayView trimmed = QByteArrayView(input).trimmed();
        RecordList run;
        FUZZ_CHECK(RecordTexts::readRun(trimmed.sliced(1, trimmed.size() - 2), run).ok);
        FUZZ_CHECK(sameRecords(run, parsed.objects));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const ParsedCollection parsed = parseCollectionUtf8(input);
    FUZZ_CHECK(parsed.empty == input.isEmpty());
    FUZZ_CHECK(parsed.withId.size() <= parsed.objects.size());
    if (parsed.unreadable) {
        FUZZ_CHECK(parsed.objects.isEmpty() && parsed.withId.isEmpty());
        FUZZ_CHECK(!jsonArrayLength(input).has_value());
    } else if (!parsed.empty) {
        checkAccepted(parsed, input);
    }

    // The same value given as a text reads the same, when UTF-8 carries it exactly.
    const QString text = QString::fromUtf8(input);
    if (text.toUtf8() == input) {
        const ParsedCollection fromText = parseCollection(text);
        FUZZ_CHECK(fromText.unreadable == parsed.unreadable && fromText.empty == parsed.empty);
        FUZZ_CHECK(sameRecords(fromText.objects, parsed.objects));
    }
    return 0;
}
