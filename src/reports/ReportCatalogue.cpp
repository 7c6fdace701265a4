/*
 * Turns the stored registers into the tables of the reports, for display and for CSV.
 * reportEntries tells which registers each report needs; ReportSources::read loads them all once,
 * ReportFigures::of computes the shared totals from them, and reportDescription and buildReport
 * take both. The figures must come from the same sources that are passed along with them, or the
 * summaries would not match the rows. Read failures are kept in the sources and do not stop
 * buildReport, so it is errorFor that tells whether a report rests on complete registers.
 */
#include "reports/ReportCatalogue.h"

#include "commerce/FinanceProtection.h"
#include "commerce/FinanceTotals.h"
#include "commerce/ProductionDisplay.h"
#include "commerce/StockRegister.h"
#include "core/Collections.h"
#include "core/Decimal.h"
#include "core/Keys.h"
#include "core/Numbers.h"
#include "core/RecordGroups.h"
#include "core/RecordStore.h"
#include "core/ShellState.h"
#include "core/StructureProfile.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

// Members read once per record of large registers: keys made once.
const RecordKey kAnimalId(u"animalId");
// Each text is the member name in the stored records. Changing one does not fail: the member just
// reads as absent and its column goes empty.
const RecordKey kCategorie(u"categorie");
const RecordKey kCible(u"cible");
const RecordKey kClient(u"client");
const RecordKey kCode(u"code");
const RecordKey kCommune(u"commune");
const RecordKey kCout(u"cout");
const RecordKey kDate(u"date");
const RecordKey kDateMiseBasPrevue(u"dateMiseBasPrevue");
const RecordKey kDateNaissance(u"dateNaissance");
const RecordKey kDateSortie(u"dateSortie");
const RecordKey kDateOperation(u"dateOperation");
const RecordKey kDateProduction(u"dateProduction");
const RecordKey kDateSaillie(u"dateSaillie");
const RecordKey kDiagnostic(u"diagnostic");
const RecordKey kElevageId(u"elevageId");
const RecordKey kEleveurId(u"eleveurId");
const RecordKey kEmplacement(u"emplacement");
const RecordKey kEspece(u"espece");
const RecordKey kEspecePrincipale(u"especePrincipale");
const RecordKey kFemelleId(u"femelleId");
const RecordKey kFinanceCode(u"financeCode");
const RecordKey kFournisseur(u"fournisseur");
const RecordKey kId(u"id");
const RecordKey kIdentifiant(u"identifiant");
const RecordKey kIssue(u"issue");
const RecordKey kLibelle(u"libelle");
const RecordKey kMaleId(u"maleId");
const RecordKey kMereId(u"mereId");
const RecordKey kMethode(u"methode");
const RecordKey kModePaiement(u"modePaiement");
const RecordKey kMontant(u"montant");
const RecordKey kMotif(u"motif");
const RecordKey kNature(u"nature");
const RecordKey kNbAnimaux(u"nbAnimaux");
const RecordKey kNbNes(u"nbNes");
const RecordKey kNbVivants(u"nbVivants");
const RecordKey kNom(u"nom");
const RecordKey kOrigine(u"origine");
const RecordKey kNoteEtat(u"noteEtat");
const RecordKey kOrientation(u"orientation");
const RecordKey kPereId(u"pereId");
const RecordKey kPoids(u"poids");
const RecordKey kPrenom(u"prenom");
const RecordKey kPrixUnitaire(u"prixUnitaire");
const RecordKey kProchainRappel(u"prochainRappel");
const RecordKey kProduit(u"produit");
const RecordKey kQuantite(u"quantite");
const RecordKey kRace(u"race");
const RecordKey kRegion(u"region");
const RecordKey kSeuilAlerte(u"seuilAlerte");
const RecordKey kSexe(u"sexe");
const RecordKey kStatut(u"statut");
const RecordKey kSuperficie(u"superficie");
const RecordKey kSysteme(u"systeme");
const RecordKey kTelephone(u"telephone");
const RecordKey kTotal(u"total");
const RecordKey kTroupeauId(u"troupeauId");
const RecordKey kType(u"type");
const RecordKey kUnite(u"unite");
const RecordKey kVenteId(u"venteId");
const RecordKey kVeterinaire(u"veterinaire");
const RecordKey kVillage(u"village");

