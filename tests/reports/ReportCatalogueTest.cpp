/*
 * Checks the report catalogue, from the list of reports to the cells of their PDF tables and CSV
 * rows. One sample, built by sources(), feeds the tests on figures and tables: ReportFigures::of
 * computes shared totals from it, then buildReport turns sources and figures into rows. The
 * expected texts are worked out by hand from that sample, so changing a record there can alter
 * results in several tests. The last test reads from a store instead, to see how a failed read
 * affects only the reports that need it.
 */
#include "core/Keys.h"
#include "core/MemoryStore.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportCsv.h"

#include <gtest/gtest.h>

#include <QJsonArray>

using namespace Qt::StringLiterals;
using namespace veldra;

namespace {

// A member left out of the braces is really absent from the record. The tests count on this to
// tell a missing value from a zero or a wrong one.
Record make(std::initializer_list<std::pair<QString, QJsonValue>> members)
{
    return Record(members);
}

// Keeps the text of each cell and drops its kind, so a comparison through this helper cannot tell
// a number from a text that looks the same.
QStringList texts(const ReportRow &row)
{
    QStringList out;
    for (const ReportCell &cell : row)
        out.append(cell.text);
    return out;
}

// A small cooperative: two breeders (one farm without a breeder), animals of
// two species, a herd-wide intervention, a sale paid in two payments (one
// of them invalid), a purchase, and the finances.
ReportSources sources()
{
    ReportSources s;
    // A fixed day, never the real one. Its year decides which births and deaths count as those of
    // the year.
    s.today = QDate(2026, 12, 18);
    s.structureName = u"Coopérative de Dakoro"_s;
    // The second breeder has no status, region or village, which gives a row with blank cells.
    s.lists[Keys::eleveurs] = {make({{u"id"_s, u"b1"_s}, {u"code"_s, u"ELV-0001"_s}, {u"prenom"_s, u"Awa"_s},
                                     {u"nom"_s, u"Diallo"_s}, {u"statut"_s, u"Actif"_s}}),
                               make({{u"id"_s, u"b2"_s}, {u"code"_s, u"ELV-0002"_s}, {u"prenom"_s, u"Issa"_s},
                                     {u"nom"_s, u"Moussa"_s}, {u"telephone"_s, u"+227 90"_s}})};
    // The second farm names breeder b9, who does not exist, and the third names none. Areas are
    // 12.5, a word and 0.25: the word adds nothing to the total, 12.75, but is still shown as
    // written in the farm's own row.
    s.lists[Keys::elevages]
        = {make({{u"id"_s, u"f1"_s}, {u"code"_s, u"ELG-0001"_s}, {u"nom"_s, u"Ferme Awa"_s}, {u"eleveurId"_s, u"b1"_s},
                 {u"type"_s, u"Ferme"_s}, {u"systeme"_s, u"Sédentaire"_s}, {u"commune"_s, u"Dakoro"_s},
                 {u"superficie"_s, 12.5}}),
           make({{u"id"_s, u"f2"_s}, {u"code"_s, u"ELG-0002"_s}, {u"nom"_s, u"Campement"_s}, {u"eleveurId"_s, u"b9"_s},
                 {u"region"_s, u"Maradi"_s}, {u"superficie"_s, u"beaucoup"_s}}),
           make({{u"id"_s, u"f3"_s}, {u"code"_s, u"ELG-0003"_s}, {u"nom"_s, u"Enclos"_s}, {u"superficie"_s, 0.25}})};
    s.lists[Keys::troupeaux] = {make({{u"id"_s, u"h1"_s}, {u"nom"_s, u"Laitières"_s}})};
    // Three animals are present: a1, a2 and a3. Only a1 was born in 2026 (a2 in 2025) and only a4
    // died in 2026 (a5 in 2025), so each yearly figure is 1, and counting without looking at the
    // year would give 2.
    s.lists[Keys::animaux] = {
        make({{u"id"_s, u"a1"_s}, {u"code"_s, u"ANI-0001"_s}, {u"identifiant"_s, u"NE-1"_s}, {u"espece"_s, u"Ovin"_s},
              {u"statut"_s, u"Présent"_s}, {u"elevageId"_s, u"f1"_s}, {u"origine"_s, u"Né sur place"_s},
              {u"dateNaissance"_s, u"2026-03-01"_s}, {u"mereId"_s, u"a2"_s}, {u"troupeauId"_s, u"h1"_s}}),
        make({{u"id"_s, u"a2"_s}, {u"code"_s, u"ANI-0002"_s}, {u"identifiant"_s, u"NE-2"_s}, {u"espece"_s, u"Bovin"_s},
              {u"race"_s, u"Azawak"_s}, {u"statut"_s, u"Présent"_s}, {u"elevageId"_s, u"f1"_s},
              {u"origine"_s, u"Né sur place"_s}, {u"dateNaissance"_s, u"2025-05-01"_s}}),
        make({{u"id"_s, u"a3"_s}, {u"code"_s, u"ANI-0003"_s}, {u"identifiant"_s, u"NE-3"_s}, {u"espece"_s, u"Ovin"_s},
              {u"statut"_s, u"Présent"_s}, {u"elevageId"_s, u"f2"_s}}),
        make({{u"id"_s, u"a4"_s}, {u"code"_s, u"ANI-0004"_s}, {u"identifiant"_s, u"NE-4"_s}, {u"espece"_s, u"Caprin"_s},
              {u"statut"_s, u"Mort"_s}, {u"dateSortie"_s, u"2026-02-10"_s}, {u"elevageId"_s, u"f1"_s}}),
        make({{u"id"_s, u"a5"_s}, {u"code"_s, u"ANI-0005"_s}, {u"identifiant"_s, u"NE-5"_s}, {u"espece"_s, u"Caprin"_s},
              {u"statut"_s, u"Mort"_s}, {u"dateSortie"_s, u"2025-02-10"_s}}),
    };
    // The first intervention targets a herd and carries its own head count, 12, although only one
    // animal here belongs to that herd. The second targets an animal that does not exist.
    s.lists[Keys::sante]
        = {make({{u"id"_s, u"s1"_s}, {u"code"_s, u"SAN-0001"_s}, {u"cible"_s, u"Troupeau"_s}, {u"troupeauId"_s, u"h1"_s},
                 {u"nbAnimaux"_s, 12}, {u"cout"_s, 2500}}),
           make({{u"id"_s, u"s2"_s}, {u"code"_s, u"SAN-0002"_s}, {u"cible"_s, u"Animal"_s}, {u"animalId"_s, u"zz"_s}})};
    // The first has a method and no male; the second has a male that cannot be found and no
    // method. The table shows the method for one and a dash for the other.
    s.lists[Keys::reproduction]
        = {make({{u"id"_s, u"r1"_s}, {u"code"_s, u"REP-0001"_s}, {u"femelleId"_s, u"a2"_s}, {u"methode"_s, u"Insémination"_s},
                 {u"nbVivants"_s, 1}, {u"nbNes"_s, 2}}),
           make({{u"id"_s, u"r2"_s}, {u"code"_s, u"REP-0002"_s}, {u"femelleId"_s, u"a2"_s}, {u"maleId"_s, u"gone"_s}})};
    s.lists[Keys::pesees] = {make({{u"id"_s, u"p1"_s}, {u"code"_s, u"PES-0001"_s}, {u"animalId"_s, u"a1"_s}, {u"poids"_s, 31.5}})};
    // Worth 10.5 × 400 = 4,200 and 20 × 2,500 = 50,000, so 54,200 in all. The units differ, so the
    // quantities cannot be added into one number.
    s.lists[Keys::production]
        = {make({{u"id"_s, u"d1"_s}, {u"code"_s, u"PRD-0001"_s}, {u"produit"_s, u"Lait"_s}, {u"eleveurId"_s, u"b1"_s},
                 {u"elevageId"_s, u"f1"_s}, {u"quantite"_s, 10.5}, {u"unite"_s, u"litres"_s}, {u"prixUnitaire"_s, 400}}),
           make({{u"id"_s, u"d2"_s}, {u"code"_s, u"PRD-0002"_s}, {u"produit"_s, u"Viande"_s}, {u"quantite"_s, 20},
                 {u"unite"_s, u"kg"_s}, {u"prixUnitaire"_s, 2500}})};
    // The same product stands on two lines, one below its threshold and one above, and a third
    // line is at zero with no threshold. These three lines make one alert.
    s.lists[Keys::stocks]
        = {make({{u"id"_s, u"k1"_s}, {u"code"_s, u"STK-0001"_s}, {u"produit"_s, u"Foin"_s}, {u"quantite"_s, 5},
                 {u"seuilAlerte"_s, 10}}),
           make({{u"id"_s, u"k2"_s}, {u"code"_s, u"STK-0002"_s}, {u"produit"_s, u"Foin"_s}, {u"quantite"_s, 50},
                 {u"seuilAlerte"_s, 10}}),
           make({{u"id"_s, u"k3"_s}, {u"code"_s, u"STK-0003"_s}, {u"produit"_s, u"Son"_s}, {u"quantite"_s, 0}})};
    s.lists[Keys::ventes] = {make({{u"id"_s, u"v1"_s}, {u"code"_s, u"VTE-0001"_s}, {u"date"_s, u"2026-12-01"_s},
                                   {u"client"_s, u"=SOMME(A1)"_s}, {u"produit"_s, u"Ovin sur pied"_s}, {u"quantite"_s, 2},
                                   {u"unite"_s, u"tête(s)"_s}, {u"total"_s, 90000}})};
    // The third payment has no finance entry and is left out: the sale counts 30,000 + 20,000 =
    // 50,000 as paid, not 55,000.
    s.lists[Keys::encaissements]
        = {make({{u"id"_s, u"e1"_s}, {u"venteId"_s, u"v1"_s}, {u"financeId"_s, u"x1"_s}, {u"montant"_s, 30000}}),
           make({{u"id"_s, u"e2"_s}, {u"venteId"_s, u"v1"_s}, {u"financeId"_s, u"x2"_s}, {u"montant"_s, 20000}}),
           make({{u"id"_s, u"e3"_s}, {u"venteId"_s, u"v1"_s}, {u"montant"_s, 5000}})};
    s.lists[Keys::achats] = {make({{u"id"_s, u"c1"_s}, {u"code"_s, u"ACH-0001"_s}, {u"fournisseur"_s, u"Sahel Aliments"_s},
                                   {u"montant"_s, 15000}, {u"financeCode"_s, u"FIN-0004"_s}})};
    // The balance is 30,000 + 20,000 − 15,000.5 = 34,999.5. The half shows whether decimals
    // survive both the French and the plain format.
    s.lists[Keys::finances]
        = {make({{u"id"_s, u"x1"_s}, {u"code"_s, u"FIN-0001"_s}, {u"type"_s, u"Recette"_s}, {u"montant"_s, 30000}}),
           make({{u"id"_s, u"x2"_s}, {u"code"_s, u"FIN-0002"_s}, {u"type"_s, u"Recette"_s}, {u"montant"_s, 20000}}),
           make({{u"id"_s, u"x4"_s}, {u"code"_s, u"FIN-0004"_s}, {u"type"_s, u"Dépense"_s}, {u"montant"_s, 15000.5}})};
    return s;
}

} // namespace

