#pragma once

#include "core/Clock.h"
#include "core/Outcome.h"
#include "core/Record.h"
#include "core/RecordStore.h"
#include "core/RegisterIndex.h"

#include <QString>
#include <QStringList>

namespace veldra {

class PastureData;

// The register of pastures, paddocks, night pens, buildings and water points
// (collection "paturages", code "PAT"). Every operation checks, writes the
// whole collection and gives its Outcome. The collection is read whole again
// before each write and written back with the change only: elements the
// screen does not show (a record without a text `nom`, a null) stay where
// they were, as they were. On a refusal or a failed write nothing stored
// changes and `data` keeps its list.
class PastureRegister
{
public:
    PastureRegister(RecordStore &store, const Clock &clock);

    // "Pâturage naturel", "Prairie", "Enclos", "Parc de nuit", "Bâtiment", "Point d'eau".
    static const QStringList &types();
    static const QStringList &statuses(); // "Actif", "Inactif"
    static QString saveError(); // "Erreur : impossible de sauvegarder. Les modifications n’ont pas été appliquées."

    // The creation form: the register's defaults (type "Pâturage naturel",
    // no farm, area and capacity 0, water point "Non", rest 30 days, "Actif").
    static Record newForm();
    // Every field of a pasture but `id`, `code`, `createdAt` and `updatedAt`.
    static Record editForm(const Record &pasture);

    // Creates (editedId empty, first in the list, "PAT" code) or edits (the
    // form merged into the stored record) a pasture. Checks in order, the
    // first failing one being the refusal (on its field): name and positive
    // area; capacity and rest positive numbers (an empty number is 0); a
    // known farm; coordinates both empty or both decimal numbers with a point
    // within -90..90 and -180..180 (stored trimmed); the edited record still
    // stored; an occupied active pasture not made inactive. Done: "Enregistrement effectué.".
    Outcome save(PastureData &data, const QString &editedId, const Record &form) const;

    // The refusal of a deletion while herds or rotations (open or closed)
    // point to the pasture, counted from the store now: "Suppression refusée :
    // {n} troupeau(x) et {m} rotation(s) liés."; a done outcome when nothing does.
    Outcome deletionCheck(const QString &id) const;
    // Deletes the pasture after checking its links again. Done: "Pâturage supprimé.".
    Outcome remove(PastureData &data, const QString &id) const;

    // The table's list in stored order; the search, taken as typed, over the
    // code, name, type, region, commune, village and the farm's name. It
    // reads `data`, which must outlive it.
    static RegisterIndex index(const PastureData &data);

private:
    RecordStore &m_store;
    const Clock &m_clock;
};

} // namespace veldra
