/*
 * Builds a complete set of made-up livestock records from a size and a seed, and writes such a set
 * to a store. generate() works from owners down to details: breeders, farms, pastures, herds and
 * animals come first because later records hold the ids of earlier ones, then weighings, care,
 * breeding and finances are drawn over them. Values come from seeded generators, so the order of
 * the draws is part of the result: one added or moved draw changes what follows it in the same
 * stream. The lists are put in the output once the links between them are complete, and the add
 * functions then extend that output.
 */
#include "DemoData.h"

#include "core/Collections.h"
#include "core/Dates.h"
#include "core/Keys.h"
#include "core/Species.h"

#include <QDate>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QSet>
#include <QUuid>

namespace veldra::demo {

namespace {

const QStringList kFirstNamesMen
    = {QStringLiteral("Moussa"),     QStringLiteral("Hamidou"),  QStringLiteral("Boubacar"),
       QStringLiteral("Abdou"),      QStringLiteral("Issoufou"), QStringLiteral("Oumarou"),
       QStringLiteral("Souleymane"), QStringLiteral("Ibrahim"),  QStringLiteral("Mahamadou"),
       QStringLiteral("Adamou"),     QStringLiteral("Harouna"),  QStringLiteral("Seydou")};
const QStringList kFirstNamesWomen
    = {QStringLiteral("Aïssa"),    QStringLiteral("Fatouma"),  QStringLiteral("Mariama"),
       QStringLiteral("Zeinabou"), QStringLiteral("Hadiza"),   QStringLiteral("Ramatou"),
       QStringLiteral("Hawa"),     QStringLiteral("Rakiatou"), QStringLiteral("Salamatou"),
       QStringLiteral("Mariam")};
const QStringList kLastNames
    = {QStringLiteral("Maïga"),   QStringLiteral("Issa"),     QStringLiteral("Hassane"),
       QStringLiteral("Souley"),  QStringLiteral("Garba"),    QStringLiteral("Amadou"),
       QStringLiteral("Idrissa"), QStringLiteral("Moumouni"), QStringLiteral("Harouna"),
       QStringLiteral("Bello"),   QStringLiteral("Dan Baba"), QStringLiteral("Ag Alher"),
       QStringLiteral("Sidibé"),  QStringLiteral("Boukari")};
// The three names are kept together so that a single draw gives a region, department and commune
// that match. They hold accented letters as UTF-8, so they must be read with fromUtf8 and not
// fromLatin1.
struct Place
{
    const char *region;
    const char *departement;
    const char *commune;
};
const Place kPlaces[] = {{"Maradi", "Dakoro", "Dakoro"},
                         {"Tahoua", "Abalak", "Abalak"},
                         {"Tahoua", "Tchintabaraden", "Tchintabaraden"},
                         {"Tillabéri", "Filingué", "Filingué"},
                         {"Tillabéri", "Say", "Say"},
                         {"Zinder", "Gouré", "Gouré"},
                         {"Dosso", "Boboye", "Birni N'Gaouré"},
                         {"Agadez", "Tchirozérine", "Tabelot"},
                         {"Diffa", "N'Guigmi", "N'Guigmi"},
                         {"Niamey", "Niamey", "Niamey IV"}};
// Villages are drawn separately from the place, so a record's village need not lie in its commune.
const QStringList kVillages = {QStringLiteral("Campement de Tamaya"),
                               QStringLiteral("Kornaka"),
                               QStringLiteral("Intoukan"),
                               QStringLiteral("Badaguichiri"),
                               QStringLiteral("Bermo"),
                               QStringLiteral("Gadabeji"),
                               QStringLiteral("Tagayet"),
                               QStringLiteral("Campement d'Ibecetene"),
                               QStringLiteral("Azagor")};
// Repeated entries act as weights in an even draw over ten places: cattle 3 in 10, sheep and goats
// 2 in 10 each, and the other three species 1 in 10 each.
const QStringList kSpeciesMix = {
    QStringLiteral("Bovin"),    QStringLiteral("Bovin"),  QStringLiteral("Bovin"),  QStringLiteral("Ovin"),
    QStringLiteral("Ovin"),     QStringLiteral("Caprin"), QStringLiteral("Caprin"), QStringLiteral("Camelin"),
    QStringLiteral("Volaille"), QStringLiteral("Équin")};
// Each species of kSpeciesMix needs a list with at least one breed here, because an animal's breed
// is picked without checking for an empty list.
const QHash<QString, QStringList> kBreeds
    = {{QStringLiteral("Bovin"),
        {QStringLiteral("Azawak"), QStringLiteral("Zébu Bororo (M'Bororo)"), QStringLiteral("Goudali"),
         QStringLiteral("Kouri")}},
       {QStringLiteral("Ovin"),
        {QStringLiteral("Oudah (Bali-Bali)"), QStringLiteral("Ara-Ara"), QStringLiteral("Balami")}},
       {QStringLiteral("Caprin"),
        {QStringLiteral("Chèvre rousse de Maradi"), QStringLiteral("Chèvre du Sahel")}},
       {QStringLiteral("Camelin"), {QStringLiteral("Azarghaf"), QStringLiteral("Manga")}},
       {QStringLiteral("Volaille"), {QStringLiteral("Poule locale"), QStringLiteral("Pintade")}},
       {QStringLiteral("Équin"), {QStringLiteral("Barbe"), QStringLiteral("Arabe-Barbe")}}};
// The weight a full-grown animal levels off at. The weighings use 50 for a species that is not
// listed.
const QHash<QString, double> kAdultWeight
    = {{QStringLiteral("Bovin"), 320},   {QStringLiteral("Ovin"), 38},      {QStringLiteral("Caprin"), 28},
       {QStringLiteral("Camelin"), 420}, {QStringLiteral("Volaille"), 1.6}, {QStringLiteral("Équin"), 280}};
const QStringList kAnimalNames
    = {QStringLiteral("Baaba"), QStringLiteral("Daneeji"), QStringLiteral("Wodeeji"),
       QStringLiteral("Ladde"), QStringLiteral("Bodeeji"), QStringLiteral("Gorko")};
const QStringList kMotifs = {QStringLiteral("Péripneumonie contagieuse bovine (PPCB)"),
                             QStringLiteral("Pasteurellose"),
                             QStringLiteral("Peste des petits ruminants (PPR)"),
                             QStringLiteral("Parasitisme gastro-intestinal"),
                             QStringLiteral("Trypanosomose"),
                             QStringLiteral("Contrôle général")};
const QStringList kProducts
    = {QStringLiteral("Pastovax"), QStringLiteral("Ivermectine 1 %"), QStringLiteral("Oxytétracycline LA"),
       QStringLiteral("Trypamidium"), QStringLiteral("Albendazole 10 %")};
// The empty last entry leaves about one intervention in four without a name.
const QStringList kVets = {QStringLiteral("Dr Abdoulaye Sani"), QStringLiteral("Dr Hassia Oumarou"),
                           QStringLiteral("Agent d'élevage de Dakoro"), QString()};

// A seeded source of random values together with the day that counts as today. Two objects with
// the same seed give the same values only if they are asked for the same things in the same order.
class Maker
{
public:
    // The base date is a constant and not the current day, so the result does not depend on when
    // the tool is run.
    explicit Maker(quint32 seed)
        : m_rng(seed)
        , m_base(2026, 12, 1)
    { }

