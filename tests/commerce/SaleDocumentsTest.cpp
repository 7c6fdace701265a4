/*
 * Prints invoices and payment receipts from small JSON records and compares the HTML text with
 * expected fragments. The helpers at the top build records, format amounts the way the pages show
 * them, cut one cell out of a page and check the frame both kinds of page share. The tests then go
 * through escaping, the tax breakdown, headings and dates, values full of markup, the balance left
 * after a payment and the messages shown around printing. The functions under test get their data
 * as arguments, so no store or clock is set up here.
 */
#include "commerce/SaleDocuments.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

// A text that is not a JSON object marks the test as failed but does not stop it: an empty record
// comes back and the checks after it still run. ADD_FAILURE is used because the ASSERT macros need
// a function returning void.
Record record(const char *json)
{
    const std::optional<Record> r = Record::fromJson(QByteArrayView(json));
    if (!r)
        ADD_FAILURE() << "not a JSON object: " << json;
    return r.value_or(Record());
}

// A French amount: groups of three digits apart by a narrow no-break space.
QString fcfa(const char *digits)
{
    // The underscore marks where a separator goes, which keeps the invisible character out of the
    // test data: "150_000" gives 150, U+202F, 000 and then " FCFA". An ordinary space before FCFA
    // is part of the expected text.
    return QString::fromUtf8(digits).replace(u'_', QChar(0x202f)) + u" FCFA"_s;
}

// The text of the element that follows `after` up to the next tag, or a
// note saying what was not found.
QString cellAfter(const QString &page, const QString &after)
{
    // Only the first occurrence counts, so an anchor must be long enough to be the first match on
    // the page. This is why callers pass the preceding markup as well, such as the closing h1 and
    // the opening div.
    const qsizetype at = page.indexOf(after);
    // The note comes back in place of the cell, so the comparison in the caller fails and prints
    // which anchor was not on the page.
    if (at < 0)
        return u"<missing "_s + after + u'>';
    // With the anchor "<h1>" and the page text "<h1>FACTURE</h1>", the cell runs from the F to the
    // next "<" and gives "FACTURE". Escaped values hold no raw "<", so they are returned whole.
    const qsizetype start = at + after.size();
    return page.mid(start, page.indexOf(u'<', start) - start);
}

// What a page shows in its header: always the same prologue, no script, no
// image, no external resource.
void expectSelfContainedPage(const QString &page, const QString &title, bool viewport)
{
    EXPECT_TRUE(page.startsWith(u"<!doctype html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\">\n"_s));
    // The tag must be there exactly when the flag is true. Invoices are checked with true and
    // receipts with false, so a receipt that gained the tag would fail.
    EXPECT_EQ(page.contains(u"<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"_s),
              viewport);
    EXPECT_TRUE(page.contains(u"<title>"_s + title + u"</title>"_s)) << title.toStdString();
    EXPECT_EQ(page.count(u"<style>"_s), 1);
    // The search ignores case and covers the whole page, styles and printed values included. A
    // record used with this helper must therefore not contain one of these words, "http" for
    // instance, or the check fails on the data.
    for (const QString &banned : {u"<script"_s, u"<img"_s, u"<link"_s, u"url("_s, u"http"_s})
        EXPECT_FALSE(page.contains(banned, Qt::CaseInsensitive)) << banned.toStdString();
    EXPECT_TRUE(page.endsWith(u"</html>\n"_s));
}

