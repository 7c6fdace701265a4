#pragma once

#include "core/Record.h"

#include <QString>

namespace veldra {

namespace HerdAssignment {

// The animals the assignment dialog offers for a herd: present animals of its
// species that are not already in it (in another herd or in none), in stored
// order.
RecordList candidates(const Record &herd, const RecordList &animals);

// "Animaux présents de l’espèce {espece} hors de ce troupeau : {n}".
QString countLine(const Record &herd, int candidates);
// "Affecter {n} animal(aux)".
QString confirmLabel(int ticked);

} // namespace HerdAssignment

} // namespace veldra
