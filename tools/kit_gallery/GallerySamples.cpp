/*
 * Provides invented animals and the table setup that displays them. A fixed array of samples is
 * turned into records, which can be repeated to fill a table of any length, while the column and
 * action definitions read those records back through callbacks. The string keys are the only link
 * between the two sides, so a key renamed in sampleAnimals must be renamed in the callbacks too.
 * Values are stored as finished display text, ages and weights included, and an empty text means
 * that nothing is known.
 */
#include "GallerySamples.h"

#include <QJsonObject>

namespace veldra::gallery {

namespace {

// Rows are filled by position, so the order of these members must match that of the array. mere
// and pere hold an identifiant, not a code: NE-0452-0931 is the row of Hadiza, while CP-0402 has
// no row of its own.
struct Sample
{
    const char16_t *code, *identifiant, *nom, *espece, *race, *sexe, *age, *mere, *pere, *troupeau, *poids,
        *statut, *attente;
};

constexpr Sample Samples[] = {
    {u"ANI-0012", u"NE-0452-1187", u"Baaba", u"Bovin", u"Azawak", u"Femelle", u"4 ans 2 mois",
     u"NE-0452-0931", u"NE-0452-0077", u"Vaches laitières de saison sèche", u"312,5", u"Présent",
     u"Attente → 12/05/2025"},
    {u"ANI-0011", u"NE-0452-1203", u"Tchilla", u"Bovin", u"Goudali", u"Mâle", u"18 mois", u"NE-0452-0931",
     u"", u"Taurillons d’embouche", u"268", u"Présent", u""},
    {u"ANI-0010", u"OV-2231", u"", u"Ovin", u"Balami", u"Femelle", u"2 ans 7 mois", u"", u"",
     u"Brebis de Dakoro", u"41,2", u"Présent", u""},
    {u"ANI-0009", u"CP-0918", u"Zara", u"Caprin", u"Chèvre rousse de Maradi", u"Femelle", u"45 j", u"CP-0402",
     u"CP-0077", u"Chèvres rousses", u"8,4", u"Présent", u"Attente → 03/04/2025"},
    {u"ANI-0008", u"CM-0044", u"Ganda", u"Camelin", u"Dromadaire de l’Aïr", u"Mâle", u"7 ans", u"", u"", u"",
     u"455", u"Vendu", u""},
    {u"ANI-0007", u"NE-0452-0931", u"Hadiza", u"Bovin", u"Azawak", u"Femelle", u"9 ans 4 mois", u"", u"",
     u"Vaches laitières de saison sèche", u"338", u"Présent", u""},
    {u"ANI-0006", u"VL-1102", u"", u"Volaille", u"Poule locale", u"Femelle", u"11 mois", u"", u"",
     u"Poulailler", u"1,6", u"Mort", u""},
    {u"ANI-0005", u"EQ-0031", u"Sarki", u"Équin", u"Cheval Djerma", u"Mâle", u"6 ans", u"", u"", u"", u"342",
     u"Présent", u""},
    {u"ANI-0004", u"OV-1987", u"", u"Ovin", u"Oudah", u"Mâle", u"3 ans", u"", u"", u"Brebis de Dakoro", u"55",
     u"Réformé", u""},
    {u"ANI-0003", u"NE-0452-0077", u"Kabo", u"Bovin", u"Bororo", u"Mâle", u"8 ans 1 mois", u"", u"", u"",
     u"512", u"Présent", u""},
};

// Reads up to the terminating zero, so the text needs no length.
QString s(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Horses and donkeys share a picture; cattle have no test of their own and take the last return,
// as does any species not listed.
QString speciesBadge(const QString &espece)
{
    if (espece == u"Volaille")
        return QStringLiteral("🐔");
    if (espece == u"Ovin")
        return QStringLiteral("🐑");
    if (espece == u"Caprin")
        return QStringLiteral("🐐");
    if (espece == u"Camelin")
        return QStringLiteral("🐪");
    if (espece == u"Équin" || espece == u"Asin")
        return QStringLiteral("🐴");
    return QStringLiteral("🐄");
}

QString orDash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("—") : text;
}

} // namespace

// Gives fresh records on each call, with ids animal-1, animal-2 and so on in array order; the
// codes run the other way, highest first.
RecordList sampleAnimals()
{
    RecordList list;
    int n = 0;
    for (const Sample &a : Samples) {
        Record r;
        r.insert(QStringLiteral("id"), QStringLiteral("animal-%1").arg(++n));
        r.insert(QStringLiteral("code"), s(a.code));
        r.insert(QStringLiteral("identifiant"), s(a.identifiant));
        r.insert(QStringLiteral("nom"), s(a.nom));
        r.insert(QStringLiteral("espece"), s(a.espece));
        r.insert(QStringLiteral("race"), s(a.race));
        r.insert(QStringLiteral("sexe"), s(a.sexe));
        r.insert(QStringLiteral("age"), s(a.age));
        r.insert(QStringLiteral("mere"), s(a.mere));
        r.insert(QStringLiteral("pere"), s(a.pere));
        r.insert(QStringLiteral("troupeau"), s(a.troupeau));
        r.insert(QStringLiteral("poids"), s(a.poids));
        r.insert(QStringLiteral("statut"), s(a.statut));
        r.insert(QStringLiteral("attente"), s(a.attente));
        list.append(r);
    }
    return list;
}

// Repeats the samples in turn until count is reached; 0 gives an empty list. Only id and code are
// made unique, so copies of one sample still share their identifiant and name.
RecordList manyAnimals(int count)
{
    const RecordList samples = sampleAnimals();
    RecordList list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        // A copy, so the changes below leave the sample as it was for its next turn.
        Record r = samples.at(i % samples.size());
        r.insert(QStringLiteral("id"), QStringLiteral("bulk-%1").arg(i));
        // Codes count down as in the samples: with a count of 1000 the first row is ANI-001000 and
        // the last ANI-000001.
        r.insert(QStringLiteral("code"), QStringLiteral("ANI-%1").arg(count - i, 6, 10, QLatin1Char('0')));
        list.append(r);
    }
    return list;
}