// Stands for a missing breeder or farm; kNone stands for a missing herd or animal.
const QString kNotLinked = u"Non rattaché"_s;
const QString kNone = u"—"_s;
// Compared with the stored statut, so the accent and the capital matter: another spelling here
// would bring the present animals down to zero.
const QString kPresent = u"Présent"_s;

QString french(qsizetype n)
{
    return formatNumber(double(n), 0);
}

// A cell holding a stored value as it is: a number in its plain form, a
// text as written, nothing for an absent or empty member.
ReportCell stored(const Record &record, const RecordKey &key)
{
    // Tests that the member holds a number, not that it differs from zero, so a stored 0 gives a
    // numeric cell and not an empty one.
    if (record.number(key))
        return ReportCell::number(valueText(record, key));
    const QString text = valueText(record, key);
    return text.isEmpty() ? ReportCell() : ReportCell(text);
}

// Records of a list found by their `id` (the first of each id).
class ById
{
public:
    // Keeps a reference to the list, so the list must outlive this object and stay unchanged.
    // buildReport passes lists held by its sources; a temporary list would leave the reference
    // dangling.
    explicit ById(const RecordList &records)
        : m_records(records)
        , m_groups(records, u"id")
    { }

    const Record *find(const QString &id) const
    {
        // An empty id means that nothing is linked. Without this test it could match a record
        // whose own id is empty.
        if (id.isEmpty())
            return nullptr;
        const qsizetype at = m_groups.firstOf(id);
        // Points into the list, so the pointer is good only while the list is. Null covers both an
        // empty link and a link to a record that no longer exists.
        return at < 0 ? nullptr : &m_records.at(at);
    }

private:
    const RecordList &m_records;
    RecordGroups m_groups;
};

// Null comes from ById::find and gets the label for unlinked records. The space between the two
// names stays when one of them is empty.
QString breederName(const Record *breeder)
{
    if (!breeder)
        return kNotLinked;
    return breeder->text(kPrenom) + u' ' + breeder->text(kNom);
}

QString farmName(const Record *farm)
{
    return farm ? farm->text(kNom) : kNotLinked;
}

QString herdName(const Record *herd)
{
    return herd ? herd->text(kNom) : kNone;
}

// Shows the identifiant of the animal, not its code, which has its own column in the animals
// report.
QString animalName(const Record *animal)
{
    return animal ? animal->text(kIdentifiant) : kNone;
}

// Gives a text with its currency. Cells built from it are therefore not numeric, in the CSV rows
// as well, unlike amounts that go through stored.
QString amountFrench(const Record &record, const RecordKey &key)
{
    return formatNumber(numberOr0(record, key), 2) + u" FCFA"_s;
}

// For values already formatted for reading; the CSV of the general report uses generalNumber
// instead wherever the value is a number.
ReportRow general(const QString &label, const QString &value)
{
    return {ReportCell(label), ReportCell(value)};
}

ReportRow generalNumber(const QString &label, const QString &plain)
{
    return {ReportCell(label), ReportCell::number(plain)};
}

} // namespace