    // Gives 0 to n - 1, so below(3) is 0, 1 or 2. For n of 0 or less it returns 0 without drawing,
    // which leaves the sequence where it was.
    int below(int n) { return n <= 0 ? 0 : int(m_rng.bounded(quint32(n))); }
    // The draw runs from 0 to 99, so chance(0) is never true, chance(100) always is, and
    // chance(35) is true for 35 values of the 100.
    bool chance(int percent) { return below(100) < percent; }
    // The list must not be empty: the index would be 0 and at(0) has nothing to return. The result
    // is a reference into the list and lasts no longer than the list does.
    template <class T> const T &pick(const QList<T> &list) { return list.at(below(int(list.size()))); }
    QString id()
    {
        // Deterministic version-4 UUIDs so that two runs with one seed give the same store.
        quint32 parts[4];
        for (quint32 &p : parts)
            p = m_rng.generate();
        // The masks clear the bits that a UUID reserves before they are written: the top four bits
        // of the third group become 4 for the version, and the top two bits of the next byte
        // become binary 10 for the variant. The remaining bits stay random.
        QUuid uuid(parts[0], quint16(parts[1]), quint16((parts[1] >> 16 & 0x0fff) | 0x4000),
                   uchar((parts[2] & 0x3f) | 0x80), uchar(parts[2] >> 8), uchar(parts[2] >> 16),
                   uchar(parts[2] >> 24), uchar(parts[3]), uchar(parts[3] >> 8), uchar(parts[3] >> 16),
                   uchar(parts[3] >> 24));
        return uuid.toString(QUuid::WithoutBraces);
    }
    // A negative count gives a day after the base date: daysAgo(-80) is 80 days ahead. Planned
    // care and vaccination reminders use this.
    QString daysAgo(int days) const { return m_base.addDays(-days).toString(Qt::ISODate); }
    // Days from an ISO date to the base date; -1 for an empty or invalid date.
    int daysSince(const QString &date) const
    {
        const QDate day = QDate::fromString(date, Qt::ISODate);
        // A day after the base date also comes out negative, so callers that test for a minimum
        // age leave out future and unknown dates alike.
        return day.isValid() ? int(day.daysTo(m_base)) : -1;
    }
    // The day is given but the time is drawn, so two stamps for the same day can come in either
    // order. Each call uses four draws.
    QString stamp(int days)
    {
        return m_base.addDays(-days).toString(Qt::ISODate)
            + QStringLiteral("T%1:%2:%3.%4Z")
                  .arg(below(24), 2, 10, QLatin1Char('0'))
                  .arg(below(60), 2, 10, QLatin1Char('0'))
                  .arg(below(60), 2, 10, QLatin1Char('0'))
                  .arg(below(1000), 3, 10, QLatin1Char('0'));
    }
    // Pads to four digits and lets longer numbers grow: 7 gives "ANI-0007" and 12345 gives
    // "ANI-12345". breedingEvents() reads the number back from the fifth character on, which
    // relies on a prefix of three letters.
    static QString code(const char *prefix, int n)
    {
        return QString::fromLatin1(prefix) + QLatin1Char('-')
            + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
    }

private:
    // The state moves on with each draw, which is why the methods that draw are not const.
    QRandomGenerator m_rng;
    QDate m_base;
};

// Gives eight digits in pairs, the first pair from 90 to 99, such as "93 04 51 07". The padding
// keeps small numbers two digits wide.
QString phone(Maker &m)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(90 + m.below(10))
        .arg(m.below(100), 2, 10, QLatin1Char('0'))
        .arg(m.below(100), 2, 10, QLatin1Char('0'))
        .arg(m.below(100), 2, 10, QLatin1Char('0'));
}

// One female's breeding history, latest first: at most one pending event
// (a running gestation), then closed ones going back in time, each mating
// at least a year after her birth and a rest after the previous outcome.
struct Breeding
{
    // Positions are used instead of pointers or copies. They hold as long as the animal list is
    // not changed, so the young are added only after the last use of an event.
    qsizetype female; // in the animal list
    qsizetype male = -1; // -1: insemination with outside semen
    int matingAgo = 0; // days before the base date
    // A failed mating keeps -1 too, since it has no birth date; the issue text tells it apart from
    // a pending one.
    int outcomeAgo = -1; // -1 while pending
    QString issue = QStringLiteral("En attente");
    QString diagnostic = QStringLiteral("Non fait");
    // Counts the young born, dead or alive, so it is never below the live count that follows.
    int born = 0;
    int alive = 0;
};

// Live young of one birth: twins are common in goats and sheep, rare in
// cattle, camels and horses.
int litterSize(Maker &r, const QString &species)
{
    // Triplets take 12 in 100. The second draw splits the other 88 evenly, so twins and single
    // births come to about 44 in 100 each.
    if (species == QStringLiteral("Caprin"))
        return r.chance(12) ? 3 : r.chance(50) ? 2 : 1;
    if (species == QStringLiteral("Ovin"))
        return r.chance(35) ? 2 : 1;
    return r.chance(3) ? 2 : 1;
}

// About `count` breeding events over the present females of the mammal
// species, with the young of each birth added to `animals` as the
// reproduction module creates them (codes counted up from the highest,
// each at the head of the register, linked both ways with the event).
RecordList breedingEvents(Maker &r, int count, const RecordList &herds, RecordList &animals)
{
    const QString idKey = QStringLiteral("id");
    // Maps a herd's id to its position, so that each birth finds the mother's herd without
    // searching the list.
    QHash<QString, qsizetype> herdAt;
    for (qsizetype i = 0; i < herds.size(); ++i)
        herdAt.insert(herds.at(i).text(idKey), i);
    QList<qsizetype> females;
    QHash<QString, QList<qsizetype>> malesBySpecies;
    for (qsizetype i = 0; i < animals.size(); ++i) {
        const Record &animal = animals.at(i);
        const QString species = animal.text(u"espece");
        // The age test also drops animals without a birth date, since daysSince() gives -1 for
        // them. Poultry is left out because the events describe a gestation.
        if (species == QStringLiteral("Volaille") || !animal.textEquals(u"statut", u"Présent")
            || r.daysSince(animal.text(u"dateNaissance")) < 365)
            continue;
        // A male counts from one year of age. A female needs more than a year plus a gestation and
        // 30 days: with a gestation of 283 days, more than 678 days.
        if (animal.textEquals(u"sexe", u"Mâle"))
            malesBySpecies[species].append(i);
        else if (r.daysSince(animal.text(u"dateNaissance")) > 365 + gestationDays(species) + 30)
            females.append(i);
    }

    std::vector<Breeding> events;
    // A female adds at most four events, one running and three closed, so the total can pass the
    // requested count by up to three. It stays below the count when the females run out.
    events.reserve(size_t(count) + 8);
    while (int(events.size()) < count && !females.isEmpty()) {
        // Each female once, drawn at random.
        const qsizetype pick = r.below(int(females.size()));
        // The drawn female is swapped to the end and removed there, which avoids shifting the rest
        // of the list and makes sure she is not drawn again.
        const qsizetype female = females.at(pick);
        females.swapItemsAt(pick, females.size() - 1);
        females.removeLast();
        const Record &mother = animals.at(female);
        const QString species = mother.text(u"espece");
        const int gestation = gestationDays(species);
        const int age = r.daysSince(mother.text(u"dateNaissance"));
        // value() returns a temporary list, and binding it to a const reference keeps it alive to
        // the end of this turn of the loop. A species without males gives an empty list.
        const QList<qsizetype> &males = malesBySpecies.value(species);
        // Makes an event for a mating that many days ago. In 80 of 100 cases it looks for a male,
        // with up to eight draws, that was at least a year old at the time: a mating 300 days ago
        // needs one that is 665 days old now. If none is found, the event remains an insemination.
        const auto mated = [&](int ago) {
            Breeding event{female};
            event.matingAgo = ago;
            const bool natural = r.chance(80);
            for (int tries = 0; natural && tries < 8 && !males.isEmpty(); ++tries) {
                const qsizetype male = males.at(r.below(int(males.size())));
                if (r.daysSince(animals.at(male).text(u"dateNaissance")) >= ago + 365) {
                    event.male = male;
                    break;
                }
            }
            return event;
        };
        int cursor = r.below(120); // days back to the latest outcome
        if (r.chance(55)) {
            // A running gestation, sometimes a few days overdue.
            Breeding event = mated(r.below(gestation + 8));
            // Up to 45 days after the mating the diagnosis stays "Non fait".
            if (event.matingAgo > 45)
                event.diagnostic = r.chance(85) ? QStringLiteral("Gestante") : QStringLiteral("Non fait");
            events.push_back(event);
            // The outcome before this mating lies at least 30 days earlier. The cursor only moves
            // back in time, which keeps one female's events from overlapping.
            cursor = event.matingAgo + 30 + r.below(120);
        }
        for (int closed = 1 + r.below(3); closed > 0; --closed) {
            const int outcomeAgo = cursor;
            // The gestation varies from 5 days short to 7 days long. With an outcome 100 days ago,
            // a gestation of 283 and a draw of 5, the mating was 383 days ago.
            const int matingAgo = outcomeAgo + gestation + r.below(13) - 5;
            // She would have been under a year old. The events still to come lie further back, so
            // the history ends here, perhaps with no event at all for this female.
            if (age - matingAgo < 365)
                break;
            Breeding event = mated(matingAgo);
            // One draw splits the outcomes: 0 to 7 failed, 8 to 11 abortion, 12 to 14 stillborn,
            // 15 to 24 difficult birth, and 25 to 99 normal birth.
            const int roll = r.below(100);
            if (roll < 8) {
                event.issue = QStringLiteral("Échec");
                event.diagnostic = QStringLiteral("Vide");
                // A failed mating is followed up sooner: the outcome before it lies 25 to 64 days
                // earlier, against at least 40 days in the other cases.
                cursor = matingAgo + 25 + r.below(40);
            } else {
                event.diagnostic = QStringLiteral("Gestante");
                event.outcomeAgo = outcomeAgo;
                if (roll < 12) {
                    event.issue = QStringLiteral("Avortement");
                    // An abortion falls halfway through the gestation and not at its end: for a
                    // mating 383 days ago and a gestation of 283, that is 383 - 141 = 242 days
                    // ago.
                    event.outcomeAgo = matingAgo - gestation / 2;
                } else if (roll < 15) {
                    event.issue = QStringLiteral("Mort-né");
                    event.born = 1;
                } else {
                    event.issue = roll < 25 ? QStringLiteral("Mise bas difficile")
                                            : QStringLiteral("Mise bas normale");
                    event.alive = litterSize(r, species);
                    // In 6 births of 100 one more young is born than lives, so the two counts
                    // differ by one.
                    event.born = event.alive + (r.chance(6) ? 1 : 0);
                }
                cursor = matingAgo + 40 + r.below(160);
            }
            events.push_back(event);
        }
    }

    // Codes in the order of the matings; the young in the order of the births.
    std::stable_sort(events.begin(), events.end(),
                     [](const Breeding &a, const Breeding &b) { return a.matingAgo > b.matingAgo; });
    // Holds positions in the sorted events and not copies, because an event's position plus one is
    // also the number in its code.
    std::vector<qsizetype> byBirth;
    for (qsizetype i = 0; i < qsizetype(events.size()); ++i) {
        if (events[size_t(i)].alive > 0)
            byBirth.push_back(i);
    }
    std::stable_sort(byBirth.begin(), byBirth.end(), [&events](qsizetype a, qsizetype b) {
        return events[size_t(a)].outcomeAgo > events[size_t(b)].outcomeAgo;
    });
    const auto code = [](qsizetype n) {
        return Maker::code("REP", int(n));
    };
    int highest = 0;
    // Skips the four characters of "ANI-" and reads the rest: if the highest code is "ANI-1200",
    // the first young gets "ANI-1201". A code without a readable number counts as 0.
    for (const Record &animal : animals)
        highest = std::max(highest, animal.text(u"code").mid(4).toInt());
    // One list of ids per event, at the same position, filled while the young are made and read
    // when the event's own record is written.
    std::vector<QJsonArray> youngIds(events.size());
    QSet<QString> taken;
    QHash<QString, int> litters; // young already named under "{mother}-{year}"
    RecordList young;
    // Leaves a quarter more room than there are births, to allow for twins. It is only a guess to
    // save copying; the list can still grow.
    young.reserve(qsizetype(byBirth.size()) * 5 / 4);
    for (const qsizetype at : byBirth) {
        const Breeding &event = events[size_t(at)];
        const Record &mother = animals.at(event.female);
        const QString birth = r.daysAgo(event.outcomeAgo);
        const QString herdId = mother.text(u"troupeauId");
        const qsizetype herd = herdAt.value(herdId, -1);
        // The young join the mother's herd only if it is found, still active and of her species.
        // Otherwise the herd stays empty, while the farm is still taken from the mother.
        const bool herdActive = herd >= 0 && herds.at(herd).textEquals(u"statut", u"Actif")
            && herds.at(herd).text(u"espece") == mother.text(u"espece");
        // The first four characters of an ISO date are the year, so a young of "NE-1000-1700" born
        // in 2025 is numbered from "NE-1000-1700-2025-1".
        const QString prefix = mother.text(u"identifiant") + QLatin1Char('-') + birth.left(4);
        for (int k = 1; k <= event.alive; ++k) {
            QString identifiant;
            // The counter runs on for one mother and year, so a second litter in that year takes
            // the next numbers. The loop skips an identifier that is already in use among the
            // young.
            do
                identifiant = prefix + QLatin1Char('-') + QString::number(++litters[prefix]);
            while (taken.contains(identifiant));
            taken.insert(identifiant);
            const QString id = r.id();
            QString status = QStringLiteral("Présent"), exitDate, exitReason;
            // The death falls anywhere from the day of birth to the base date, both included.
            if (r.chance(5)) {
                status = QStringLiteral("Mort");
                exitDate = r.daysAgo(r.below(event.outcomeAgo + 1));
                exitReason = QStringLiteral("Mortalité néonatale");
            } else if (event.outcomeAgo > 240 && r.chance(8)) {
                status = QStringLiteral("Vendu");
                exitDate = r.daysAgo(r.below(event.outcomeAgo - 200));
                exitReason = QStringLiteral("Vente au marché de Tchintabaraden");
            }
            // Drawn once and used for both stamps, so a new young shows no later change.
            const QString created = r.stamp(event.outcomeAgo);
            // Names the event by the same number that its own record gets further down, which
            // holds because the events are not sorted again in between.
            QString note = QStringLiteral("Né(e) lors de ") + code(at + 1);
            if (event.born > 1)
                note += QStringLiteral(" (portée de %1, petit n° %2)").arg(event.born).arg(k);
            // Each young goes in front of the one before. Births are taken oldest first, so the
            // latest birth and the highest code end up at the head.
            young.prepend(Record{
                {idKey, id},
                {QStringLiteral("code"), Maker::code("ANI", ++highest)},
                {QStringLiteral("identifiant"), identifiant},
                {QStringLiteral("nom"), QString()},
                {QStringLiteral("espece"), mother.text(u"espece")},
                {QStringLiteral("race"), mother.text(u"race")},
                {QStringLiteral("sexe"), r.chance(50) ? QStringLiteral("Femelle") : QStringLiteral("Mâle")},
                {QStringLiteral("dateNaissance"), birth},
                {QStringLiteral("naissanceEstimee"), false},
                {QStringLiteral("mereId"), mother.text(idKey)},
                {QStringLiteral("pereId"), event.male < 0 ? QString() : animals.at(event.male).text(idKey)},
                {QStringLiteral("troupeauId"), herdActive ? herdId : QString()},
                {QStringLiteral("elevageId"), mother.text(u"elevageId")},
                {QStringLiteral("origine"), QStringLiteral("Né sur place")},
                {QStringLiteral("dateEntree"), birth},
                {QStringLiteral("statut"), status},
                {QStringLiteral("dateSortie"), exitDate},
                {QStringLiteral("motifSortie"), exitReason},
                {QStringLiteral("signes"), QString()},
                {QStringLiteral("observations"), note},
                {QStringLiteral("createdAt"), created},
                {QStringLiteral("updatedAt"), created}});
            youngIds[size_t(at)].append(id);
        }
    }

    RecordList reproductions;
    reproductions.reserve(qsizetype(events.size()));
    for (qsizetype i = 0; i < qsizetype(events.size()); ++i) {
        const Breeding &event = events[size_t(i)];
        const Record &female = animals.at(event.female);
        const QString mating = r.daysAgo(event.matingAgo);
        // The oldest mating gets REP-0001, and adding in front leaves it last in the list. The
        // list of young is empty for events without a live birth.
        reproductions.prepend(Record{
            {idKey, r.id()},
            {QStringLiteral("code"), code(i + 1)},
            {QStringLiteral("femelleId"), female.text(idKey)},
            {QStringLiteral("maleId"), event.male < 0 ? QString() : animals.at(event.male).text(idKey)},
            {QStringLiteral("methode"),
             event.male < 0 ? QStringLiteral("Insémination artificielle")
                            : QStringLiteral("Saillie naturelle")},
            {QStringLiteral("dateSaillie"), mating},
            {QStringLiteral("diagnostic"), event.diagnostic},
            {QStringLiteral("dateMiseBasPrevue"), addDays(mating, gestationDays(female.text(u"espece")))},
            {QStringLiteral("dateMiseBas"), event.outcomeAgo < 0 ? QString() : r.daysAgo(event.outcomeAgo)},
            {QStringLiteral("issue"), event.issue},
            {QStringLiteral("nbNes"), event.born},
            {QStringLiteral("nbVivants"), event.alive},
            {QStringLiteral("petitsIds"), youngIds[size_t(i)]},
            {QStringLiteral("observations"), QString()},
            {QStringLiteral("createdAt"), r.stamp(event.matingAgo)}});
    }
    // This has to come last: it shifts the older animals behind the young, and the positions kept
    // in the events no longer fit after it.
    young.append(animals);
    animals = young;
    return reproductions;
}

} // namespace