// Each column pairs a title with a callback that builds the cell from a record. The callbacks run
// after this function has returned, so they capture the field helper by value; a reference would
// dangle.
QList<TableColumn> animalColumns()
{
    auto field = [](const Record &r, const char *key) {
        return r.value(QLatin1String(key)).toString();
    };
    return {
        {QStringLiteral("Code"), [=](const Record &r) { return CellContent::strong(field(r, "code")); }, 96},
        {QStringLiteral("Animal"),
         [=](const Record &r) {
             // The identifiant leads because the name may be empty, in which case the second line
             // shows a dash.
             const QString nom = field(r, "nom");
             return CellContent::lines(field(r, "identifiant"), orDash(nom), true)
                 .withLeading(speciesBadge(field(r, "espece")));
         },
         180, true},
        {QStringLiteral("Espèce / race"),
         [=](const Record &r) { return CellContent::lines(field(r, "espece"), orDash(field(r, "race"))); },
         150, true},
        {QStringLiteral("Sexe · âge"),
         [=](const Record &r) { return CellContent::lines(field(r, "sexe"), field(r, "age")); }, 104},
        {QStringLiteral("Parents"),
         [=](const Record &r) {
             // The dash is applied to each parent before the sign is added; applied afterwards, it
             // would never show, as the text would no longer be empty.
             return CellContent::lines(QStringLiteral("♀ ") + orDash(field(r, "mere")),
                                       QStringLiteral("♂ ") + orDash(field(r, "pere")));
         },
         124},
        {QStringLiteral("Troupeau"),
         [=](const Record &r) { return CellContent::text(orDash(field(r, "troupeau"))); }, 150, true},
        {QStringLiteral("Poids"),
         [=](const Record &r) { return CellContent::strong(field(r, "poids") + QStringLiteral(" kg")); }, 90,
         false, Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("Statut"),
         [=](const Record &r) {
             const QString statut = field(r, "statut");
             // Only Présent and Mort have a tone of their own; Vendu, Réformé and any other status
             // are neutral.
             const CellContent c = CellContent::badge(statut,
                                                      statut == u"Présent"    ? Tone::Success
                                                          : statut == u"Mort" ? Tone::Danger
                                                                              : Tone::Neutral);
             // The waiting period is added beside the badge only when there is one, so other rows
             // show no empty warning.
             const QString attente = field(r, "attente");
             return attente.isEmpty() ? c : c.withExtra(attente, Tone::Warning);
         },
         170},
    };
}

// The status drives the exit action: Présent offers Sortie, Mort and Réformé offer Réintégrer, and
// Vendu shows Réintégrer but disabled. The other actions do not depend on the record.
QList<RowAction> animalActions()
{
    auto present = [](const Record &r) {
        return r.value(QLatin1String("statut")).toString() == u"Présent";
    };
    return {
        RowAction(QStringLiteral("file"), QStringLiteral("Fiche"), RowAction::Primary),
        RowAction(QStringLiteral("edit"), QStringLiteral("Modifier")),
        RowAction(QStringLiteral("exit"), QStringLiteral("Sortie"))
            .labelledBy(
                [=](const Record &r) {
                    // Any label returned here besides the action's own Sortie is also named in the
                    // list that follows; keep the two in step.
                    return present(r) ? QStringLiteral("Sortie") : QStringLiteral("Réintégrer");
                },
                {QStringLiteral("Réintégrer")})
            .enabledWhen(
                [](const Record &r) { return r.value(QLatin1String("statut")).toString() != u"Vendu"; }),
        RowAction(QStringLiteral("delete"), QStringLiteral("Supprimer"), RowAction::Danger),
    };
}

} // namespace veldra::gallery
