/*
 * Assembles what the animal dialog displays from the register data. build() looks the animal up,
 * then fills heading, cards, identification, genealogy, growth, health, reproduction and
 * production in turn, with local helpers making the cards, lines and table rows. The result holds
 * its own texts and its own list of weighings, so it does not follow later changes in the register
 * and has to be built again to show them.
 */
#include "register/AnimalFile.h"

#include "core/Dates.h"
#include "core/Livestock.h"
#include "core/Numbers.h"
#include "core/Species.h"
#include "register/AnimalDisplay.h"
#include "register/AnimalRegisterData.h"

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

QString text(const Record &record, const QString &key)
{
    return valueText(record, key);
}

QString orDash(const QString &value)
{
    return value.isEmpty() ? u"—"_s : value;
}

// An absent animal gives no link, which the dialog shows as plain text instead of a button.
std::optional<AnimalFile::Link> linkTo(const Record *animal)
{
    if (!animal)
        return std::nullopt;
    return AnimalFile::Link{text(*animal, u"id"_s), animalLabel(animal)};
}

QList<AnimalFile::Card> cardsOf(const AnimalRegisterData &data, const Record &animal, const QString &today)
{
    const QString race = text(animal, u"race"_s);
    const QString birth = text(animal, u"dateNaissance"_s);
    QString age = formatAge(birth, today);
    if (animal.value(u"naissanceEstimee"_s).toBool())
        age += u" (estimé)"_s;
    age += u" · né le "_s + formatDate(birth);

    const GrowthSummary growth = data.growthOf(text(animal, u"id"_s));
    // The recent gain can be absent; it is tested before being dereferenced, and the caption then
    // says it cannot be calculated instead of showing 0 g/j.
    const QString gain = growth.recentGainGPerDay
        ? u"GMQ récent : %1 g/j"_s.arg(formatNumber(*growth.recentGainGPerDay, 0))
        : u"GMQ non calculable"_s;

    const QString status = text(animal, u"statut"_s);
    QString statusCaption;
    // The caption depends on the status: a present animal shows its herd, any other status shows
    // the exit date and reason, as in "{date} · sans motif" when no reason is stored.
    if (status == statusPresent) {
        const Record *herd = data.herd(text(animal, u"troupeauId"_s));
        statusCaption = herd ? text(*herd, u"nom"_s) : u"Sans troupeau"_s;
    } else {
        const QString reason = text(animal, u"motifSortie"_s);
        statusCaption = formatDate(text(animal, u"dateSortie"_s)) + u" · "_s
            + (reason.isEmpty() ? u"sans motif"_s : reason);
    }
    // The dialog numbers its tiles by position in this list, so a change of order also changes
    // which card is called fileCard0.
    return {{u"Espèce / race"_s, text(animal, u"espece"_s), race.isEmpty() ? u"Race non précisée"_s : race},
            {u"Sexe / âge"_s, text(animal, u"sexe"_s), age},
            {u"Dernier poids"_s, AnimalDisplay::lastWeight(data, animal), gain},
            {u"Statut"_s, status, statusCaption}};
}

QList<AnimalFile::Line> identificationOf(const AnimalRegisterData &data, const Record &animal)
{
    const Record *farm = data.farm(text(animal, u"elevageId"_s));
    return {{u"Identifiant : "_s, text(animal, u"identifiant"_s), true},
            {u"Nom : "_s, orDash(text(animal, u"nom"_s)), false},
            {u"Élevage : "_s, orDash(farm ? text(*farm, u"nom"_s) : QString()), false},
            {u"Origine : "_s,
             text(animal, u"origine"_s) + u" · entrée le "_s + formatDate(text(animal, u"dateEntree"_s)),
             false},
            {u"Signes particuliers : "_s, orDash(text(animal, u"signes"_s)), false}};
}

QStringList healthRow(const Record &intervention)
{
    QString type = text(intervention, u"type"_s);
    if (text(intervention, u"statut"_s) == u"Planifié"_s)
        type += u" (planifié)"_s;
    // Motif and produit are joined only when filled, so no stray separator appears: "Boiterie"
    // with no product gives "Boiterie", and neither gives "—".
    QStringList reason;
    for (const QString &key : {u"motif"_s, u"produit"_s}) {
        const QString value = text(intervention, key);
        if (!value.isEmpty())
            reason.append(value);
    }
    // Six cells in the order of healthColumns in build(); the two lists must change together.
    return {formatDate(text(intervention, u"date"_s)),
            type,
            orDash(reason.join(u" · "_s)),
            orDash(text(intervention, u"veterinaire"_s)),
            formatDate(text(intervention, u"prochainRappel"_s)),
            text(intervention, u"cible"_s) == u"Troupeau"_s ? u"Troupeau"_s : u"Individuel"_s};
}

