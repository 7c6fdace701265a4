#pragma once

#include "monitoring/Alert.h"

namespace veldra {

class Clock;
class ShellState;

// Computes the alerts of the whole farm from the shell's lists and the store.
// No rule is defined yet: the engine answers no alert.
QList<Alert> buildAlerts(const ShellState &shell, const Clock &clock);

} // namespace veldra
