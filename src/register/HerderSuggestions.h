#pragma once

#include "core/RecordStore.h"

#include <QStringList>

namespace veldra {

// Names offered in the "Berger / responsable" field: the `nom` of every
// employee record that is an object with a text name (whether or not it has
// an id), in stored order, without blanks or repeats. An unreadable employee
// collection gives none.
QStringList herderSuggestions(const RecordStore &store);

} // namespace veldra