// Several steps pick a record from an earlier list without checking that it has one: a farm needs
// a breeder, pastures and herds need a farm, and a weighing needs an animal. The counts in the
// scale have to respect that.
Collections generate(const Scale &scale)
{
    Maker m(scale.seed);
    Collections out;

    RecordList breeders;
    for (int i = 1; i <= scale.breeders(); ++i) {
        // Drawn once so that the first name and the "sexe" value agree.
        const bool woman = m.chance(35);
        const Place &place = kPlaces[m.below(std::size(kPlaces))];
        // Adding in front puts the highest code first. The creation date moves from 899 days ago
        // for the first breeder towards the base date, and starts again at 900 days for number
        // 900.
        breeders.prepend(Record{
            {QStringLiteral("id"), m.id()},
            {QStringLiteral("code"), Maker::code("ELV", i)},
            {QStringLiteral("prenom"), m.pick(woman ? kFirstNamesWomen : kFirstNamesMen)},
            {QStringLiteral("nom"), m.pick(kLastNames)},
            {QStringLiteral("sexe"), woman ? QStringLiteral("Femme") : QStringLiteral("Homme")},
            {QStringLiteral("categorieAge"),
             m.chance(30) ? QStringLiteral("Jeune") : QStringLiteral("Adulte")},
            {QStringLiteral("telephone"), phone(m)},
            {QStringLiteral("region"), QString::fromUtf8(place.region)},
            {QStringLiteral("commune"), QString::fromUtf8(place.commune)},
            {QStringLiteral("village"), m.pick(kVillages)},
            {QStringLiteral("especePrincipale"),
             m.chance(60) ? QStringLiteral("Bovins") : QStringLiteral("Mixte (plusieurs espèces)")},
            {QStringLiteral("statut"), m.chance(90) ? QStringLiteral("Actif") : QStringLiteral("Inactif")},
            {QStringLiteral("createdAt"), m.stamp(900 - i % 900)}});
    }

    RecordList farms;
    static const QStringList types
        = {QStringLiteral("Individuel"), QStringLiteral("Familial"), QStringLiteral("Coopératif")};
    static const QStringList systems = {QStringLiteral("Sédentaire"), QStringLiteral("Transhumant"),
                                        QStringLiteral("Nomade"), QStringLiteral("Semi-intensif")};
    static const QStringList orientations
        = {QStringLiteral("Lait"), QStringLiteral("Viande"), QStringLiteral("Mixte lait-viande"),
           QStringLiteral("Naisseur"), QStringLiteral("Embouche")};
    for (int i = 1; i <= scale.farms(); ++i) {
        // The reference stays valid because the breeders no longer change. The farm draws a place
        // of its own and can lie in another region than its owner.
        const Record &breeder = breeders.at(m.below(int(breeders.size())));
        const Place &place = kPlaces[m.below(std::size(kPlaces))];
        farms.prepend(Record{
            {QStringLiteral("id"), m.id()},
            {QStringLiteral("code"), Maker::code("ELG", i)},
            {QStringLiteral("nom"),
             QStringLiteral("Élevage %1 %2").arg(breeder.value(QStringLiteral("nom")).toString()).arg(i)},
            {QStringLiteral("eleveurId"), breeder.value(QStringLiteral("id"))},
            {QStringLiteral("type"), m.pick(types)},
            {QStringLiteral("systeme"), m.pick(systems)},
            {QStringLiteral("region"), QString::fromUtf8(place.region)},
            {QStringLiteral("departement"), QString::fromUtf8(place.departement)},
            {QStringLiteral("commune"), QString::fromUtf8(place.commune)},
            {QStringLiteral("village"), m.pick(kVillages)},
            {QStringLiteral("superficie"), double(m.below(50000)) / 100.0},
            {QStringLiteral("orientation"), m.pick(orientations)},
            {QStringLiteral("statut"), m.chance(92) ? QStringLiteral("Actif") : QStringLiteral("Inactif")},
            {QStringLiteral("createdAt"), m.stamp(800 - i % 800)}});
    }

    RecordList pastures;
    for (int i = 1; i <= scale.pastures(); ++i) {
        const Record &farm = farms.at(m.below(int(farms.size())));
        // No latitude or longitude is set here, and addContours() passes over pastures that lack
        // either of them.
        pastures.prepend(Record{{QStringLiteral("id"), m.id()},
                                {QStringLiteral("code"), Maker::code("PAT", i)},
                                {QStringLiteral("nom"), QStringLiteral("Pâturage %1").arg(m.pick(kVillages))},
                                {QStringLiteral("elevageId"), farm.value(QStringLiteral("id"))},
                                {QStringLiteral("type"), QStringLiteral("Pâturage naturel")},
                                {QStringLiteral("superficie"), double(10 + m.below(500))},
                                {QStringLiteral("statut"), QStringLiteral("Disponible")},
                                {QStringLiteral("createdAt"), m.stamp(700)},
                                {QStringLiteral("updatedAt"), m.stamp(30)}});
    }

    RecordList herds;
    static const QStringList aims = {QStringLiteral("Lait"), QStringLiteral("Viande / embouche"),
                                     QStringLiteral("Reproduction"), QStringLiteral("Mixte")};
    for (int i = 1; i <= scale.herds(); ++i) {
        const Record &farm = farms.at(m.below(int(farms.size())));
        const QString species = m.pick(kSpeciesMix);
        // Decides both the name and the type, so that a "Lot" is never called "Troupeau".
        const bool lot = m.chance(30);
        // About 40 in 100 herds get a pasture. It is drawn from the whole list, so it can belong
        // to another farm than the herd's.
        herds.prepend(Record{
            {QStringLiteral("id"), m.id()},
            {QStringLiteral("code"), Maker::code("TRP", i)},
            {QStringLiteral("nom"),
             QString((lot ? QStringLiteral("Lot ") : QStringLiteral("Troupeau ")) + species.toLower()
                     + QLatin1Char(' ') + QString::number(i))},
            {QStringLiteral("type"), lot ? QStringLiteral("Lot") : QStringLiteral("Troupeau")},
            {QStringLiteral("espece"), species},
            {QStringLiteral("elevageId"), farm.value(QStringLiteral("id"))},
            {QStringLiteral("paturageId"),
             m.chance(40) ? pastures.at(m.below(int(pastures.size()))).value(QStringLiteral("id")).toString()
                          : QString()},
            {QStringLiteral("objectif"), m.pick(aims)},
            {QStringLiteral("responsable"),
             QString(m.pick(kFirstNamesMen) + QLatin1Char(' ') + m.pick(kLastNames))},
            {QStringLiteral("dateConstitution"), m.daysAgo(100 + m.below(900))},
            {QStringLiteral("statut"), m.chance(95) ? QStringLiteral("Actif") : QStringLiteral("Dissous")},
            {QStringLiteral("observations"), QString()},
            {QStringLiteral("createdAt"), m.stamp(700)},
            {QStringLiteral("updatedAt"), m.stamp(20)}});
    }
    // Positions of the herds by species, so that an animal is only placed in a herd of its own
    // kind.
    QHash<QString, QList<int>> herdsBySpecies;
    for (int i = 0; i < herds.size(); ++i)
        herdsBySpecies[herds.at(i).value(QStringLiteral("espece")).toString()].append(i);

    // Animals are made oldest first so that parents exist before their young.
    RecordList animals;
    animals.reserve(scale.animals);
    // Positions in the animal list, usable as parents for animals made later. They stay right
    // while the list only grows at its end, that is, until it is reversed.
    QHash<QString, QList<int>> femalesBySpecies, malesBySpecies;
    for (int i = 1; i <= scale.animals; ++i) {
        const QString species = m.pick(kSpeciesMix);
        const bool female = m.chance(62);
        // The first animals made are the oldest.
        const int age = 30 + m.below(2500) * (scale.animals - i + 1000) / (scale.animals + 1000);
        const QList<int> &candidates = herdsBySpecies.value(species);
        // A species without a herd gives an empty record. Its herd id then reads as empty text,
        // and the farm is drawn at random further down.
        const Record herd
            = candidates.isEmpty() ? Record() : herds.at(candidates.at(m.below(int(candidates.size()))));
        QString mother, father;
        const QList<int> &mothers = femalesBySpecies.value(species);
        // A parent is at least a year older than its young.
        const auto parentFrom = [&](const QList<int> &parents) {
            const Record &parent = animals.at(parents.at(m.below(int(parents.size()))));
            return m.daysSince(parent.value(QStringLiteral("dateNaissance")).toString()) >= age + 365
                ? parent.value(QStringLiteral("id")).toString()
                : QString();
        };
        if (!mothers.isEmpty() && m.chance(45))
            mother = parentFrom(mothers);
        const QList<int> &fathers = malesBySpecies.value(species);
        if (!fathers.isEmpty() && m.chance(30))
            father = parentFrom(fathers);
        // Out of 100 values, 6 give a death, 5 a sale, 2 a slaughter and 1 "Réformé". The other 86
        // leave the animal present.
        const int roll = m.below(100);
        QString status = QStringLiteral("Présent"), exitDate, exitReason;
        if (roll < 6) {
            status = QStringLiteral("Mort");
            exitReason = QStringLiteral("Maladie");
        } else if (roll < 11) {
            status = QStringLiteral("Vendu");
            exitReason = QStringLiteral("Vente au marché de Tchintabaraden");
        } else if (roll < 13) {
            status = QStringLiteral("Abattu");
        } else if (roll < 14) {
            status = QStringLiteral("Réformé");
        }
        // The exit lies within the last 400 days, and never before the birth, because the limit is
        // the smaller of the age and 400.
        if (status != QStringLiteral("Présent"))
            exitDate = m.daysAgo(m.below(std::min(age, 400)));
        const QString farmId = herd.isEmpty()
            ? farms.at(m.below(int(farms.size()))).value(QStringLiteral("id")).toString()
            : herd.value(QStringLiteral("elevageId")).toString();
        // An animal with a known mother counts as born on the farm; without one it is an even
        // draw.
        const bool bornHere = !mother.isEmpty() || m.chance(50);
        // About 8 in 100 have no birth date. These are never taken as parents or for breeding, and
        // their entry date is set at half their age instead.
        const QString birth = m.chance(8) ? QString() : m.daysAgo(age);
        // The identifier is worked out from the number and not drawn: 12345 gives 1000 + 12 = 1012
        // and 345 * 7 + 1000 = 3415, so "NE-1012-3415". Steps of 7 keep it unique within a
        // thousand, and the first part tells the thousands apart.
        Record animal{
            {QStringLiteral("id"), m.id()},
            {QStringLiteral("code"), Maker::code("ANI", i)},
            {QStringLiteral("identifiant"),
             QStringLiteral("NE-%1-%2")
                 .arg(1000 + i / 1000, 4, 10, QLatin1Char('0'))
                 .arg(i % 1000 * 7 + 1000 + i / 100000)},
            {QStringLiteral("nom"), m.chance(25) ? m.pick(kAnimalNames) : QString()},
            {QStringLiteral("espece"), species},
            {QStringLiteral("race"), m.pick(kBreeds.value(species))},
            {QStringLiteral("sexe"), female ? QStringLiteral("Femelle") : QStringLiteral("Mâle")},
            {QStringLiteral("dateNaissance"), birth},
            {QStringLiteral("naissanceEstimee"), !bornHere && m.chance(50)},
            {QStringLiteral("mereId"), mother},
            {QStringLiteral("pereId"), father},
            {QStringLiteral("troupeauId"), herd.value(QStringLiteral("id")).toString()},
            {QStringLiteral("elevageId"), farmId},
            {QStringLiteral("origine"), bornHere ? QStringLiteral("Né sur place") : QStringLiteral("Acheté")},
            {QStringLiteral("dateEntree"), birth.isEmpty() ? m.daysAgo(age / 2) : birth},
            {QStringLiteral("statut"), status},
            {QStringLiteral("dateSortie"), exitDate},
            {QStringLiteral("motifSortie"), exitReason},
            {QStringLiteral("signes"),
             m.chance(30) ? QStringLiteral("robe blanche, cornes en lyre") : QString()},
            {QStringLiteral("observations"), QString()},
            {QStringLiteral("createdAt"), m.stamp(age)},
            {QStringLiteral("updatedAt"), m.stamp(m.below(age + 1))}};
        (female ? femalesBySpecies : malesBySpecies)[species].append(int(animals.size()));
        // The size was read as this animal's position just before, so the append must stay after
        // that line.
        animals.append(animal);
    }
    // The positions kept by species above no longer fit after this. breedingEvents() therefore
    // collects its own from the reversed list.
    std::reverse(animals.begin(), animals.end()); // the store keeps newest first

    // Weighings and care are drawn before the young of the breeding events join the list, so those
    // young have neither.
    RecordList weighings;
    weighings.reserve(scale.weighings());
    for (int i = 1; i <= scale.weighings(); ++i) {
        const Record &animal = animals.at(m.below(int(animals.size())));
        const QString species = animal.value(QStringLiteral("espece")).toString();
        const double adult = kAdultWeight.value(species, 50);
        // Weighed while on the farm, and heavier with age.
        const int onFarm = m.daysSince(animal.value(QStringLiteral("dateEntree")).toString());
        // Gives a day from the base date back to the entry, and at most 699 days back. The lower
        // limit of 1 keeps the range usable if the entry date cannot be read.
        const int ago = m.below(std::clamp(onFarm + 1, 1, 700));
        const int born = m.daysSince(animal.value(QStringLiteral("dateNaissance")).toString());
        // An unknown birth counts as 900 days, which gives the full adult weight.
        const double ageAtWeighing = born < 0 ? 900 : born - ago;
        // Growth starts at a fifth of the adult weight and is complete at 800 days. A cow weighed
        // at 300 days gets 320 * 0.5 = 160, then varies by up to 3 percent, so 155.2 to 164.8.
        // Multiplying and dividing by 10 around the rounding keeps one decimal.
        const double weight = std::round(adult * std::min(1.0, 0.2 + ageAtWeighing / 1000.0)
                                         * (0.97 + m.below(7) / 100.0) * 10)
            / 10;
        weighings.prepend(
            Record{{QStringLiteral("id"), m.id()},
                   {QStringLiteral("code"), Maker::code("PES", i)},
                   {QStringLiteral("animalId"), animal.value(QStringLiteral("id"))},
                   {QStringLiteral("date"), m.daysAgo(ago)},
                   {QStringLiteral("poids"), weight},
                   {QStringLiteral("methode"),
                    m.chance(70) ? QStringLiteral("Balance") : QStringLiteral("Ruban barymétrique")},
                   {QStringLiteral("noteEtat"), 2.5 + m.below(4) * 0.5},
                   {QStringLiteral("observations"), QString()},
                   {QStringLiteral("createdAt"), m.stamp(ago)}});
    }

    RecordList interventions;
    interventions.reserve(scale.interventions());
    static const QStringList interventionTypes
        = {QStringLiteral("Vaccination"), QStringLiteral("Traitement"), QStringLiteral("Déparasitage"),
           QStringLiteral("Visite vétérinaire")};
    for (int i = 1; i <= scale.interventions(); ++i) {
        const bool herdWide = m.chance(20);
        // An animal and a herd are both drawn although only one is used, so the number of draws
        // here does not depend on the target.
        const Record &animal = animals.at(m.below(int(animals.size())));
        const Record &herd = herds.at(m.below(int(herds.size())));
        // Runs from 20 days ahead to 479 days back. The 20 negative values out of 500 are the
        // planned interventions, about 4 in 100.
        const int ago = m.below(500) - 20;
        const bool planned = ago < 0;
        const QString type = m.pick(interventionTypes);
        // A vaccination's reminder falls 180 days after it: one given 100 days ago is due in 80
        // days. Only a "Traitement" has a waiting time, from 7 to 34 days. Planned care is stamped
        // on the base day, as it cannot have been created in the future. "financeId" starts empty
        // and may be filled by the finance loop.
        interventions.prepend(Record{
            {QStringLiteral("id"), m.id()},
            {QStringLiteral("code"), Maker::code("SAN", i)},
            {QStringLiteral("date"), m.daysAgo(ago)},
            {QStringLiteral("type"), type},
            {QStringLiteral("cible"), herdWide ? QStringLiteral("Troupeau") : QStringLiteral("Animal")},
            {QStringLiteral("animalId"),
             herdWide ? QString() : animal.value(QStringLiteral("id")).toString()},
            {QStringLiteral("troupeauId"),
             herdWide ? herd.value(QStringLiteral("id")).toString() : QString()},
            {QStringLiteral("motif"), m.pick(kMotifs)},
            {QStringLiteral("produit"), m.pick(kProducts)},
            {QStringLiteral("dose"), QStringLiteral("2 ml / animal")},
            {QStringLiteral("voie"), QStringLiteral("Injectable sous-cutanée")},
            {QStringLiteral("veterinaire"), m.pick(kVets)},
            {QStringLiteral("cout"), double(m.below(40) * 500)},
            {QStringLiteral("delaiAttenteJours"),
             type == QStringLiteral("Traitement") ? double(7 + m.below(28)) : 0.0},
            {QStringLiteral("prochainRappel"),
             type == QStringLiteral("Vaccination") ? m.daysAgo(ago - 180) : QString()},
            {QStringLiteral("statut"), planned ? QStringLiteral("Planifié") : QStringLiteral("Réalisé")},
            {QStringLiteral("observations"), QString()},
            {QStringLiteral("nbAnimaux"), herdWide ? 25 : 1},
            {QStringLiteral("financeId"), QString()},
            {QStringLiteral("createdAt"), m.stamp(std::max(ago, 0))}});
    }

    // Breeding histories of the females; the live young born join the animals.
    Maker breeding(scale.seed ^ 0x52455052u);
    // The animal list is changed by this call and holds the young at its head when it returns.
    const RecordList reproductions = breedingEvents(breeding, scale.reproductions(), herds, animals);

    // Ordinary entries typed on the finance screen, and about one expense in
    // six posted by the health module (protected, with its origin).
    RecordList finances;
    // Keeps the labels next to the category they suit, so that an entry never mixes, say, a
    // transport category with a feed label.
    struct Kind
    {
        const char *categorie;
        QStringList libelles;
    };
    static const QList<Kind> receipts = {
        {"Vente de produits",
         {QStringLiteral("Vente de lait au marché"), QStringLiteral("Vente de fromage wagashi"),
          QStringLiteral("Vente de beurre de vache")}},
        {"Vente d'animaux",
         {QStringLiteral("Vente de taurillons au marché de Tahoua"),
          QStringLiteral("Vente de béliers pour la Tabaski"), QStringLiteral("Vente de chèvres rousses")}}};
    static const QList<Kind> expenses = {
        {"Alimentation",
         {QStringLiteral("Achat de tourteau de coton"), QStringLiteral("Achat de foin de bourgou"),
          QStringLiteral("Pierres à lécher")}},
        {"Main-d’œuvre", {QStringLiteral("Salaire du berger"), QStringLiteral("Journaliers pour la tonte")}},
        {"Transport", {QStringLiteral("Location de camion"), QStringLiteral("Carburant de la moto")}},
        {"Matériel", {QStringLiteral("Achat d'abreuvoirs"), QStringLiteral("Réparation de l'enclos")}},
        {"Services", {QStringLiteral("Cotisation à la coopérative")}}};
    static const QStringList modes
        = {QStringLiteral("Espèces"), QStringLiteral("Mobile Money"), QStringLiteral("Virement")};
    for (int i = 1; i <= scale.finances(); ++i) {
        const bool receipt = m.chance(45);
        const int ago = m.below(700);
        // The amount is a multiple of 2500, from 2500 to 500000. An entry tied to a care replaces
        // its amount and date below.
        Record entry{
            {QStringLiteral("id"), m.id()},
            {QStringLiteral("code"), Maker::code("FIN", i)},
            {QStringLiteral("type"), receipt ? QStringLiteral("Recette") : QStringLiteral("Dépense")},
            {QStringLiteral("dateOperation"), m.daysAgo(ago)},
            {QStringLiteral("montant"), double((1 + m.below(200)) * 2500)},
            {QStringLiteral("modePaiement"), m.pick(modes)},
            {QStringLiteral("observations"), QString()},
            {QStringLiteral("createdAt"), m.stamp(ago)}};
        // A health expense is the posting of one realised care with a cost,
        // which then points back to it (as the health module writes them).
        qsizetype careAt = -1;
        if (!receipt && !interventions.isEmpty() && m.chance(16)) {
            careAt = m.below(int(interventions.size()));
            const Record &care = interventions.at(careAt);
            // The care must be done, have a cost above 0 and not be posted yet. The last condition
            // keeps one care from being paid twice; no second care is tried.
            if (!care.textEquals(u"statut", u"Réalisé") || care.number(u"cout").value_or(0) <= 0
                || care.hasText(u"financeId"))
                careAt = -1;
        }
        if (careAt >= 0) {
            // This is the record in the list itself and not a copy, so the link below stays. For
            // that reason the interventions go into the output only after this loop.
            Record &care = interventions[careAt];
            const QString code = care.value(QStringLiteral("code")).toString();
            // The care keeps the entry's id, while the entry names the care by its code in
            // "libelle" and "origine".
            care.insert(QStringLiteral("financeId"), entry.text(u"id"));
            // Amount and date are taken from the care, so that the two records agree.
            entry.insert(QStringLiteral("montant"), care.number(u"cout").value_or(0));
            entry.insert(QStringLiteral("dateOperation"), care.text(u"date"));
            entry.insert(QStringLiteral("libelle"),
                         QString(care.value(QStringLiteral("type")).toString() + u' ' + code
                                 + QStringLiteral(" · ") + care.value(QStringLiteral("motif")).toString()));
            entry.insert(QStringLiteral("categorie"), QStringLiteral("Santé vétérinaire"));
            entry.insert(QStringLiteral("modePaiement"), QStringLiteral("Espèces"));
            entry.insert(QStringLiteral("observations"),
                         QString(QStringLiteral("Écriture créée par le module Santé (") + care.text(u"veterinaire") + u')'));
            entry.insert(QStringLiteral("origine"), QString(QStringLiteral("Santé ") + code));
        } else {
            // The category is drawn first and the label within it, so a category with few labels
            // comes up as often as one with many.
            const Kind &kind = m.pick(receipt ? receipts : expenses);
            entry.insert(QStringLiteral("libelle"), m.pick(kind.libelles));
            entry.insert(QStringLiteral("categorie"), QString::fromUtf8(kind.categorie));
            if (m.chance(30))
                entry.insert(QStringLiteral("observations"), QStringLiteral("Pièce n° %1").arg(100 + i));
        }
        finances.prepend(entry);
    }

    // From here on the lists are complete. Putting one in earlier would miss later changes, such
    // as the young added to the animals or the finance links in the care records.
    out.insert(Keys::eleveurs, breeders);
    out.insert(Keys::elevages, farms);
    out.insert(Keys::paturages, pastures);
    out.insert(Keys::troupeaux, herds);
    out.insert(Keys::animaux, animals);
    out.insert(Keys::pesees, weighings);
    out.insert(Keys::sante, interventions);
    out.insert(Keys::reproduction, reproductions);
    out.insert(Keys::finances, finances);
    // These work on the collections already in the output, so they come after the inserts above.
    // addContours(), for one, reads the pastures from there.
    addStocks(scale, out);
    addFeeding(scale, out);
    addEquipment(scale, out);
    addProduction(scale, out);
    addPastures(scale, out);
    addContours(scale, out);
    addSales(scale, out);
    addPurchases(scale, out);
    return out;
}

// Copies the first animal of the data and gives it a new identity; its other members, such as
// species and herd, stay as they were. The id is random, so unlike generate() two runs differ. The
// caller has to vary the serial number to get distinct codes.
Record extraAnimal(const Collections &data, int serial)
{
    const RecordList &farms = data.value(Keys::elevages);
    Record animal = data.value(Keys::animaux).value(0);
    animal.insert(QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    animal.insert(QStringLiteral("code"), QStringLiteral("ANI-X%1").arg(serial));
    animal.insert(QStringLiteral("identifiant"), QStringLiteral("NE-NOUVEAU-%1").arg(serial));
    // Without a farm in the data the copied farm id is left as it is.
    if (!farms.isEmpty())
        animal.insert(QStringLiteral("elevageId"), farms.first().value(QStringLiteral("id")));
    return animal;
}

// Stops at the first collection that cannot be written and returns false. The ones written before
// it are not undone here, so a failed call can leave a partly filled store.
bool writeAll(RecordStore &store, const Collections &data)
{
    for (auto it = data.constBegin(); it != data.constEnd(); ++it) {
        if (!writeCollection(store, it.key(), it.value()))
            return false;
    }
    return true;
}

} // namespace veldra::demo
