// Farm equipment and its maintenance log for the demo store: each piece of
// equipment is assigned to an existing farm, herd or herder; maintenances
// name existing equipment, those dated before the base day are mostly done
// and those after it planned, and a broken piece has one in progress.
// Both lists are in creation order (new records go last).
#include "DemoData.h"
#include "DemoDice.h"

#include "core/Keys.h"

#include <QDate>
#include <QRandomGenerator>

namespace veldra::demo {

namespace {

// Draws the equipment list first, then a maintenance log whose entries point back to it by code.
// The table of kinds ties each name to a category and to the jobs that suit it, so a log entry
// names work that fits its piece. Two lists built alongside the equipment carry each piece's kind
// and broken state into the second loop. All draws come from one seeded dice in a fixed order, so
// adding, removing or moving a draw changes the records that follow it.
struct Kind
{
    const char *name;
    const char *category;
    // All three must be filled, since the log picks an index from 0 to 2 without checking.
    const char *works[3]; // usual maintenances
};

// clang-format off
const Kind kKinds[] = {
    {"Trayeuse mobile", "Traite", {"Remplacement des manchons trayeurs", "Vidange de la pompe à vide", "Nettoyage du circuit de lait"}},
    {"Bidon à lait inox 20 L", "Traite", {"Soudure du couvercle", "Détartrage", "Remplacement du joint"}},
    {"Abreuvoir galvanisé", "Abreuvement", {"Reprise de la soudure", "Peinture antirouille", "Nettoyage et désinfection"}},
    {"Pompe solaire", "Abreuvement", {"Nettoyage des panneaux", "Remplacement du régulateur", "Contrôle du débit du forage"}},
    {"Motopompe", "Abreuvement", {"Vidange et filtre à huile", "Remplacement de la bougie", "Changement de la crépine"}},
    {"Citerne à eau 5 000 L", "Abreuvement", {"Réparation de la vanne", "Nettoyage intérieur", "Colmatage d’une fuite"}},
    {"Couloir de contention", "Contention", {"Remplacement de barres", "Graissage des portes", "Resserrage des fixations"}},
    {"Cage de pesée", "Pesée", {"Étalonnage de la bascule", "Remplacement de la batterie", "Graissage des portes"}},
    {"Balance pèse-bétail", "Pesée", {"Étalonnage", "Changement des capteurs", "Contrôle de l’indicateur"}},
    {"Hache-paille", "Alimentation", {"Affûtage des lames", "Remplacement de la courroie", "Graissage des paliers"}},
    {"Mangeoire mobile", "Alimentation", {"Réparation des roues", "Soudure du bac", "Peinture antirouille"}},
    {"Pulvérisateur dorsal", "Santé animale", {"Remplacement de la lance", "Changement des joints", "Nettoyage de la buse"}},
    {"Réfrigérateur solaire à vaccins", "Santé animale", {"Contrôle de la chaîne du froid", "Remplacement de la batterie", "Dégivrage"}},
    {"Groupe électrogène", "Énergie", {"Vidange moteur", "Remplacement du filtre à air", "Révision des 500 heures"}},
    {"Charrette asine", "Transport", {"Changement d’un pneu", "Graissage des moyeux", "Réparation du plateau"}},
    {"Tondeuse à ovins", "Entretien", {"Affûtage des peignes", "Remplacement du moteur", "Nettoyage et graissage"}},
};
// clang-format on

const char *const kConditions[] = {"Disponible", "En service", "En panne", "Hors service"};
// Parallel to kConditions, and must add up to 100: the draw subtracts these in turn with no bounds
// check.
const int kConditionWeights[] = {34, 50, 10, 6}; // percent
const char *const kPeople[] = {"Moussa Issa (berger)", "Aïssa Garba (responsable traite)",
                               "Hamidou Souley (gardien du forage)", "Mariama Bello (vétérinaire)",
                               "Boubacar Maïga (chef de campement)", "Magasin de la coopérative"};


// Pads to four digits, so 7 gives "EQP-0007"; larger numbers keep all their digits.
QString code(const char *prefix, int n)
{
    return QStringLiteral("%1-%2").arg(QLatin1String(prefix)).arg(n, 4, 10, QLatin1Char('0'));
}

} // namespace

// Farms and herds must already be in the collections for pieces to be assigned to them; they are
// only read here.
void addEquipment(const Scale &scale, Collections &data)
{
    // Mixing a constant into the seed gives this generator its own sequence, whatever the others
    // draw.
    Dice d(scale.seed ^ 0x45515550u);
    const RecordList &farms = data.value(Keys::elevages);
    const RecordList &herds = data.value(Keys::troupeaux);
    // Fixed rather than today's date, so a scale gives the same dates on any day; the rations and
    // rotations use the same one.
    const QDate base(2026, 12, 1);

    const int count = scale.equipment();
    RecordList equipment;
    equipment.reserve(count);
    QList<int> kinds;
    QList<bool> broken;
    for (int i = 1; i <= count; ++i) {
        const int kind = d.below(int(std::size(kKinds)));
        int roll = d.below(100);
        int condition = 0;
        // A roll of 87 leaves 53 after the first weight and 3 after the second, which is below 10:
        // index 2, "En panne".
        while (roll >= kConditionWeights[condition]) {
            roll -= kConditionWeights[condition];
            ++condition;
        }
        QString assignment;
        const int to = d.below(10);
        // Of ten values, 0 to 3 give a farm, 4 to 7 a herd, 8 a person and 9 nothing. With no
        // farms, 0 to 3 fall through to the herds, and with no herds either, to the people. The
        // name is stored, not an id.
        if (to < 4 && !farms.isEmpty())
            assignment = farms.at(d.below(int(farms.size()))).text(u"nom");
        else if (to < 8 && !herds.isEmpty())
            assignment = herds.at(d.below(int(herds.size()))).text(u"nom");
        else if (to < 9)
            assignment = QString::fromUtf8(kPeople[d.below(int(std::size(kPeople)))]);
        QString name = QString::fromUtf8(kKinds[kind].name);
        if (d.chance(30))
            name += QStringLiteral(" n° %1").arg(1 + d.below(12));
        equipment.append(Record{{QStringLiteral("code"), code("EQP", i)},
                                {QStringLiteral("nom"), name},
                                {QStringLiteral("categorie"), QString::fromUtf8(kKinds[kind].category)},
                                {QStringLiteral("etat"), QString::fromUtf8(kConditions[condition])},
                                {QStringLiteral("affectation"), assignment}});
        // Entry i − 1 describes the piece numbered i, so both lists must grow once per piece.
        kinds.append(kind);
        broken.append(condition == 2);
    }

    // Recorded one after the other, in creation order: mostly past work,
    // some planned ahead; a broken piece's last one is under way.
    const int maintenanceCount = scale.maintenances();
    RecordList maintenances;
    maintenances.reserve(maintenanceCount);
    for (int i = 1; i <= maintenanceCount && count > 0; ++i) {
        const int which = d.below(count);
        const Kind &kind = kKinds[kinds.at(which)];
        // From 719 days before the base day up to that day itself, or 1 to 120 days after it.
        const int offset = d.chance(85) ? -d.below(720) : 1 + d.below(120);
        QString status;
        // Work on a broken piece dated within the 29 days up to the base day is under way. About
        // 6% of the other past work stays planned although its date has passed.
        if (offset > 0)
            status = QStringLiteral("Prévue");
        else if (broken.at(which) && offset > -30)
            status = QStringLiteral("En cours");
        else
            status = d.chance(94) ? QStringLiteral("Terminée") : QStringLiteral("Prévue");
        QString description = QString::fromUtf8(kind.works[d.below(3)]);
        if (d.chance(20))
            description += QStringLiteral(" — pièce commandée à Niamey");
        maintenances.append(Record{{QStringLiteral("code"), code("MNT", i)},
                                   {QStringLiteral("equipementCode"), code("EQP", which + 1)},
                                   {QStringLiteral("date"), base.addDays(offset).toString(Qt::ISODate)},
                                   {QStringLiteral("description"), description},
                                   {QStringLiteral("statut"), status}});
    }
    // Replaces whatever list was stored under the key.
    data.insert(Keys::equipements, equipment);
    data.insert(Keys::maintenances, maintenances);
}

} // namespace veldra::demo
