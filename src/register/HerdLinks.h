#pragma once

#include "core/RecordStore.h"

#include <QString>

namespace veldra {

// The records that point to a herd and forbid its deletion, counted from
// the store: animals of any status, pasture rotations, herd-wide health
// interventions and feed distributions. Collections not yet created count 0.
struct HerdLinks
{
    int animals = 0;
    int rotations = 0;
    int interventions = 0;
    int distributions = 0;
    // "Lecture des données impossible : …" when a collection could not be read.
    QString error;

    static HerdLinks count(const RecordStore &store, const QString &herdId);

    bool any() const { return animals > 0 || rotations > 0 || interventions > 0 || distributions > 0; }
    // "Suppression refusée : {a} animal(aux), {r} rotation(s), {s} soin(s) et {d} ration(s) liés. …"
    QString refusal() const;
};

} // namespace veldra
