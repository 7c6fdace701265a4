#pragma once

#include <QString>

// The two statuses of a herd.
namespace veldra::HerdStatus {

inline const QString active = QStringLiteral("Actif");
inline const QString dissolved = QStringLiteral("Dissous");

} // namespace veldra::HerdStatus
