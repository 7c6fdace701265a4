#pragma once

#include "core/Record.h"

#include <QSet>
#include <QString>

namespace veldra {

// The four cards of the animal register.
struct AnimalIndicators
{
    int present = 0;
    int presentSpecies = 0; // distinct species among the present animals
    int presentFemales = 0;
    int presentMales = 0;
    int exits = 0; // every animal that is not present
    int dead = 0;
    int total = 0;

    static AnimalIndicators of(const RecordList &animals);

    // Counts one more animal, then finish() once the count is over; `of`
    // does both for a whole list.
    void add(const QString &statut, const QString &espece, const QString &sexe);
    void finish() { presentSpecies = int(m_species.size()); }

    // Dead animals per hundred records, 0 for an empty register.
    double mortalityPercent() const;
    // "{n} espèce(s)"
    QString presentCaption() const;
    // "dont {d} mort(s) · mortalité {r} %"
    QString exitsCaption() const;

private:
    QSet<QString> m_species;
};

} // namespace veldra
