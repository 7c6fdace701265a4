#pragma once

#include "core/Record.h"

#include <QString>
#include <QStringList>

namespace veldra {

// The present members of one herd and how they split.
struct HerdComposition
{
    RecordList members; // present members, in stored order
    int females = 0; // `sexe` "Femelle"
    int males = 0; // `sexe` "Mâle"
    int young = 0; // less than 365 days old today; no valid birth date is not young

    static HerdComposition of(const QString &herdId, const RecordList &animals, const QString &today);

    int present() const { return int(members.size()); }

    // Cells of one member in the composition table: identifiant, race, sexe,
    // âge, entrée.
    static QStringList memberCells(const Record &animal, const QString &today);
};

} // namespace veldra
