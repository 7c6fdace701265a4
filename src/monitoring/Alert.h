#pragma once

#include <QList>
#include <QString>

namespace veldra {

// One point of vigilance computed from the registers.
struct Alert
{
    QString priority; // "Urgent", "Attention" or "Information"
    QString module; // catalogue id of the module concerned
    QString title;
    QString detail;
};

namespace AlertPriority {
inline const QString urgent = QStringLiteral("Urgent");
inline const QString attention = QStringLiteral("Attention");
inline const QString information = QStringLiteral("Information");
} // namespace AlertPriority

// Number shown on the menu badge: the alerts whose priority is not "Information".
int alertsToFollow(const QList<Alert> &alerts);

} // namespace veldra