TEST(ReportCatalogue, ListsTheTwelveReportsInCardOrderWithTheirFiles)
{
    const QList<ReportEntry> &entries = reportEntries();
    // Fatal, because the fixed indexes below would otherwise run past the end of a shorter list.
    ASSERT_EQ(entries.size(), 12);
    EXPECT_EQ(entries.at(0).pdfTitle, u"Rapport général VELDRA Élevage"_s);
    EXPECT_EQ(entries.at(3).pdfFileName(), u"animaux-elevage.pdf"_s);
    EXPECT_EQ(entries.at(11).csvFileName(), u"finances-elevage.csv"_s);
    // An entry's position must equal the numeric value of its kind. A report added in the middle
    // has to be placed at the same point in the enum and in the list.
    for (int i = 0; i < entries.size(); ++i)
        EXPECT_EQ(int(entries.at(i).kind), i);
    EXPECT_EQ(reportEntryById(u"pesees"_s)->cardTitle, u"Pesées"_s);
    // An unknown id gives an empty result that tests as false, not a default report.
    EXPECT_FALSE(reportEntryById(u"inconnu"_s));
}

TEST(ReportCatalogue, SharedFiguresAndDescriptions)
{
    const ReportSources s = sources();
    const ReportFigures f = ReportFigures::of(s);
    EXPECT_EQ(f.presentAnimals, 3);
    // Covers only the animals present: both Caprin animals are dead, so the species does not
    // appear.
    EXPECT_EQ(f.speciesBreakdown, u"Ovin : 2 · Bovin : 1"_s);
    EXPECT_EQ(f.birthsOfYear, 1);
    EXPECT_EQ(f.deathsOfYear, 1);
    // Written the French way with a decimal comma; the CSV gives the same total as 12.75.
    EXPECT_EQ(f.totalSurface, u"12,75"_s);
    EXPECT_EQ(f.productsInStock, 2);
    EXPECT_EQ(f.articlesAtThreshold, 1);
    const struct
    {
        ReportKind kind;
        QString description;
    } cases[] = {
        {ReportKind::Breeders, u"2 fiche(s) enregistrée(s)."_s},
        {ReportKind::Farms, u"3 élevage(s), 12,75 ha."_s},
        {ReportKind::Animals, u"3 animal(aux) présent(s) sur 5 fiche(s)."_s},
        {ReportKind::Stocks, u"3 ligne(s), 1 alerte(s)."_s},
        {ReportKind::Finances, u"Solde : 34\u202f999,5 FCFA."_s},
    };
    // Large amounts use the narrow no-break space U+202F between thousands. The escape takes
    // exactly four hexadecimal digits, so the 999 after it in the source remains text.
    for (const auto &c : cases)
        EXPECT_EQ(reportDescription(c.kind, s, f), c.description) << int(c.kind);
    // Only the date is set, so each register is missing. The breakdown then reads "aucun" instead
    // of being blank.
    ReportSources none;
    none.today = s.today;
    EXPECT_EQ(ReportFigures::of(none).speciesBreakdown, u"aucun"_s);
}

