// Pastures and their rotation for the demo store: the generated pastures get
// the types, statuses, carrying capacities, rest periods and GPS positions of
// the register; each herd has a history of stays on the pastures in
// rotation, transfers closing the stay before; the herds still out grazing
// have one open stay, and their `paturageId` names its pasture (the others
// have none). Dates run up to the base day; rotations are newest first.
#include "DemoData.h"
#include "DemoDice.h"

#include "core/Keys.h"

#include <QDate>

#include <algorithm>

namespace veldra::demo {

namespace {

struct Site
{
    const char *region;
    const char *commune;
    double latitude;
    double longitude;
};

const Site kSites[] = {
    {"Maradi", "Dakoro", 14.51, 6.77},         {"Tahoua", "Abalak", 15.45, 6.28},
    {"Tahoua", "Tchintabaraden", 15.90, 5.80}, {"Tillabéri", "Filingué", 14.35, 3.32},
    {"Zinder", "Tanout", 14.97, 8.88},         {"Dosso", "Dogondoutchi", 13.64, 4.03},
    {"Agadez", "Ingall", 16.78, 6.93},         {"Diffa", "N’Guigmi", 14.25, 13.11},
};

const char *const kPlaceNames[] = {"Bas-fond de Tagriss", "Mare de Guidan", "Plateau de Bermo", "Vallée de la Tarka",
                                   "Dallol Bosso",         "Koris de Tillia", "Brousse de Gadabédji", "Bourgoutière de Kollo",
                                   "Jachère de Dakoro",    "Parcours d’Eggo"};
const char *const kTypes[] = {"Pâturage naturel", "Prairie", "Enclos", "Parc de nuit", "Bâtiment", "Point d'eau"};
const int kTypeWeights[] = {55, 12, 12, 10, 5, 6}; // percent
const char *const kVegetation[] = {"Cenchrus biflorus dominant, bon recouvrement",
                                   "Andropogon gayanus, quelques ligneux", "Clôture en épineux à reprendre",
                                   "Accès par la piste du forage", "Sol dénudé en bordure de mare", ""};
const char *const kNotes[] = {"Berger présent", "Bon état de la végétation", "Point d’eau à proximité",
                              "Herbe sèche, complémentation prévue", "", "", ""};

QString pickType(Dice &dice)
{
    int roll = dice.below(100);
    for (int i = 0; i < int(std::size(kTypes)); ++i) {
        if (roll < kTypeWeights[i])
            return QString::fromUtf8(kTypes[i]);
        roll -= kTypeWeights[i];
    }
    return QString::fromUtf8(kTypes[0]);
}

QString day(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

struct Stay
{
    int pasture;
    int herd;
    QDate entry;
    QDate plannedExit; // invalid: none
    QDate exit; // invalid: open
    bool transferred = false; // closed by the herd's next entry
};

} // namespace

void addPastures(const Scale &scale, Collections &data)
{
    Dice dice(scale.seed ^ 0x9a7u);
    const QDate base(2026, 12, 1);
    RecordList &pastures = data[Keys::paturages];
    RecordList &herds = data[Keys::troupeaux];

    // The register's fields on the generated pastures (id, code, farm and area kept).
    QList<int> inRotation;
    for (int i = 0; i < pastures.size(); ++i) {
        Record &pasture = pastures[i];
        const Site &site = kSites[dice.below(int(std::size(kSites)))];
        const QString type = pickType(dice);
        const bool water = type == u"Point d'eau" || dice.chance(25);
        const double area = type == u"Bâtiment" || type == u"Parc de nuit" ? 0.25 + dice.below(200) / 100.0
                                                                            : 5 + dice.below(4000) / 10.0;
        const bool active = dice.chance(88);
        pasture.insert(QStringLiteral("nom"),
                       QStringLiteral("%1 %2").arg(QString::fromUtf8(kPlaceNames[dice.below(
                                                       int(std::size(kPlaceNames)))]))
                           .arg(i + 1));
        pasture.insert(QStringLiteral("type"), type);
        pasture.insert(QStringLiteral("superficie"), area);
        // One in ten has no capacity set; the others carry 0.05 to 0.35 UBT a hectare, at least 2.
        pasture.insert(QStringLiteral("capaciteUBT"),
                       dice.chance(10) ? 0.0 : std::max(2.0, std::round(area * (5 + dice.below(30))) / 100.0));
        pasture.insert(QStringLiteral("pointEau"), water ? QStringLiteral("Oui") : QStringLiteral("Non"));
        pasture.insert(QStringLiteral("reposMinJours"), double(QList<int>{0, 15, 21, 30, 30, 45, 60}.at(dice.below(7))));
        pasture.insert(QStringLiteral("region"), QString::fromUtf8(site.region));
        pasture.insert(QStringLiteral("commune"), QString::fromUtf8(site.commune));
        pasture.insert(QStringLiteral("village"), dice.chance(70) ? QStringLiteral("Campement %1").arg(1 + dice.below(60))
                                                                  : QString());
        const bool located = dice.chance(80);
        pasture.insert(QStringLiteral("latitude"),
                       located ? QString::number(site.latitude + (dice.below(2001) - 1000) / 10000.0, 'f', 4)
                               : QString());
        pasture.insert(QStringLiteral("longitude"),
                       located ? QString::number(site.longitude + (dice.below(2001) - 1000) / 10000.0, 'f', 4)
                               : QString());
        pasture.insert(QStringLiteral("statut"), active ? QStringLiteral("Actif") : QStringLiteral("Inactif"));
        pasture.insert(QStringLiteral("observations"),
                       QString::fromUtf8(kVegetation[dice.below(int(std::size(kVegetation)))]));
        if (active && type != u"Bâtiment")
            inRotation.append(i);
    }
    if (inRotation.isEmpty() || herds.isEmpty()) {
        data.insert(Keys::rotations, {});
        return;
    }

    // Stays of each herd, oldest first; about one herd in three is out now.
    const int wanted = scale.rotations();
    const int perHerd = std::max(1, wanted / int(herds.size()));
    QList<Stay> stays;
    stays.reserve(wanted + herds.size());
    for (int h = 0; h < herds.size(); ++h) {
        Record &herd = herds[h];
        if (stays.size() >= wanted) {
            herd.insert(QStringLiteral("paturageId"), QString()); // no history: not out
            continue;
        }
        const bool out = herd.textEquals(u"statut", u"Actif") && dice.chance(42);
        const int count = std::max(1, perHerd - 1 + dice.below(3));
        // The entry of the open stay, or the exit of the latest closed one.
        QDate end = base.addDays(out ? -dice.below(45) : -10 - dice.below(120));
        QList<Stay> chain; // oldest first
        int previous = -1;
        for (int k = 0; k < count; ++k) {
            Stay stay;
            stay.herd = h;
            stay.pasture = inRotation.at(dice.below(int(inRotation.size())));
            if (stay.pasture == previous)
                stay.pasture = inRotation.at(dice.below(int(inRotation.size())));
            previous = stay.pasture;
            const bool open = out && k == 0;
            stay.entry = open ? end : end.addDays(-7 - dice.below(50));
            stay.exit = open ? QDate() : end;
            // One open stay in ten is past its planned exit.
            if (open && dice.chance(10))
                stay.plannedExit = stay.entry.addDays(1 + dice.below(3));
            else if (open && dice.chance(85))
                stay.plannedExit = base.addDays(20 + dice.below(60));
            else if (!open && dice.chance(80))
                stay.plannedExit = stay.entry.addDays(14 + dice.below(50));
            chain.prepend(stay);
            // The stay before ends on this entry (a transfer) or some days earlier.
            end = dice.chance(60) ? stay.entry : stay.entry.addDays(-1 - dice.below(40));
        }
        for (int k = 0; k + 1 < chain.size(); ++k)
            chain[k].transferred = chain.at(k).exit == chain.at(k + 1).entry;
        stays.append(chain);
        herd.insert(QStringLiteral("paturageId"),
                    out ? pastures.at(chain.last().pasture).text(QLatin1String("id")) : QString());
    }

    // Numbered in entry order, stored newest first.
    std::stable_sort(stays.begin(), stays.end(), [](const Stay &a, const Stay &b) { return a.entry < b.entry; });
    RecordList rotations;
    rotations.reserve(stays.size());
    for (int i = 0; i < stays.size(); ++i) {
        const Stay &stay = stays.at(i);
        QString notes = QString::fromUtf8(kNotes[dice.below(int(std::size(kNotes)))]);
        if (stay.transferred) {
            // The pasture of the herd's next stay.
            QString next;
            for (int j = i + 1; j < stays.size() && next.isEmpty() && stays.at(j).entry <= stay.exit; ++j) {
                if (stays.at(j).herd == stay.herd && stays.at(j).entry == stay.exit)
                    next = pastures.at(stays.at(j).pasture).text(QLatin1String("code"));
            }
            if (!next.isEmpty())
                notes = notes.isEmpty() ? QString(QStringLiteral("Transfert vers ") + next)
                                        : QString(notes + QStringLiteral(" · Transfert vers ") + next);
        }
        rotations.prepend(Record{
            {QStringLiteral("id"), dice.id()},
            {QStringLiteral("code"), QStringLiteral("ROT-%1").arg(i + 1, 4, 10, QLatin1Char('0'))},
            {QStringLiteral("paturageId"), pastures.at(stay.pasture).text(QLatin1String("id"))},
            {QStringLiteral("troupeauId"), herds.at(stay.herd).text(QLatin1String("id"))},
            {QStringLiteral("dateEntree"), day(stay.entry)},
            {QStringLiteral("dateSortiePrevue"), stay.plannedExit.isValid() ? day(stay.plannedExit) : QString()},
            {QStringLiteral("dateSortie"), stay.exit.isValid() ? day(stay.exit) : QString()},
            {QStringLiteral("observations"), notes},
            {QStringLiteral("createdAt"),
             QString(day(stay.entry) + QStringLiteral("T%1:%2:00.000Z").arg(6 + dice.below(12), 2, 10, QLatin1Char('0'))
                                   .arg(dice.below(60), 2, 10, QLatin1Char('0')))}});
    }
    data.insert(Keys::rotations, rotations);
}

} // namespace veldra::demo