// The order must follow the enumerators of ReportKind, because reportEntry uses the kind as an
// index. The keys of an entry must name every register its report reads: ReportSources::read loads
// only registers named here, and errorFor looks only at those of the entry. The list is built on
// the first call and then shared.
const QList<ReportEntry> &reportEntries()
{
    static const QList<ReportEntry> entries = {
        {ReportKind::General, u"general"_s, u"Rapport général"_s, u"📊"_s, u"Rapport général VELDRA Élevage"_s,
         u"rapport-general-elevage"_s,
         {Keys::eleveurs, Keys::elevages, Keys::animaux, Keys::sante, Keys::production, Keys::stocks,
          Keys::finances}},
        {ReportKind::Breeders, u"eleveurs"_s, u"Éleveurs"_s, u"🧑🏾"_s, u"Rapport des éleveurs"_s,
         u"eleveurs-elevage"_s, {Keys::eleveurs}},
        {ReportKind::Farms, u"elevages"_s, u"Élevages"_s, u"🏡"_s, u"Rapport des élevages"_s, u"elevages-elevage"_s,
         {Keys::elevages, Keys::eleveurs, Keys::animaux}},
        {ReportKind::Animals, u"cheptel"_s, u"Cheptel"_s, u"🏷️"_s, u"Rapport du cheptel"_s, u"animaux-elevage"_s,
         {Keys::animaux, Keys::troupeaux}},
        {ReportKind::Health, u"sante"_s, u"Santé"_s, u"💉"_s, u"Rapport sanitaire"_s, u"sante-elevage"_s,
         {Keys::sante, Keys::animaux, Keys::troupeaux}},
        {ReportKind::Reproduction, u"reproduction"_s, u"Reproduction"_s, u"🐣"_s, u"Rapport de reproduction"_s,
         u"reproduction-elevage"_s, {Keys::reproduction, Keys::animaux}},
        {ReportKind::Weighings, u"pesees"_s, u"Pesées"_s, u"⚖️"_s, u"Rapport des pesées"_s, u"pesees-elevage"_s,
         {Keys::pesees, Keys::animaux}},
        {ReportKind::Production, u"production"_s, u"Production"_s, u"🥛"_s, u"Rapport de production"_s,
         u"production-elevage"_s, {Keys::production, Keys::eleveurs, Keys::elevages}},
        {ReportKind::Stocks, u"stocks"_s, u"Stocks"_s, u"📦"_s, u"Rapport des stocks"_s, u"stocks-elevage"_s,
         {Keys::stocks}},
        {ReportKind::Sales, u"ventes"_s, u"Ventes"_s, u"🛒"_s, u"Rapport des ventes"_s, u"ventes-elevage"_s,
         {Keys::ventes, Keys::encaissements}},
        {ReportKind::Purchases, u"achats"_s, u"Achats"_s, u"🧾"_s, u"Rapport des achats"_s, u"achats-elevage"_s,
         {Keys::achats}},
        {ReportKind::Finances, u"finances"_s, u"Finances"_s, u"💰"_s, u"Rapport financier"_s, u"finances-elevage"_s,
         {Keys::finances}},
    };
    return entries;
}

const ReportEntry &reportEntry(ReportKind kind)
{
    // No search and no check that the kind matches: an entry put in the wrong place would give
    // another report's title and keys.
    return reportEntries().at(qsizetype(kind));
}

// Compares the whole id, case included, and returns a copy of the entry; an unknown id gives
// nullopt.
std::optional<ReportEntry> reportEntryById(const QString &id)
{
    for (const ReportEntry &entry : reportEntries()) {
        if (entry.id == id)
            return entry;
    }
    return std::nullopt;
}

// The shell may be null; then every register and the structure name come from the store. The day
// is passed in and kept, so that everything computed later uses the same year.
ReportSources ReportSources::read(const RecordStore &store, const ShellState *shell, const QDate &today)
{
    ReportSources sources;
    sources.today = today;
    // Several reports share registers, animaux for instance, so the union of their keys makes each
    // one load a single time.
    QSet<QString> keys;
    for (const ReportEntry &entry : reportEntries())
        keys.unite(QSet<QString>(entry.keys.cbegin(), entry.keys.cend()));
    for (const QString &key : std::as_const(keys)) {
        // Registers held by the shell are taken from it and skip the store; the rest are read from
        // the store even when there is a shell.
        if (shell && ShellState::heldKeys().contains(key)) {
            // The list is inserted even when there is an error, so the reports can still be built
            // from what is there while errors keeps the reason.
            sources.lists.insert(key, shell->list(key));
            if (const QString error = shell->listError(key); !error.isEmpty())
                sources.errors.insert(key, error);
            continue;
        }
        const CollectionRead read = readCollectionChecked(store, key);
        // Same rule as for the shell: the records go in whether or not the read failed.
        sources.lists.insert(key, read.records);
        if (read.failed())
            sources.errors.insert(key, read.error);
    }
    sources.structureName = shell ? shell->profile().nom : StructureProfile::read(store).nom;
    return sources;
}

// Returns a reference into the sources, valid until their lists change. An unknown key gives a
// shared empty list, so callers can loop or take the size without a test.
const RecordList &ReportSources::list(const QString &key) const
{
    static const RecordList none;
    // constFind gives access to the held list itself; value() would return a temporary that could
    // not be returned by reference.
    const auto found = lists.constFind(key);
    return found == lists.cend() ? none : *found;
}

// Gives the first error in the order of the entry's keys, or an empty text when none of its
// registers failed. Errors in registers that the report does not use are ignored.
QString ReportSources::errorFor(const ReportEntry &entry) const
{
    for (const QString &key : entry.keys) {
        if (const QString error = errors.value(key); !error.isEmpty())
            return error;
    }
    return QString();
}