QStringList reproductionRow(const AnimalRegisterData &data, const Record &event, const QString &animalId)
{
    const QString female = text(event, u"femelleId"_s);
    // The partner is the other side of the mating: the male when the file is the female's,
    // otherwise the female.
    const QString partner = female == animalId ? text(event, u"maleId"_s) : female;
    // Cells follow the order of reproductionColumns; the last one puts living over born, so
    // nbVivants 2 and nbNes 3 give "2/3".
    return {formatDate(text(event, u"dateSaillie"_s)),
            animalLabel(data.animal(partner)),
            text(event, u"diagnostic"_s),
            formatDate(text(event, u"dateMiseBasPrevue"_s)),
            text(event, u"issue"_s),
            formatNumber(event, u"nbVivants"_s, 0) + u"/"_s + formatNumber(event, u"nbNes"_s, 0)};
}

} // namespace

QString AnimalFile::noHealthText()
{
    return u"Aucune intervention sanitaire enregistrée."_s;
}

QString AnimalFile::noReproductionText()
{
    return u"Aucun événement de reproduction."_s;
}

QString AnimalFile::unknownMotherText()
{
    return u"inconnue / extérieure"_s;
}

QString AnimalFile::unknownFatherText()
{
    return u"inconnu / extérieur"_s;
}

QString AnimalFile::noDescendantText()
{
    return u"aucun"_s;
}

std::optional<AnimalFile> AnimalFile::build(const AnimalRegisterData &data, const QString &animalId,
                                            const QString &today)
{
    const Record *found = data.animal(animalId);
    if (!found)
        return std::nullopt;
    const Record &animal = *found;

    AnimalFile file;
    file.animalId = animalId;
    file.heading = u"FICHE ANIMAL · "_s + text(animal, u"code"_s);
    file.badge = AnimalDisplay::speciesBadge(text(animal, u"espece"_s));
    file.title = animalLabel(animal);
    const QString withdrawal = data.withdrawalEnd(animal, today);
    if (!withdrawal.isEmpty())
        file.withdrawalWarning
            = u"⚠️ Délai d’attente sanitaire en cours jusqu’au %1 : lait et viande non "
              u"commercialisables."_s.arg(formatDate(withdrawal));
    file.cards = cardsOf(data, animal, today);
    file.identification = identificationOf(data, animal);

    const Record *mother = data.animal(text(animal, u"mereId"_s));
    const Record *father = data.animal(text(animal, u"pereId"_s));
    file.mother = linkTo(mother);
    file.father = linkTo(father);
    QStringList grandparents;
    // The order is mother's mother, mother's father, father's mother, father's father, skipping
    // those not found. An animal found on both sides is listed twice.
    for (const Record *parent : {mother, father}) {
        if (!parent)
            continue;
        for (const QString &field : {u"mereId"_s, u"pereId"_s}) {
            if (const Record *grandparent = data.animal(text(*parent, field)))
                grandparents.append(animalLabel(grandparent));
        }
    }
    file.grandparents = grandparents.isEmpty() ? u"—"_s : grandparents.join(u", "_s);
    // The positions index data.animals(), so both calls must see the same list. The pointer passed
    // to linkTo is never null, so its result can be dereferenced at once.
    for (qsizetype position : data.descendantsOf(animalId))
        file.descendants.append(*linkTo(&data.animals().at(position)));

    // Latest date first, each date read once; equal dates keep stored order.
    const RecordList weighings = data.weighingsOf(animalId);
    std::vector<std::pair<QString, qsizetype>> dated;
    for (qsizetype i = 0; i < weighings.size(); ++i)
        dated.emplace_back(weighings.at(i).text(u"date"), i);
    // Comparing the dates as text gives time order when they are written year first. With
    // 2024-01-10, 2024-03-05 and 2024-03-05 at positions 0, 1 and 2, the result is 1, 2, 0; the
    // strict > makes equal dates equivalent, so the stable sort keeps 1 before 2.
    std::stable_sort(dated.begin(), dated.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &[date, i] : dated)
        file.weighings.append(weighings.at(i));
    file.growthHeading = u"Croissance (%1 pesée(s))"_s.arg(file.weighings.size());

    // The whole record is passed, not just the id, and the rows can have the scope "Troupeau" as
    // well as "Individuel".
    const RecordList interventions = data.links().interventionsFor(animal);
    file.healthHeading = u"Santé (%1)"_s.arg(interventions.size());
    file.healthColumns
        = {u"Date"_s, u"Type"_s, u"Motif / produit"_s, u"Vétérinaire"_s, u"Rappel"_s, u"Portée"_s};
    for (const Record &intervention : interventions)
        file.healthRows.append(healthRow(intervention));

    const RecordList events = data.links().reproductionEventsOf(animalId);
    file.reproductionHeading = u"Reproduction (%1)"_s.arg(events.size());
    file.reproductionColumns
        = {u"Saillie"_s, u"Partenaire"_s, u"Diagnostic"_s, u"Mise bas prévue"_s, u"Issue"_s, u"Petits"_s};
    for (const Record &event : events)
        file.reproductionRows.append(reproductionRow(data, event, animalId));

    // With no record the line stays empty, and the dialog then adds no label for it.
    const int production = data.links().productionCount(animalId);
    if (production > 0)
        file.productionLine
            = u"Production individuelle enregistrée : %1 relevé(s) dans le module Production."_s.arg(
                production);
    return file;
}

} // namespace veldra
