#pragma once

#include "core/Record.h"

#include <QHash>
#include <QString>

namespace veldra {

// How herds and their animals read on screen.
namespace HerdDisplay {

// 🐔 Volaille, 🐑 Ovin, 🐐 Caprin, 🐪 Camelin, 🐴 Équin and Asin, 🐄 any other.
QString speciesBadge(const QString &species);
// "{type} · {espece}" under the name.
QString typeAndSpecies(const Record &herd);
// "{n} tête(s)".
QString headcount(int present);
// "{f} F · {m} M".
QString sexSplit(int females, int others);
// The value, or "—" when it is empty.
QString orDash(const QString &text);
// "{code} · {nom}" of a farm or herd, as the choice lists show them.
QString codeAndName(const Record &record);

// One line of the assignment dialog: "{animalLabel} · {sexe} · {âge} ·
// actuellement : {code of its herd}" or "… · actuellement : sans troupeau".
QString assignmentLine(const Record &animal, const QHash<QString, QString> &herdCodes, const QString &today);

} // namespace HerdDisplay

} // namespace veldra