// Walks each register once and keeps totals both as French text and in plain form where the CSV
// needs it. The year comes from sources.today, as in buildReport, so the counts match the year in
// their labels.
ReportFigures ReportFigures::of(const ReportSources &sources)
{
    ReportFigures figures;
    const QString year = QString::number(sources.today.year());
    // The list keeps species in order of first appearance, and the hash gives each name its index
    // there. A hash alone would list them in arbitrary order. Animals Bovin, Ovin, Bovin give
    // (Bovin, 2), (Ovin, 1) and the text "Bovin : 2 · Ovin : 1".
    QList<std::pair<QString, qsizetype>> species;
    QHash<QString, qsizetype> speciesAt;
    for (const Record &animal : sources.list(Keys::animaux)) {
        // The breakdown counts the same animals as presentAnimals, so its numbers add up to that
        // total. A present animal without a species is counted under an empty name.
        if (animal.textEquals(kStatut, kPresent)) {
            ++figures.presentAnimals;
            const QString name = animal.text(kEspece);
            const auto at = speciesAt.constFind(name);
            if (at == speciesAt.cend()) {
                // The index is taken before the append, so it is the place the new pair is about
                // to get.
                speciesAt.insert(name, species.size());
                species.append({name, 1});
            } else {
                ++species[*at].second;
            }
        }
        // Dates are compared as text and must begin with the year: 2025-03-14 counts when today is
        // in 2025. An empty date does not count. The status plays no part, so an animal born and
        // dead in the same year is in both counts.
        if (animal.textEquals(kOrigine, u"Né sur place") && animal.text(kDateNaissance).startsWith(year))
            ++figures.birthsOfYear;
        if (animal.textEquals(kStatut, u"Mort") && animal.text(kDateSortie).startsWith(year))
            ++figures.deathsOfYear;
    }
    QStringList parts;
    for (const auto &[name, count] : std::as_const(species))
        parts.append(name + u" : "_s + french(count));
    figures.speciesBreakdown = parts.isEmpty() ? u"aucun"_s : parts.join(u" · "_s);

    Decimal surface;
    for (const Record &farm : sources.list(Keys::elevages)) {
        const std::optional<Decimal> value = Decimal::fromRecord(farm, kSuperficie);
        // A farm whose surface is not a readable decimal, or whose addition gives no result,
        // leaves the sum as it was; the other farms still count.
        if (const std::optional<Decimal> sum = value ? surface.plus(*value) : std::nullopt)
            surface = *sum;
    }
    // The same sum in two forms: rounded French text for reading, plain text for the CSV.
    figures.totalSurface = surface.toFrench(2);
    figures.totalSurfacePlain = QString::fromLatin1(surface.jsonText());

    const ProductionTotals production = productionTotals(sources.list(Keys::production));
    figures.productionQuantities = production.quantitiesText();
    figures.productionValue = production.estimatedValueText();
    figures.productionValuePlain = QString::fromLatin1(production.estimatedValue.jsonText());

    // Products are counted by distinct name, alerts by line: two lines of Foin and one of Sel give
    // 2 products, but up to 3 articles at the threshold.
    QSet<QString> products;
    for (const Record &article : sources.list(Keys::stocks)) {
        products.insert(article.text(kProduit));
        if (StockRegister::isAtThreshold(article))
            ++figures.articlesAtThreshold;
    }
    figures.productsInStock = products.size();

    // The three amounts stay numbers here; each user formats them, with amountText for reading or
    // numberText for the CSV.
    const FinanceTotals totals = financeTotals(sources.list(Keys::finances));
    figures.receipts = totals.receipts;
    figures.expenses = totals.expenses;
    figures.balance = totals.balance;
    return figures;
}

