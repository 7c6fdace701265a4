#pragma once

#include "core/Record.h"
#include "followup/ReproductionFacts.h"

#include <QString>

#include <optional>
#include <vector>

namespace veldra {

// The figures of the reproduction screen, over the whole collection (not
// the filtered list), at the given day.
struct ReproductionIndicators
{
    int running = 0; // running gestations: pending, not diagnosed "Vide"
    int confirmed = 0; // pending events diagnosed "Gestante"
    // Running gestations expected on or before today + 30 days (overdue
    // ones included), by expected date ascending.
    RecordList expected;
    int overdue = 0; // those expected before today
    int birthsThisYear = 0; // births whose outcome date is in today's year
    int aliveThisYear = 0; // their live young
    int closed = 0; // events no longer pending
    int births = 0; // "Mise bas normale", "Mise bas difficile", "Mort-né"
    int totalBorn = 0; // sum of `nbNes` over births
    int totalAlive = 0; // sum of `nbVivants` over births

    static ReproductionIndicators of(const RecordList &events, const QString &today);
    // The same from the facts already read of each event.
    static ReproductionIndicators of(const RecordList &events, const std::vector<EventFacts> &facts,
                                     const QString &today);

    // "{n} %" of births over closed events, or "—" when none is closed.
    QString fertility() const;
    // "{born per birth} né(s) par mise bas · {alive share} % vivants", or
    // "aucune mise bas enregistrée".
    QString prolificacy() const;
};

// The badge of an expected birth: "dépassée de {n} j", "aujourd’hui" or
// "dans {d} j"; `active` when it is not overdue.
struct DueBadge
{
    QString text;
    bool active = false;
};
DueBadge dueBadge(const QString &expected, const QString &today);

// The line under a mother in the expected births: "{code} · prévue le
// {date} · gestation confirmée" or "… · diagnostic non fait".
QString expectedBirthDetail(const Record &event);

} // namespace veldra
