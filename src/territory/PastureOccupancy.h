#pragma once

#include "core/Decimal.h"
#include "core/LivestockUnitsByHerd.h"
#include "core/Record.h"
#include "core/RecordGroups.h"

#include <QHash>
#include <QString>

namespace veldra {

// Whether a pasture can take a herd on a given day.
struct PastureAvailability
{
    QString libelle; // "Inactif", "Occupé", "Disponible" or "En repos"
    bool actif = false; // true only for "Disponible"
    QString detail; // "Hors rotation", "depuis le 02/03/2025", "Jamais occupé", "12 j de repos", "prêt le …"

    friend bool operator==(const PastureAvailability &, const PastureAvailability &) = default;
};

// A stocking load in livestock units, exact to the hundredth (every species
// coefficient has two decimals), so that a load equal to a capacity of 10 is
// never taken for more than 10.
struct PastureLoad
{
    qint64 hundredths = 0;

    Decimal units() const { return Decimal::fromScaled(hundredths, 2).value_or(Decimal()); }
    // "12,3": at most one decimal, French format.
    QString text() const { return units().toFrench(1); }
    // Whether the pasture's `capaciteUBT` is above 0 and this load above it.
    bool exceeds(const Record &pasture) const;
};

// The pasture's `capaciteUBT` as a number; 0 when missing, not a number or negative.
Decimal pastureCapacity(const Record &pasture);

// The rotations read once, grouped by pasture, and the livestock units of the
// present animals counted once per herd: availability, occupants and load of
// every pasture without walking the rotations or the animals again.
class PastureOccupancy
{
public:
    PastureOccupancy() = default;
    PastureOccupancy(const RecordList &rotations, const RecordList &animals);

    // New rotations (the animals' units are kept).
    void setRotations(const RecordList &rotations);
    const RecordList &rotations() const { return m_rotations; }

    // The availability of the pasture on `date` (YYYY-MM-DD):
    //  1. `statut` other than "Actif": "Inactif", "Hors rotation";
    //  2. a rotation without `dateSortie` (the first in list order):
    //     "Occupé", "depuis le {dateEntree}";
    //  3. no closed rotation: "Disponible", "Jamais occupé";
    //  4./5. days since the latest `dateSortie` (text order, the first of equal
    //     ones; 0 when they cannot be counted) against `reposMinJours` (0 when
    //     not a number): "Disponible", "{n} j de repos", or "En repos",
    //     "prêt le {dateSortie + reposMinJours}".
    PastureAvailability availability(const Record &pasture, const QString &date) const;

    // Positions in rotations() of the pasture's rotations, in list order.
    QList<qsizetype> rotationsOf(const QString &pastureId) const;
    // Those without `dateSortie`.
    QList<qsizetype> openRotationsOf(const QString &pastureId) const;

    // The units of one herd's present animals.
    PastureLoad herdLoad(const QString &herdId) const;
    // The units of the herds of the pasture's open rotations, and of
    // `extraHerdId` when given; a herd listed twice counts once.
    PastureLoad load(const QString &pastureId, const QString &extraHerdId = {}) const;

private:
    RecordList m_rotations;
    RecordGroups m_byPasture;
    LivestockUnitsByHerd m_units;
    // Each pasture's own load once worked out: the table asks at every paint.
    mutable QHash<QString, PastureLoad> m_loads;
};

// The availability of one pasture over a list of rotations (the alert engine,
// the analyses); as PastureOccupancy::availability.
PastureAvailability pastureAvailability(const Record &pasture, const RecordList &rotations, const QString &date);
// The load of one pasture: the herds of its open rotations, plus the extra
// herd when given, each counted once, over the present animals.
PastureLoad pastureLoad(const QString &pastureId, const RecordList &rotations, const RecordList &animals,
                        const QString &extraHerdId = {});

} // namespace veldra
