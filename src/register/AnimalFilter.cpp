/*
 * Tests one animal against species, status and search text, and turns the texts of the drop-down
 * lists into filter values.
 */
#include "register/AnimalFilter.h"

#include "core/Species.h"

using namespace Qt::StringLiterals;

namespace veldra {

bool AnimalFilter::matches(const QString &espece, bool present, const QString &lowerHaystack) const
{
    if (!species.isEmpty() && espece != species)
        return false;
    // Status::All matches neither half, so it rejects nothing.
    if ((status == Status::Present && !present) || (status == Status::Exited && present))
        return false;
    return query.matches(lowerHaystack);
}

const QStringList &AnimalFilter::speciesChoices()
{
    static const QStringList choices = QStringList{u"Toutes"_s} + speciesNames();
    return choices;
}

const QStringList &AnimalFilter::statusChoices()
{
    static const QStringList choices = {u"Présents"_s, u"Sortis"_s, u"Tous"_s};
    return choices;
}

QString AnimalFilter::speciesOfChoice(const QString &choice)
{
    // "Toutes" becomes the empty species, which matches() reads as no restriction.
    return choice == u"Toutes"_s ? QString() : choice;
}

AnimalFilter::Status AnimalFilter::statusOfChoice(const QString &choice)
{
    if (choice == u"Sortis"_s)
        return Status::Exited;
    if (choice == u"Tous"_s)
        return Status::All;
    // "Présents" and any unknown text end here, the same default as a new filter.
    return Status::Present;
}

} // namespace veldra
