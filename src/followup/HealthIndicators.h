#pragma once

#include "core/Record.h"

#include <QList>
#include <QString>

namespace veldra {

class HealthData;
class HealthFacts;

// The figures of the health screen, over the whole collection (not the
// filtered list), at the given day.
struct HealthIndicators
{
    struct Withdrawal
    {
        Record animal;
        QString end; // ISO date of the last day
    };

    int realised = 0; // `statut` "Réalisé"
    int planned = 0; // `statut` "Planifié"
    // Realised records with a booster date that is not superseded and
    // falls in the reminder window, by `prochainRappel` ascending.
    RecordList reminders;
    int overdue = 0; // those before today
    // Present animals under a withdrawal period, in register order.
    QList<Withdrawal> withdrawals;
    // Sum of `cout` over realised records (non-numbers count 0), in FCFA.
    QString cost;
    // Planned records by `date` ascending.
    RecordList plannedList;

    static HealthIndicators of(const HealthData &data, const QString &today);
    // The same from the facts of data's interventions, read once before;
    // `withdrawals`, when given, are those already worked out for the day.
    static HealthIndicators of(const HealthData &data, const HealthFacts &facts, const QString &today,
                               const QList<Withdrawal> *withdrawals = nullptr);

    // "⚠️ Délai d’attente en cours : {label} (→ {date}) · … . Lait et viande
    // de ces animaux ne doivent pas être vendus.", or "" when no present
    // animal is under withdrawal. At most `shown` animals are named; the
    // others are counted ("… et 12 autres").
    QString withdrawalWarning(qsizetype shown) const;
};

// The "Attente" cell: "{n} j → {date + n days}" when the period is not 0,
// else "—".
QString withdrawalCell(const Record &intervention);

} // namespace veldra