TEST(ReportCatalogue, TheGeneralReportHasFourteenPdfRowsAndElevenCsvRows)
{
    const ReportSources s = sources();
    const BuiltReport report = buildReport(ReportKind::General, s, ReportFigures::of(s));
    EXPECT_EQ(report.table.subtitle, u"Coopérative de Dakoro"_s);
    EXPECT_EQ(report.table.summary, QStringList{u"Structure : Coopérative de Dakoro"_s});
    // The two forms of the general report have different rows, so an index in one does not match
    // the same index in the other. Both sizes are checked fatally before rows are picked by
    // position.
    ASSERT_EQ(report.table.rows.size(), 14);
    ASSERT_EQ(report.csvRows.size(), 11);
    EXPECT_EQ(texts(report.table.rows.at(2)), (QStringList{u"Surface pastorale déclarée"_s, u"12,75 ha"_s}));
    EXPECT_EQ(texts(report.table.rows.at(5)), (QStringList{u"Naissances 2026"_s, u"1"_s}));
    // Quantities are totalled by unit and listed side by side, as litres and kilograms have no
    // common sum.
    EXPECT_EQ(texts(report.table.rows.at(8)), (QStringList{u"Production enregistrée"_s,
                                                           u"10,5 litres · 20 kg"_s}));
    EXPECT_EQ(texts(report.table.rows.at(13)), (QStringList{u"Solde"_s, u"34\u202f999,5 FCFA"_s}));
    // Plain numbers in the CSV, never guarded even when negative.
    EXPECT_EQ(texts(report.csvRows.at(2)), (QStringList{u"Surface (ha)"_s, u"12.75"_s}));
    // The sum of 10.5 × 400 and 20 × 2,500, without currency or thousands separator, so that a
    // spreadsheet can read it as a number.
    EXPECT_EQ(texts(report.csvRows.at(7)), (QStringList{u"Valeur production (FCFA)"_s, u"54200"_s}));
    EXPECT_EQ(texts(report.csvRows.at(10)), (QStringList{u"Solde (FCFA)"_s, u"34999.5"_s}));
    // The kind has to be checked apart, since texts() drops it. It is what exempts a negative
    // balance from the guard put before texts that look like formulas.
    EXPECT_EQ(report.csvRows.at(10).at(1).kind, ReportCell::Kind::Number);
}