// The row with the script tag also guards the order of replacement. If the ampersand were handled
// after the angle brackets, "<" would first become "&lt;" and then "&amp;lt;", which differs from
// the expected text.
TEST(SaleDocumentsTest, EscapesTheFiveCharactersAndNothingElse)
{
    const struct
    {
        QString in;
        QString out;
    } cases[] = {
        {u""_s, u""_s},
        {u"Awa & Fils"_s, u"Awa &amp; Fils"_s},
        {u"<script>alert(1)</script>"_s, u"&lt;script&gt;alert(1)&lt;/script&gt;"_s},
        {u"\"Kossam\" l'Ami"_s, u"&quot;Kossam&quot; l&#039;Ami"_s},
        // Already escaped text is escaped again: it prints as typed.
        {u"&amp;"_s, u"&amp;amp;"_s},
        // Typographic apostrophes, accents, narrow spaces and emoji stay.
        {u"Coopérative d’éleveurs 🐄 1\u202f000"_s, u"Coopérative d’éleveurs 🐄 1\u202f000"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(escapeHtml(c.in), c.out) << c.in.toStdString();
}

TEST(SaleDocumentsTest, InvoiceShowsTheBreakdownOrTheHistoricalTotal)
{
    struct Case
    {
        const char *name;
        const char *sale;
        // Description of the animals, handed to printInvoice by the caller: the sale record itself
        // holds only their ids. It is left null for the product rows, where no note may appear.
        QString animals;
        QStringList shown; // in this order
        QStringList absent;
    };
    // The first row is 3 × 150 000 = 450 000 before tax, 85 500 of tax at 19 % and 535 500 in all.
    // The second has 833 before tax plus two taxes of 46, which makes 925. An empty tax list is
    // still a breakdown and ends in TOTAL TTC with a line saying no tax applies. A sale with no
    // fiscal object gets the historical wording instead. Quantities and rates keep a decimal
    // point, which is why "2,5" is listed as absent.
    const QList<Case> cases = {
        {"animals, one tax",
         R"~({"id":"v1","code":"VTE-0007","date":"2026-03-14","client":"Boucherie Al Barka","nature":"Animal",)~"
         R"~("produit":"Bovin, Ovin sur pied","quantite":3,"unite":"tête(s)","animalIds":["a1","a2","a3"],)~"
         R"~("prixUnitaire":150000,"total":535500,"paiement":"Mobile Money","createdAt":"2026-03-14T09:15:30",)~"
         R"~("fiscal":{"pays":"Niger","identifiantFiscal":"NIF 2024-118","ht":450000,)~"
         R"~("taxes":[{"nom":"TVA","taux":19,"montant":85500}],"ttc":535500}})~",
         u"NE-001 (Azawak, femelle), NE-002 (mâle)"_s,
         {u"<th style=\"width:39%\">Animaux</th>"_s, u"<th style=\"width:16%\">Quantité</th>"_s,
          u">Prix unitaire</th>"_s, u">Montant HT</th>"_s, u"<td>Bovin, Ovin sur pied"_s,
          u"<div class=\"note\">NE-001 (Azawak, femelle), NE-002 (mâle)</div>"_s, u"<td>3 tête(s)</td>"_s,
          u"<td class=\"num\">"_s + fcfa("150_000"), u"<td class=\"num\">"_s + fcfa("450_000"),
          u"<td>Montant hors taxes</td><td class=\"num\">"_s + fcfa("450_000"),
          u"<td>TVA (19 %)</td><td class=\"num\">"_s + fcfa("85_500"),
          u"<td>TOTAL TTC</td><td class=\"num\">"_s + fcfa("535_500"),
          u"<strong>Mode de paiement déclaré :</strong> Mobile Money"_s, u"<strong>Pays :</strong> Niger"_s,
          u"<strong>Identifiant fiscal déclaré lors de la vente :</strong> NIF 2024-118"_s,
          u"Document établi à partir de la vente VTE-0007. Il ne constitue pas une preuve d'encaissement"_s},
         {u"/ initial"_s, u"Aucune taxe"_s, u"Vente historique"_s, u"TOTAL HISTORIQUE"_s}},
        {"product, several taxes as stored numbers",
         R"~({"id":"v2","code":"VTE-0012","client":"Hôtel Gaweye","nature":"Produit","produit":"Lait frais",)~"
         R"~("quantite":2.5,"unite":"litres","prixUnitaire":333,"total":925,"paiement":"Espèces",)~"
         R"~("createdAt":"2026-03-14T09:15:30","fiscal":{"pays":"Mali","identifiantFiscal":"","ht":833,)~"
         R"~("taxes":[{"nom":"TVA","taux":5.5,"montant":46},{"nom":"Taxe locale","taux":5.52,"montant":46}],)~"
         R"~("ttc":925}})~",
         QString(),
         {u"<th style=\"width:39%\">Produit</th>"_s, u"<td>Lait frais</td>"_s, u"<td>2.5 litres</td>"_s,
          u"<td class=\"num\">"_s + fcfa("333"), u"<td>TVA (5.5 %)</td><td class=\"num\">"_s + fcfa("46"),
          u"<td>Taxe locale (5.52 %)</td><td class=\"num\">"_s + fcfa("46"),
          u"<td>TOTAL TTC</td><td class=\"num\">"_s + fcfa("925"), u"<strong>Pays :</strong> Mali"_s},
         {u"class=\"note\""_s, u"Identifiant fiscal"_s, u"Aucune taxe"_s, u"2,5"_s}},
        {"a breakdown without tax",
         R"~({"id":"v3","code":"VTE-0003","client":"Awa","nature":"Produit","produit":"Fromage","quantite":1,)~"
         R"~("unite":"kg","prixUnitaire":2000,"total":2000,"paiement":"À crédit","createdAt":"2026-03-14T09:15:30",)~"
         R"~("fiscal":{"pays":"Niger","identifiantFiscal":"","ht":2000,"taxes":[],"ttc":2000}})~",
         QString(),
         {u"<td>Montant hors taxes</td><td class=\"num\">"_s + fcfa("2_000"),
          u"<td colspan=\"2\">Aucune taxe appliquée à cette vente.</td>"_s,
          u"<td>TOTAL TTC</td><td class=\"num\">"_s + fcfa("2_000"), u"<strong>Pays :</strong> Niger"_s},
         {u"Identifiant fiscal"_s, u"/ initial"_s, u"HISTORIQUE"_s}},
        {"a sale kept from before the breakdowns",
         R"~({"id":"v4","code":"VTE-0001","client":"Moussa","produit":"Lait caillé","quantite":4,"unite":"litres",)~"
         R"~("prixUnitaire":500,"total":2000,"paiement":"Espèces","createdAt":"2024-11-02T16:40:00"})~",
         QString(),
         {u"<th style=\"width:39%\">Produit</th>"_s, u">Montant HT / initial</th>"_s,
          u"<td class=\"num\">"_s + fcfa("500"), u"<td class=\"num\">"_s + fcfa("2_000"),
          u"<td colspan=\"2\">Vente historique : aucune ventilation fiscale enregistrée. Montant d’origine "
          u"conservé.</td>"_s,
          u"<td>TOTAL HISTORIQUE</td><td class=\"num\">"_s + fcfa("2_000"),
          u"<strong>Mode de paiement déclaré :</strong> Espèces</div>\n</div>"_s},
         {u"Montant hors taxes"_s, u"TOTAL TTC"_s, u"Pays :"_s, u"Aucune taxe"_s, u"Identifiant fiscal"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Record sale = record(c.sale);
        const QString page = printInvoice(sale, c.animals, u"Coopérative de Tahoua"_s);
        expectSelfContainedPage(page, u"Facture "_s + sale.text(u"code"), true);
        // The search restarts after the end of the previous match, so the fragments must follow
        // one another on the page. An amount that appears twice, such as 450 000 in the line and
        // in the breakdown, has to be found twice.
        qsizetype from = 0;
        for (const QString &text : c.shown) {
            const qsizetype at = page.indexOf(text, from);
            // indexOf gives either a position at or after the starting point or -1, so this fails
            // exactly when the text is not found. The starting point then stays where it was and
            // the remaining fragments are still looked for.
            EXPECT_GE(at, from) << "not found in order: " << text.toStdString();
            if (at >= 0)
                from = at + text.size();
        }
        for (const QString &text : c.absent)
            EXPECT_FALSE(page.contains(text)) << text.toStdString();
    }
}

TEST(SaleDocumentsTest, InvoiceHeadsWithTheBrandTheKindTheCodeAndTheLocalDates)
{
    // The instant has no offset and is expected back with the same hour, 09:05:07, while its 250
    // milliseconds are not printed.
    const Record sale = record(R"~({"code":"VTE-0042","client":"Awa","createdAt":"2026-03-14T09:05:07.250"})~");
    // A null structure name falls back to the application's own name in the brand line.
    const struct
    {
        QString structure;
        QString brand;
    } brands[] = {
        {u"Coopérative de Tahoua"_s, u"Coopérative de Tahoua"_s},
        {QString(), u"VELDRA Élevage Pro"_s},
    };
    for (const auto &b : brands) {
        const QString page = printInvoice(sale, QString(), b.structure);
        EXPECT_EQ(cellAfter(page, u"<div class=\"brand\">"_s), b.brand);
        EXPECT_EQ(cellAfter(page, u"<div class=\"offline\">"_s), u"Document commercial établi hors connexion"_s);
        EXPECT_EQ(cellAfter(page, u"<h1>"_s), u"FACTURE"_s);
        EXPECT_EQ(cellAfter(page, u"</h1>\n<div><strong>"_s), u"VTE-0042"_s);
        // The code followed by a date occurs twice on the page. cellAfter takes the first, in the
        // heading, which shows the day alone; the check on the "Référence et date" block below
        // covers the second, which adds the time.
        EXPECT_EQ(cellAfter(page, u"VTE-0042</strong></div>\n<div>"_s), u"14/03/2026"_s);
        EXPECT_EQ(cellAfter(page, u"<div class=\"caption\">Client</div>\n<div class=\"customer\">"_s), u"Awa"_s);
        EXPECT_TRUE(page.contains(u"<div class=\"caption\">Référence et date</div>\n<div><strong>VTE-0042</strong>"
                                  u"</div>\n<div>14/03/2026 09:05:07</div>"_s));
    }
    // An instant that cannot be read prints a dash rather than a wrong date.
    const QString undated = printInvoice(record(R"~({"code":"VTE-0043","createdAt":"hier"})~"), QString(), u"X"_s);
    EXPECT_EQ(cellAfter(undated, u"VTE-0043</strong></div>\n<div>"_s), u"—"_s);
    // An instant with its offset is shown in local time.
    const QString zulu = printInvoice(record(R"~({"code":"VTE-0044","createdAt":"2026-03-14T23:30:00.000Z"})~"),
                                      QString(), u"X"_s);
    // The expected day is computed in the time zone of the machine running the test. In a zone one
    // hour ahead of UTC, 23:30Z is already 00:30 on the next day and the page must print
    // 15/03/2026.
    EXPECT_EQ(cellAfter(zulu, u"VTE-0044</strong></div>\n<div>"_s),
              QDateTime(QDate(2026, 3, 14), QTime(23, 30), Qt::UTC).toLocalTime().toString(u"dd/MM/yyyy"_s));
}

// Every value taken from the records or the profile prints as text: tags,
// quotes, apostrophes, ampersands and emoji, numbers stored as texts included.
TEST(SaleDocumentsTest, EveryInsertedValuePrintsAsText)
{
    // One value holds all five escaped characters, and an emoji that must come through unchanged.
    const QString hostile = u"<b onmouseover=\"x\">Awa & Fils l'Ami 🐄</b>"_s;
    const QString escaped = u"&lt;b onmouseover=&quot;x&quot;&gt;Awa &amp; Fils l&#039;Ami 🐄&lt;/b&gt;"_s;
    // The quantity and the tax rate are texts here, so the paths that normally print a number are
    // also tried with markup. The amounts stay numeric.
    QJsonObject saleObject{
        {u"id"_s, u"v1"_s},
        {u"code"_s, u"VTE-0001\"><i>"_s},
        {u"client"_s, hostile},
        {u"nature"_s, u"Animal"_s},
        {u"produit"_s, hostile},
        {u"quantite"_s, u"<q>"_s},
        {u"unite"_s, hostile},
        {u"prixUnitaire"_s, 1000},
        {u"total"_s, 1000},
        {u"paiement"_s, hostile},
        {u"createdAt"_s, u"2026-03-14T09:15:30"_s},
        {u"fiscal"_s,
         QJsonObject{{u"pays"_s, hostile},
                     {u"identifiantFiscal"_s, hostile},
                     {u"ht"_s, 1000},
                     {u"taxes"_s, QJsonArray{QJsonObject{{u"nom"_s, hostile}, {u"taux"_s, u"<5>"_s},
                                                         {u"montant"_s, 0}}}},
                     {u"ttc"_s, 1000}}},
    };
    const Record sale(saleObject);
    const Record payment{{u"id"_s, u"p1"_s}, {u"code"_s, u"REC-0001<br>"_s}, {u"venteId"_s, u"v1"_s},
                         {u"montant"_s, 400}, {u"mode"_s, hostile}, {u"date"_s, hostile},
                         {u"createdAt"_s, u"2026-03-15T08:00:00.000Z"_s}};

    const QString invoice = printInvoice(sale, hostile, hostile);
    const QString receipt = printReceipt(payment, sale, {payment}, hostile);
    for (const QString &page : {invoice, receipt}) {
        // Only the page's own markup: no tag a value brought.
        for (const QString &tag : {u"<b "_s, u"</b>"_s, u"<i>"_s, u"<q>"_s, u"<br>"_s, u"<5>"_s})
            EXPECT_FALSE(page.contains(tag)) << tag.toStdString();
        // The raw quote is what counts: the escaped value still contains the word onmouseover, but
        // followed by =&quot; and so unable to open an attribute.
        EXPECT_FALSE(page.contains(u"onmouseover=\""_s));
        EXPECT_FALSE(page.contains(u"l'Ami"_s));
    }
    // brand, customer, product, animals, unit, tax, payment mode, country, identifier
    EXPECT_EQ(invoice.count(escaped), 9);
    // The sale code tries to close an attribute and open a tag, and it is checked in the title as
    // well as in the body.
    EXPECT_TRUE(invoice.contains(u"<title>Facture VTE-0001&quot;&gt;&lt;i&gt;</title>"_s));
    EXPECT_TRUE(invoice.contains(u"&lt;q&gt; "_s + escaped));
    EXPECT_TRUE(invoice.contains(escaped + u" (&lt;5&gt; %)"_s));
    // brand, customer, product and unit in the subject, date, mode
    EXPECT_EQ(receipt.count(escaped), 6);
    EXPECT_TRUE(receipt.contains(u"<title>REC-0001&lt;br&gt;</title>"_s));
    EXPECT_EQ(cellAfter(receipt, u"<tr><th>Objet</th><td>"_s), escaped + u" · &lt;q&gt; "_s + escaped);
}

// The balance printed on a receipt counts this payment and the earlier ones
// of the same sale only, so that a reprint shows it as it was.
TEST(SaleDocumentsTest, ReceiptBalanceCountsTheEarlierPaymentsOfTheSaleOnly)
{
    // The sale holds no total of what was paid. The balance has to be worked out from its 300 000
    // and the payment list given to printReceipt.
    const Record sale = record(R"~({"id":"v1","code":"VTE-0004","client":"Laiterie Kossam","produit":"Lait frais",)~"
                               R"~("quantite":120.5,"unite":"litres","total":300000})~");
    // Stored newest first, with payments of another sale between them.
    const RecordList payments = {
        record(R"~({"id":"p3","code":"REC-0005","venteId":"v1","montant":50000,"mode":"Virement",)~"
               R"~("date":"2026-03-20","createdAt":"2026-03-20T10:00:00.000Z","financeId":"f3"})~"),
        record(R"~({"id":"x2","code":"REC-0004","venteId":"v2","montant":900000,"mode":"Espèces",)~"
               R"~("date":"2026-03-12","createdAt":"2026-03-12T10:00:00.000Z","financeId":"f9"})~"),
        record(R"~({"id":"p2","code":"REC-0003","venteId":"v1","montant":150000,"mode":"Mobile Money",)~"
               R"~("date":"2026-03-11","createdAt":"2026-03-11T10:00:00.000Z","financeId":"f2"})~"),
        record(R"~({"id":"p1","code":"REC-0001","venteId":"v1","montant":100000,"mode":"Espèces",)~"
               R"~("date":"2026-03-10","createdAt":"2026-03-10T10:00:00.000Z","financeId":"f1"})~"),
    };
    // The balances run 300 000 − 100 000 = 200 000 for p1, then − 150 000 = 50 000 for p2, then −
    // 50 000 = 0 for p3. Payment x2 of sale v2 is older than p3 and worth 900 000, so counting it
    // would show.
    const struct
    {
        // Position in the list above. As the list is newest first, 3 is the earliest payment of
        // the sale and 0 the latest.
        qsizetype payment;
        QString received;
        QString balance;
    } cases[] = {
        {3, fcfa("100_000"), fcfa("200_000")},
        {2, fcfa("150_000"), fcfa("50_000")},
        {0, fcfa("50_000"), fcfa("0")},
    };
    for (const auto &c : cases) {
        const Record &payment = payments.at(c.payment);
        SCOPED_TRACE(payment.text(u"code").toStdString());
        const QString page = printReceipt(payment, sale, payments, u"Coopérative de Tahoua"_s);
        expectSelfContainedPage(page, payment.text(u"code"), false);
        EXPECT_EQ(cellAfter(page, u"<tr><th>Montant encaissé</th><td class=\"received\">"_s), c.received);
        EXPECT_EQ(cellAfter(page, u"<tr><th>Total de la facture</th><td>"_s), fcfa("300_000"));
        EXPECT_EQ(cellAfter(page, u"<tr><th>Solde après ce versement</th><td>"_s), c.balance);
        EXPECT_EQ(cellAfter(page, u"<tr><th>Date du versement</th><td>"_s), payment.text(u"date"));
        EXPECT_EQ(cellAfter(page, u"<tr><th>Mode</th><td>"_s), payment.text(u"mode"));
    }

    // The name is empty here, so the receipt falls back to the same default brand as the invoice.
    const QString first = printReceipt(payments.at(3), sale, payments, QString());
    EXPECT_EQ(cellAfter(first, u"<div class=\"brand\"><strong>"_s), u"VELDRA Élevage Pro"_s);
    EXPECT_EQ(cellAfter(first, u"<h1>"_s), u"REÇU D’ENCAISSEMENT"_s);
    EXPECT_EQ(cellAfter(first, u"</h1>\n<div>"_s), u"REC-0001"_s);
    EXPECT_EQ(cellAfter(first, u"<tr><th>Facture liée</th><td>"_s), u"VTE-0004"_s);
    EXPECT_EQ(cellAfter(first, u"<tr><th>Client</th><td>"_s), u"Laiterie Kossam"_s);
    EXPECT_EQ(cellAfter(first, u"<tr><th>Objet</th><td>"_s), u"Lait frais · 120.5 litres"_s);
    EXPECT_TRUE(first.contains(u"<div class=\"footer\">Reçu du versement REC-0001, et non de la totalité de la "
                               u"facture sauf si son solde est nul. Document commercial non certifié SECeF/DGI."
                               u"</div>"_s));

    // Another payment made at the same instant is not earlier; one that is
    // not a valid payment never counts; more paid than the total leaves 0.
    const Record twin = record(R"~({"id":"p9","code":"REC-0002","venteId":"v1","montant":40000,"mode":"Espèces",)~"
                               R"~("date":"2026-03-10","createdAt":"2026-03-10T10:00:00.000Z","financeId":"f8"})~");
    // It is dated before p1 and belongs to the same sale, but its amount is a text. Reading
    // "250000" as a number would bring the balance down to 0.
    const Record broken = record(R"~({"id":"p8","code":"REC-0000","venteId":"v1","montant":"250000",)~"
                                 R"~("createdAt":"2026-03-01T10:00:00.000Z","financeId":"f7"})~");
    // Only p1 itself counts, leaving 200 000. Had the twin's 40 000 been taken off too, the
    // receipt would show 160 000.
    const RecordList more = {twin, payments.at(3), broken};
    EXPECT_EQ(cellAfter(printReceipt(payments.at(3), sale, more, QString()),
                        u"<tr><th>Solde après ce versement</th><td>"_s),
              fcfa("200_000"));
    // A sale id stored with an escape is the same id.
    const Record escaped = record(R"~({"id":"p7","code":"REC-0000","venteId":"v\u0031","montant":10000,"mode":"Espèces",)~"
                                  R"~("date":"2026-03-09","createdAt":"2026-03-09T10:00:00.000Z","financeId":"f6"})~");
    // In a raw string the escape reaches the JSON parser as written and becomes "1", so the sale
    // id reads v1. The payment is one day earlier than p1 and counts: 300 000 − 10 000 − 100 000 =
    // 190 000.
    EXPECT_EQ(cellAfter(printReceipt(payments.at(3), sale, {escaped, payments.at(3)}, QString()),
                        u"<tr><th>Solde après ce versement</th><td>"_s),
              fcfa("190_000"));
    const Record small = record(R"~({"id":"v5","code":"VTE-0005","total":30000})~");
    // 50 000 against a total of 30 000 would give −20 000; the receipt must not print a negative
    // balance.
    const Record over = record(R"~({"id":"p5","code":"REC-0009","venteId":"v5","montant":50000,)~"
                               R"~("createdAt":"2026-03-10T10:00:00.000Z"})~");
    EXPECT_EQ(cellAfter(printReceipt(over, small, {over}, QString()), u"<tr><th>Solde après ce versement</th><td>"_s),
              fcfa("0"));
}

// The failure messages put a fixed sentence before the reason they are given, unchanged. The
// apostrophes differ on purpose of the comparison: the invoice sentence has the typographic one
// and the receipt sentence the straight one, and swapping them fails the test.
TEST(SaleDocumentsTest, MessagesAroundThePrinting)
{
    EXPECT_EQ(invoiceKind(), u"Facture"_s);
    EXPECT_EQ(receiptKind(), u"Reçu"_s);
    EXPECT_EQ(invoiceFailureMessage(u"Navigateur indisponible : x"_s),
              u"Impossible d’ouvrir le document imprimable : Navigateur indisponible : x"_s);
    EXPECT_EQ(receiptFailureMessage(u"Type de document invalide"_s),
              u"Impossible d'ouvrir le reçu : Type de document invalide"_s);
    EXPECT_EQ(receiptSaleMissingMessage(), u"Vente liée introuvable"_s);
}

} // namespace
