#pragma once

#include "host/HostResult.h"
#include "reports/BackupPreview.h"

#include <QByteArray>
#include <QString>

namespace veldra {

// Checks a file chosen for a restore before anything is changed: size,
// JSON syntax, format, product, value types, the integrity digest and keys
// that the store can keep exactly, in that order, stopping at the first
// refusal with its French text.
class BackupChecker
{
public:
    // The size is looked at before anything is read.
    static HostResult<BackupPreview> checkFile(const QString &path);
    static HostResult<BackupPreview> checkBytes(QByteArray file);
};

} // namespace veldra