// Builds one sentence from the size of a register or from the figures, without walking any
// records, so it can be asked for every kind at little cost.
QString reportDescription(ReportKind kind, const ReportSources &sources, const ReportFigures &figures)
{
    const auto count = [&](const QString &key) -> QString { return french(sources.list(key).size()); };
    switch (kind) {
    case ReportKind::General:
        return u"Synthèse des principaux indicateurs de l’élevage."_s;
    case ReportKind::Breeders:
        return count(Keys::eleveurs) + u" fiche(s) enregistrée(s)."_s;
    case ReportKind::Farms:
        return count(Keys::elevages) + u" élevage(s), "_s + figures.totalSurface + u" ha."_s;
    case ReportKind::Animals:
        // Two different counts: the animals present, then all the records of the register,
        // including those that have left or died.
        return french(figures.presentAnimals) + u" animal(aux) présent(s) sur "_s + count(Keys::animaux)
            + u" fiche(s)."_s;
    case ReportKind::Health:
        return count(Keys::sante) + u" intervention(s) sanitaire(s)."_s;
    case ReportKind::Reproduction:
        return count(Keys::reproduction) + u" événement(s) de reproduction."_s;
    case ReportKind::Weighings:
        return count(Keys::pesees) + u" pesée(s) enregistrée(s)."_s;
    case ReportKind::Production:
        return count(Keys::production) + u" relevé(s) de production."_s;
    case ReportKind::Stocks:
        return count(Keys::stocks) + u" ligne(s), "_s + french(figures.articlesAtThreshold) + u" alerte(s)."_s;
    case ReportKind::Sales:
        return count(Keys::ventes) + u" vente(s)."_s;
    case ReportKind::Purchases:
        return count(Keys::achats) + u" achat(s)."_s;
    case ReportKind::Finances:
        return u"Solde : "_s + FinanceTotals::amountText(figures.balance) + u"."_s;
    }
    // Reached only by a value outside the enumerators. Leaving out a default lets compilers that
    // check switches warn when a new kind has no sentence.
    return QString();
}