TEST(ReportCatalogue, TablesNameTheLinkedRecordsOrSayTheyAreMissing)
{
    const ReportSources s = sources();
    const ReportFigures f = ReportFigures::of(s);
    // Each case picks the row where a link is present, broken or missing. Broken and missing links
    // to a breeder or farm read "Non rattaché", while other links use a dash. The farm count
    // covers present animals only: f1 has three on file, one of them dead, and shows 2.
    const struct
    {
        ReportKind kind;
        int row;
        // An empty pair of braces stands for a blank cell, expected where the record lacks that
        // member.
        QStringList cells;
    } cases[] = {
        {ReportKind::Breeders, 1, {u"ELV-0002"_s, u"Issa Moussa"_s, u"+227 90"_s, {}, {}, {}, {}, {}}},
        {ReportKind::Farms, 0,
         {u"ELG-0001"_s, u"Ferme Awa"_s, u"Awa Diallo"_s, u"Ferme · Sédentaire"_s, u"Dakoro"_s, u"12.5"_s, {},
          u"2"_s}},
        {ReportKind::Farms, 1,
         {u"ELG-0002"_s, u"Campement"_s, u"Non rattaché"_s, u" · "_s, u"Maradi"_s, u"beaucoup"_s, {}, u"1"_s}},
        {ReportKind::Animals, 0,
         {u"ANI-0001"_s, u"NE-1"_s, u"Ovin"_s, {}, u"2026-03-01"_s, u"NE-2"_s, u"—"_s, u"Laitières"_s,
          u"Présent"_s}},
        {ReportKind::Animals, 1,
         {u"ANI-0002"_s, u"NE-2"_s, u"Bovin · Azawak"_s, {}, u"2025-05-01"_s, u"—"_s, u"—"_s, u"—"_s,
          u"Présent"_s}},
        {ReportKind::Health, 0,
         {u"SAN-0001"_s, {}, {}, u"Laitières (12)"_s, {}, {}, {}, {}, u"2500"_s}},
        {ReportKind::Health, 1, {u"SAN-0002"_s, {}, {}, u"—"_s, {}, {}, {}, {}, {}}},
        {ReportKind::Reproduction, 0,
         {u"REP-0001"_s, u"NE-2"_s, u"Insémination"_s, {}, {}, {}, {}, u"1/2"_s}},
        {ReportKind::Reproduction, 1, {u"REP-0002"_s, u"NE-2"_s, u"—"_s, {}, {}, {}, {}, u"/"_s}},
        {ReportKind::Weighings, 0, {u"PES-0001"_s, u"NE-1"_s, {}, u"31.5"_s, {}, {}}},
        {ReportKind::Production, 1,
         {u"PRD-0002"_s, u"Viande"_s, u"Non rattaché"_s, u"Non rattaché"_s, {}, u"20"_s, u"kg"_s,
          u"2\u202f500 FCFA"_s}},
        {ReportKind::Sales, 0,
         {u"VTE-0001"_s, u"2026-12-01"_s, u"=SOMME(A1)"_s, u"Ovin sur pied"_s, u"2 tête(s)"_s, u"90000"_s,
          u"50000"_s}},
        {ReportKind::Purchases, 0,
         {u"ACH-0001"_s, {}, u"Sahel Aliments"_s, {}, {}, u"15000"_s, u"FIN-0004"_s}},
        {ReportKind::Finances, 2,
         {u"FIN-0004"_s, {}, u"Dépense"_s, {}, {}, u"15\u202f000,5 FCFA"_s, {}}},
    };
    for (const auto &c : cases) {
        const BuiltReport report = buildReport(c.kind, s, f);
        // Stops before at() would be called with a row that does not exist.
        ASSERT_GT(report.table.rows.size(), c.row) << int(c.kind);
        EXPECT_EQ(texts(report.table.rows.at(c.row)), c.cells) << int(c.kind) << " row " << c.row;
        // A column added to the headers but not to the rows, or the reverse, is caught here for
        // each kind listed.
        EXPECT_EQ(report.table.headers.size(), c.cells.size()) << int(c.kind);
        // Reports 2 to 12: the CSV is the PDF's table.
        EXPECT_EQ(report.csvHeaders, report.table.headers);
        EXPECT_EQ(report.csvRows, report.table.rows);
    }
    // The customer's formula is guarded in the CSV, the paid amount is not.
    const BuiltReport sales = buildReport(ReportKind::Sales, s, f);
    // The customer's text starts with an equals sign, so an apostrophe goes before it to keep a
    // spreadsheet from running it. Both amounts are quoted but otherwise unchanged, and the text
    // ends without a line break.
    EXPECT_TRUE(reportCsv(sales.csvHeaders, sales.csvRows).endsWith("\"'=SOMME(A1)\";\"Ovin sur pied\";\"2 tête(s)\";"
                                                                   "\"90000\";\"50000\""));
}

TEST(ReportCatalogue, AReportNeedingAnUnreadableRegisterIsNotMade)
{
    MemoryStore store;
    store.set(Keys::eleveurs, u"[{\"id\":\"b1\",\"nom\":\"Diallo\"}]"_s);
    store.set(Keys::pesees, u"[]"_s);
    // The key exists and its read fails, which is not the same as a register never written: that
    // one would count as empty and the report would still be made.
    store.failReadsOf({Keys::pesees});
    const ReportSources s = ReportSources::read(store, nullptr, QDate(2026, 12, 18));
    EXPECT_EQ(s.list(Keys::eleveurs).size(), 1);
    // Errors are kept by register, so the breeders' report is still possible although the
    // weighings could not be read.
    EXPECT_TRUE(s.errorFor(reportEntry(ReportKind::Breeders)).isEmpty());
    EXPECT_TRUE(s.errorFor(reportEntry(ReportKind::Weighings)).startsWith(u"Lecture des données impossible"_s))
        << s.errorFor(reportEntry(ReportKind::Weighings)).toStdString();
    // The store has no structure record, so the name falls back to this default.
    EXPECT_EQ(s.structureName, u"Coopérative d'éleveurs pilote"_s);
}
