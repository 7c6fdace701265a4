#pragma once

#include "core/Record.h"

#include <QString>

namespace veldra {

class AnimalRegisterData;

// How an animal shows in the register's rows and in its file.
namespace AnimalDisplay {

// The species badge: 🐔 Volaille, 🐑 Ovin, 🐐 Caprin, 🐪 Camelin, 🐴 Équin and
// Asin, 🐖 Porcin, 🐇 Lapin, 🐄 every other species.
QString speciesBadge(const QString &species);

// Second line of the "Animal" column: the name, else the marks, else "—".
QString subtitle(const Record &animal);
// "♀ {identifiant of the mother}" and "♂ {identifiant of the father}", with
// "—" for an unknown parent or one no longer in the register.
QString motherLine(const AnimalRegisterData &data, const Record &animal);
QString fatherLine(const AnimalRegisterData &data, const Record &animal);
// Name of the herd, or "—".
QString herdName(const AnimalRegisterData &data, const Record &animal);
// "{weight} kg" of the last weighing, or "—".
QString lastWeight(const AnimalRegisterData &data, const Record &animal);
// "Attente → {end}" while a withdrawal period runs at the reference date, else "".
QString withdrawalLine(const AnimalRegisterData &data, const Record &animal, const QString &reference);

} // namespace AnimalDisplay

} // namespace veldra