// Fills the table and the CSV of one report. Each row must have its cells in the order of the
// headers, since nothing but position ties them together. The general report sets its own CSV and
// returns; the others share the end of the method. Rows keep the order of the register, with no
// sorting or filtering.
BuiltReport buildReport(ReportKind kind, const ReportSources &sources, const ReportFigures &figures)
{
    const ReportEntry &entry = reportEntry(kind);
    BuiltReport built;
    ReportTable &table = built.table;
    table.title = entry.pdfTitle;
    table.subtitle = sources.structureName;
    const auto total = [&](const QString &label, const QString &key) -> QString {
        return label + french(sources.list(key).size());
    };
    // A reference, so what the cases append goes straight into the table that is returned.
    QList<ReportRow> &rows = table.rows;

    switch (kind) {
    case ReportKind::General: {
        // Same source as in ReportFigures::of, so the births and deaths stand under the year for
        // which they were counted.
        const QString year = QString::number(sources.today.year());
        table.summary = {u"Structure : "_s + sources.structureName};
        table.headers = {u"Indicateur"_s, u"Valeur"_s};
        const QString breeders = french(sources.list(Keys::eleveurs).size());
        const QString farms = french(sources.list(Keys::elevages).size());
        // Values are formatted for reading, with units inside the text, hence general and not
        // generalNumber.
        rows = {general(u"Éleveurs"_s, breeders),
                general(u"Élevages"_s, farms),
                general(u"Surface pastorale déclarée"_s, figures.totalSurface + u" ha"_s),
                general(u"Cheptel présent"_s, french(figures.presentAnimals)),
                general(u"Répartition par espèce"_s, figures.speciesBreakdown),
                general(u"Naissances "_s + year, french(figures.birthsOfYear)),
                general(u"Mortalités "_s + year, french(figures.deathsOfYear)),
                general(u"Interventions sanitaires"_s, french(sources.list(Keys::sante).size())),
                general(u"Production enregistrée"_s, figures.productionQuantities),
                general(u"Valeur estimée de la production"_s, figures.productionValue),
                general(u"Produits en stock"_s, french(figures.productsInStock)),
                general(u"Recettes"_s, FinanceTotals::amountText(figures.receipts)),
                general(u"Dépenses"_s, FinanceTotals::amountText(figures.expenses)),
                general(u"Solde"_s, FinanceTotals::amountText(figures.balance))};
        built.csvHeaders = table.headers;
        // Shorter than the table: health interventions, production quantities and products in
        // stock are left out. Numbers are plain and the unit moves into the label, as in "Surface
        // (ha)", so that a spreadsheet can compute with them. The species breakdown remains text.
        built.csvRows = {
            generalNumber(u"Éleveurs"_s, QString::number(sources.list(Keys::eleveurs).size())),
            generalNumber(u"Élevages"_s, QString::number(sources.list(Keys::elevages).size())),
            generalNumber(u"Surface (ha)"_s, figures.totalSurfacePlain),
            generalNumber(u"Cheptel présent"_s, QString::number(figures.presentAnimals)),
            general(u"Répartition par espèce"_s, figures.speciesBreakdown),
            generalNumber(u"Naissances "_s + year, QString::number(figures.birthsOfYear)),
            generalNumber(u"Mortalités "_s + year, QString::number(figures.deathsOfYear)),
            generalNumber(u"Valeur production (FCFA)"_s, figures.productionValuePlain),
            generalNumber(u"Recettes (FCFA)"_s, numberText(figures.receipts)),
            generalNumber(u"Dépenses (FCFA)"_s, numberText(figures.expenses)),
            generalNumber(u"Solde (FCFA)"_s, numberText(figures.balance)),
        };
        // Leaves before the shared end, which would replace these plain rows with the formatted
        // ones of the table.
        return built;
    }
    case ReportKind::Breeders:
        table.summary = {total(u"Total : "_s, Keys::eleveurs)};
        table.headers = {u"Code"_s,    u"Nom"_s,     u"Téléphone"_s,         u"Région"_s,
                         u"Commune"_s, u"Village"_s, u"Espèce principale"_s, u"Statut"_s};
        // The name is joined in the same way as in breederName, so a breeder reads alike in the
        // farm and production reports.
        for (const Record &r : sources.list(Keys::eleveurs))
            rows.append({stored(r, kCode), ReportCell(r.text(kPrenom) + u' ' + r.text(kNom)),
                         stored(r, kTelephone), stored(r, kRegion), stored(r, kCommune),
                         stored(r, kVillage), stored(r, kEspecePrincipale), stored(r, kStatut)});
        break;
    case ReportKind::Farms: {
        table.summary = {total(u"Total : "_s, Keys::elevages), u"Surface : "_s + figures.totalSurface + u" ha"_s};
        table.headers = {u"Code"_s,         u"Élevage"_s,      u"Éleveur"_s,     u"Type / système"_s,
                         u"Localisation"_s, u"Surface (ha)"_s, u"Orientation"_s, u"Cheptel"_s};
        const ById breeders(sources.list(Keys::eleveurs));
        // Counts the present animals by farm in one walk, instead of walking all animals for each
        // farm: 200 farms and 5000 animals take about 5200 steps, not a million.
        QHash<QString, qsizetype> present;
        for (const Record &animal : sources.list(Keys::animaux)) {
            // Animals without a farm gather under the empty text, which a farm that has an id does
            // not look up.
            if (animal.textEquals(kStatut, kPresent))
                ++present[animal.text(kElevageId)];
        }
        for (const Record &r : sources.list(Keys::elevages)) {
            const QString commune = r.text(kCommune);
            // value() gives 0 for a farm absent from the hash, so a farm without animals shows 0
            // and not an empty cell. The location is the commune, or the region when there is no
            // commune.
            rows.append({stored(r, kCode), stored(r, kNom),
                         ReportCell(breederName(breeders.find(r.text(kEleveurId)))),
                         ReportCell(r.text(kType) + u" · "_s + r.text(kSysteme)),
                         ReportCell(commune.isEmpty() ? r.text(kRegion) : commune), stored(r, kSuperficie),
                         stored(r, kOrientation),
                         ReportCell::number(QString::number(present.value(r.text(kId))))});
        }
        break;
    }
    case ReportKind::Animals: {
        table.summary = {u"Présents : "_s + french(figures.presentAnimals),
                         u"Par espèce : "_s + figures.speciesBreakdown};
        table.headers = {u"Code"_s, u"Identifiant"_s, u"Espèce / race"_s, u"Sexe"_s,  u"Naissance"_s,
                         u"Mère"_s, u"Père"_s,        u"Troupeau"_s,      u"Statut"_s};
        // The list serves twice, for the rows and for finding parents, since mothers and fathers
        // are records of the same register. It is indexed whole, so a parent that has died or left
        // is still found by its id.
        const RecordList &animals = sources.list(Keys::animaux);
        const ById byId(animals);
        const ById herds(sources.list(Keys::troupeaux));
        for (const Record &r : animals) {
            // Without a breed the separator goes too: the cell reads "Ovin", not "Ovin · ".
            const QString race = r.text(kRace);
            rows.append({stored(r, kCode), stored(r, kIdentifiant),
                         ReportCell(r.text(kEspece) + (race.isEmpty() ? QString() : u" · "_s + race)),
                         stored(r, kSexe), stored(r, kDateNaissance),
                         ReportCell(animalName(byId.find(r.text(kMereId)))),
                         ReportCell(animalName(byId.find(r.text(kPereId)))),
                         ReportCell(herdName(herds.find(r.text(kTroupeauId)))), stored(r, kStatut)});
        }
        break;
    }
    case ReportKind::Health: {
        table.summary = {total(u"Interventions : "_s, Keys::sante)};
        table.headers = {u"Code"_s,    u"Date"_s,        u"Type"_s,   u"Cible"_s, u"Motif"_s,
                         u"Produit"_s, u"Vétérinaire"_s, u"Rappel"_s, u"Coût"_s};
        const ById animals(sources.list(Keys::animaux));
        const ById herds(sources.list(Keys::troupeaux));
        for (const Record &r : sources.list(Keys::sante)) {
            // An intervention aims at one animal or at a herd. Every cible other than "Animal" is
            // shown as a herd with its number of animals, such as "Nord (12)"; a herd that cannot
            // be found gives "— (12)".
            const QString target
                = r.textEquals(kCible, u"Animal")
                ? animalName(animals.find(r.text(kAnimalId)))
                : herdName(herds.find(r.text(kTroupeauId))) + u" ("_s + valueText(r, kNbAnimaux) + u')';
            rows.append({stored(r, kCode), stored(r, kDate), stored(r, kType), ReportCell(target),
                         stored(r, kMotif), stored(r, kProduit), stored(r, kVeterinaire),
                         stored(r, kProchainRappel), stored(r, kCout)});
        }
        break;
    }
    case ReportKind::Reproduction: {
        table.summary = {total(u"Événements : "_s, Keys::reproduction)};
        table.headers = {u"Code"_s,       u"Femelle"_s,         u"Reproducteur"_s, u"Saillie"_s,
                         u"Diagnostic"_s, u"Mise bas prévue"_s, u"Issue"_s,        u"Vivants / nés"_s};
        const ById animals(sources.list(Keys::animaux));
        for (const Record &r : sources.list(Keys::reproduction)) {
            // Three cases: no maleId shows the method instead of a male, a known id shows the
            // identifiant, and an id that matches no animal shows the dash.
            const QString male = r.text(kMaleId);
            const Record *sire = animals.find(male);
            // The last cell joins live and total births as text, for example "3/4"; when neither
            // is recorded only the slash remains.
            rows.append({stored(r, kCode), ReportCell(animalName(animals.find(r.text(kFemelleId)))),
                         ReportCell(male.isEmpty() ? r.text(kMethode) : animalName(sire)),
                         stored(r, kDateSaillie), stored(r, kDiagnostic), stored(r, kDateMiseBasPrevue),
                         stored(r, kIssue),
                         ReportCell(valueText(r, kNbVivants) + u'/' + valueText(r, kNbNes))});
        }
        break;
    }
    case ReportKind::Weighings: {
        table.summary = {total(u"Pesées : "_s, Keys::pesees)};
        table.headers = {u"Code"_s,       u"Animal"_s,  u"Date"_s,
                         u"Poids (kg)"_s, u"Méthode"_s, u"État corporel"_s};
        // Indexed once before the loop, so each weighing finds its animal without walking the
        // register again.
        const ById animals(sources.list(Keys::animaux));
        for (const Record &r : sources.list(Keys::pesees))
            rows.append({stored(r, kCode), ReportCell(animalName(animals.find(r.text(kAnimalId)))),
                         stored(r, kDate), stored(r, kPoids), stored(r, kMethode), stored(r, kNoteEtat)});
        break;
    }
    case ReportKind::Production: {
        // Both texts come from the totals over the whole register, which is also what the rows
        // list.
        table.summary = {u"Quantités : "_s + figures.productionQuantities,
                         u"Valeur estimée : "_s + figures.productionValue};
        table.headers = {u"Code"_s, u"Produit"_s,  u"Éleveur"_s, u"Élevage"_s,
                         u"Date"_s, u"Quantité"_s, u"Unité"_s,   u"Prix unitaire"_s};
        // Breeder and farm are looked up separately, each from the record's own link, so a record
        // can show one and miss the other.
        const ById breeders(sources.list(Keys::eleveurs));
        const ById farms(sources.list(Keys::elevages));
        // The quantity remains a stored value with its unit in a separate column, while the unit
        // price becomes a text with its currency.
        for (const Record &r : sources.list(Keys::production))
            rows.append({stored(r, kCode), stored(r, kProduit),
                         ReportCell(breederName(breeders.find(r.text(kEleveurId)))),
                         ReportCell(farmName(farms.find(r.text(kElevageId)))), stored(r, kDateProduction),
                         stored(r, kQuantite), stored(r, kUnite), ReportCell(amountFrench(r, kPrixUnitaire))});
        break;
    }
    case ReportKind::Stocks:
        // The alert count is the one used in reportDescription, so the card and the table agree.
        table.summary = {total(u"Lignes : "_s, Keys::stocks), u"Alertes : "_s + french(figures.articlesAtThreshold)};
        table.headers = {u"Code"_s,  u"Produit"_s,      u"Catégorie"_s, u"Quantité"_s,
                         u"Unité"_s, u"Emplacement"_s, u"Seuil"_s};
        // The threshold is shown as stored. Which lines count as alerts is decided by
        // StockRegister::isAtThreshold during the figures, not here.
        for (const Record &r : sources.list(Keys::stocks))
            rows.append({stored(r, kCode), stored(r, kProduit), stored(r, kCategorie), stored(r, kQuantite),
                         stored(r, kUnite), stored(r, kEmplacement), stored(r, kSeuilAlerte)});
        break;
    case ReportKind::Sales: {
        table.summary = {total(u"Ventes : "_s, Keys::ventes)};
        table.headers = {u"Facture"_s,  u"Date"_s,  u"Client"_s, u"Objet"_s,
                         u"Quantité"_s, u"Total TTC (FCFA)"_s, u"Encaissé (FCFA)"_s};
        // Paid amounts: the valid payments summed by sale, in one walk.
        QHash<QString, qint64> paid;
        for (const Record &payment : sources.list(Keys::encaissements)) {
            // A payment whose venteId is not a text, or that FinanceProtection does not accept, is
            // left out. The first payment of a sale starts from 0, as operator[] creates the
            // entry: 10000 then 5000 give 15000.
            if (payment.isText(kVenteId) && FinanceProtection::isValidPayment(payment))
                paid[payment.text(kVenteId)] += qint64(payment.number(kMontant).value_or(0));
        }
        // The total is the stored one, not recomputed from quantity and price. A sale without a
        // valid payment shows 0 as paid. Quantity and unit share one text cell here, unlike in the
        // production report.
        for (const Record &r : sources.list(Keys::ventes))
            rows.append({stored(r, kCode), stored(r, kDate), stored(r, kClient), stored(r, kProduit),
                         ReportCell(valueText(r, kQuantite) + u' ' + valueText(r, kUnite)), stored(r, kTotal),
                         ReportCell::number(QString::number(paid.value(r.text(kId))))});
        break;
    }
    case ReportKind::Purchases:
        table.summary = {total(u"Achats : "_s, Keys::achats)};
        table.headers = {u"Code"_s,  u"Date"_s,           u"Fournisseur"_s, u"Nature"_s,
                         u"Objet"_s, u"Montant (FCFA)"_s, u"Écriture"_s};
        // The last column shows the financeCode kept in the purchase itself. The finance register
        // is not read, which is why this entry names achats alone.
        for (const Record &r : sources.list(Keys::achats))
            rows.append({stored(r, kCode), stored(r, kDate), stored(r, kFournisseur), stored(r, kNature),
                         stored(r, kLibelle), stored(r, kMontant), stored(r, kFinanceCode)});
        break;
    case ReportKind::Finances:
        // The summary uses amounts computed by financeTotals, not a sum of the rows below, so a
        // change to the rows does not alter it.
        table.summary = {u"Recettes : "_s + FinanceTotals::amountText(figures.receipts),
                         u"Dépenses : "_s + FinanceTotals::amountText(figures.expenses),
                         u"Solde : "_s + FinanceTotals::amountText(figures.balance)};
        table.headers = {u"Code"_s,      u"Date"_s,    u"Type"_s,      u"Libellé"_s,
                         u"Catégorie"_s, u"Montant"_s, u"Paiement"_s};
        // The amount takes no sign from the type of the operation; the Type column is what tells
        // them apart.
        for (const Record &r : sources.list(Keys::finances))
            rows.append({stored(r, kCode), stored(r, kDateOperation), stored(r, kType), stored(r, kLibelle),
                         stored(r, kCategorie), ReportCell(amountFrench(r, kMontant)),
                         stored(r, kModePaiement)});
        break;
    }
    // Every report except the general one exports the same headers and cells as its table. This
    // must stay after the switch, once the rows are complete. The copies are cheap because Qt
    // lists share their data until one is changed.
    built.csvHeaders = table.headers;
    built.csvRows = rows;
    return built;
}

} // namespace veldra
