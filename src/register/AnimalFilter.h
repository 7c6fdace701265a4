#pragma once

#include "core/SearchQuery.h"

#include <QString>
#include <QStringList>

namespace veldra {

// The filter bar of the animal register: species, status and search text.
struct AnimalFilter
{
    enum class Status { Present, Exited, All };

    QString species; // empty: every species ("Toutes")
    Status status = Status::Present;
    SearchQuery query;

    // Present: statut "Présent"; Exited: any other status.
    bool matches(const QString &espece, bool present, const QString &lowerHaystack) const;

    // Choices of the drop-down lists, the default first.
    static const QStringList &speciesChoices(); // "Toutes", then the ten species
    static const QStringList &statusChoices(); // "Présents", "Sortis", "Tous"
    // The species of a species choice ("" for "Toutes") and the status of a status choice.
    static QString speciesOfChoice(const QString &choice);
    static Status statusOfChoice(const QString &choice);
};

} // namespace veldra
