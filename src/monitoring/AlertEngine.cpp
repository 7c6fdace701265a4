/*
 * Counts alerts by exact priority text, so an unknown or empty priority counts too; buildAlerts
 * gives an empty list.
 */
#include "monitoring/AlertEngine.h"

namespace veldra {

int alertsToFollow(const QList<Alert> &alerts)
{
    int count = 0;
    for (const Alert &alert : alerts) {
        if (alert.priority != AlertPriority::information)
            ++count;
    }
    return count;
}

QList<Alert> buildAlerts(const ShellState &, const Clock &)
{
    return {};
}

} // namespace veldra
