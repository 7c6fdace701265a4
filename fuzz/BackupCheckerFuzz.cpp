// The check of a backup file before a restore: any bytes as the file. A file
// it accepts must describe itself truly, and the data a restore would write,
// backed up again, must be accepted with the same keys, values and counts.

#include "FuzzCheck.h"

#include "core/MemoryStore.h"
#include "reports/BackupChecker.h"
#include "reports/BackupDocument.h"
#include "reports/BackupFormat.h"

#include <QSet>

#include <cstdint>

using namespace veldra;

namespace {

QMap<QString, QString> valuesOf(const BackupPreview &preview)
{
    QMap<QString, QString> values;
    for (const BackupPreview::Member &member : preview.members)
        values.insert(member.key, preview.value(member));
    return values;
}

qint64 recordCountOf(const QMap<QString, QString> &values)
{
    qint64 count = 0;
    for (const QString &value : values)
        count += BackupFormat::recordCount(value.toUtf8());
    return count;
}

void checkAccepted(const BackupPreview &preview, const QByteArray &input)
{
    FUZZ_CHECK(preview.file == input);
    FUZZ_CHECK(preview.registres == preview.members.size());
    QSet<QString> keys;
    for (const BackupPreview::Member &member : preview.members) {
        FUZZ_CHECK(member.offset >= 0 && member.length >= 0);
        FUZZ_CHECK(member.offset + member.length <= input.size());
        keys.insert(member.key);
    }
    FUZZ_CHECK(keys.size() == preview.members.size());
    const QMap<QString, QString> values = valuesOf(preview);
    FUZZ_CHECK(preview.enregistrements == recordCountOf(values));

    // What a restore writes, backed up again.
    QMap<QString, QString> restored;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!BackupFormat::isBookkeepingKey(it.key()))
            restored.insert(it.key(), it.value());
    }
    const MemoryStore store(restored);
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    const BackupDocument document = BackupDocument::build(store, now);
    FUZZ_CHECK(document.ok());
    const HostResult<BackupPreview> again = BackupChecker::checkBytes(document.json);
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(valuesOf(*again.value) == restored);
    FUZZ_CHECK(again.value->enregistrements == document.enregistrements);
    FUZZ_CHECK(document.enregistrements == recordCountOf(restored));
    FUZZ_CHECK(again.value->registres == restored.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const HostResult<BackupPreview> checked = BackupChecker::checkBytes(input);
    FUZZ_CHECK(checked.ok() != !checked.error.isEmpty());
    if (checked.ok())
        checkAccepted(*checked.value, input);
    return 0;
}
