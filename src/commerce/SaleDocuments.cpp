/*
 * Builds the printable invoice and payment receipt as complete HTML pages held in one string. Both
 * follow the same path: a shared head, a style of their own, then a body filled from the records.
 * Every stored value is escaped once on its way in, by the small field and amount helpers or by a
 * direct call, and the pieces are then joined as finished markup. The invoice prints the amounts
 * as they were stored with the sale, whereas the receipt works out its balance from the list of
 * payments. Neither page writes anything back to the records.
 */
#include "commerce/SaleDocuments.h"

#include "commerce/FinanceProtection.h"
#include "commerce/SaleRegister.h"
#include "core/Decimal.h"
#include "core/Numbers.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const RecordKey kId(u"id");
const RecordKey kCode(u"code");
const RecordKey kClient(u"client");
const RecordKey kProduit(u"produit");
const RecordKey kQuantite(u"quantite");
const RecordKey kUnite(u"unite");
const RecordKey kPrix(u"prixUnitaire");
const RecordKey kTotal(u"total");
const RecordKey kPaiement(u"paiement");
const RecordKey kFiscal(u"fiscal");
const RecordKey kCreatedAt(u"createdAt");
// From here on the keys are read from payments. The venteId is matched with the sale's id, while
// id, code and createdAt above serve both kinds of record.
const RecordKey kVenteId(u"venteId");
const RecordKey kMontant(u"montant");
const RecordKey kMode(u"mode");
const RecordKey kDate(u"date");

// A member's text as stored (a number as JavaScript writes it), escaped.
QString field(const Record &record, const RecordKey &key)
{
    return escapeHtml(valueText(record, key));
}

QString field(const QJsonObject &object, const QString &key)
{
    // For values nested in the sale's fiscal object, which are plain JSON and not records.
    return escapeHtml(valueText(object.value(key)));
}

// "1 250 000 FCFA", escaped like every value.
QString amount(const QString &french)
{
    // The other two overloads format their number and end here, so the unit is added and the text
    // escaped in one place. Pass plain text, because escaped text would be escaped again.
    return escapeHtml(french + u" FCFA"_s);
}

QString amount(const Record &record, const RecordKey &key)
{
    return amount(formatNumber(record, key));
}

QString amount(const QJsonValue &value)
{
    return amount(formatNumber(value));
}

// The `createdAt` instant in local time, or "—" when it is not one.
QString localInstant(const Record &sale, const QString &format)
{
    // Parsed from the stored ISO text, then moved to the computer's time zone, so the printed day
    // can differ from the stored one around midnight.
    const QDateTime at = QDateTime::fromString(sale.text(kCreatedAt), Qt::ISODateWithMs);
    return at.isValid() ? at.toLocalTime().toString(format) : u"—"_s;
}

// Whether the member is the text, also given in UTF-8: a text stored without
// escapes is compared byte for byte, which a walk over every payment needs.
bool holds(const Record &record, const RecordKey &key, QByteArrayView utf8, QStringView text)
{
    const std::optional<QByteArrayView> raw = record.rawText(key);
    if (!raw)
        return false;
    return raw->contains('\\') ? record.textEquals(key, text) : *raw == utf8;
}

// The page's head up to its style: lower-case doctype, French, UTF-8.
void openPage(QString &page, const QString &title, bool viewport)
{
    // The head element is left open: the caller adds its style and then closes it.
    page += u"<!doctype html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\">\n"_s;
    if (viewport)
        page += u"<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"_s;
    // The title goes in as it comes, so callers pass a code that field has already escaped.
    page += u"<title>"_s + title + u"</title>\n"_s;
}

// The class names must match the markup written in printInvoice. The lines table has a fixed
// layout, so its columns take the widths set on the header cells, 39 + 16 + 23 + 22 = 100 %, and
// long text wraps inside them. The break-inside rules ask the printer to keep each block on one
// page, and the exact colour setting keeps the tinted backgrounds on paper.
const QString kInvoiceStyle = uR"(<style>
@page { size: A4 portrait; margin: 14mm 15mm; }
* { box-sizing: border-box; }
html, body { margin: 0; padding: 0; }
body { font-family: Arial, Helvetica, sans-serif; font-size: 12px; line-height: 1.45; color: #173021; background: #ffffff; -webkit-print-color-adjust: exact; print-color-adjust: exact; }
.sheet { max-width: 190mm; margin: 0 auto; padding: 18px 20px; }
.head, .cards, .card, .lines, .lines tr, .amounts, .extra, .footer { break-inside: avoid; page-break-inside: avoid; }
.head { display: flex; justify-content: space-between; align-items: flex-start; gap: 24px; padding-bottom: 12px; border-bottom: 2px solid #087744; }
.brand { font-size: 21px; font-weight: bold; color: #087744; overflow-wrap: anywhere; }
.offline { font-size: 10px; color: #6b7a70; }
.kind { text-align: right; white-space: nowrap; }
.kind h1 { margin: 0; font-size: 22px; font-weight: normal; letter-spacing: 1px; color: #087744; }
.cards { display: flex; gap: 14px; margin: 18px 0; }
.card { flex: 1 1 0; min-width: 0; border: 1px solid #cfe0d5; border-radius: 6px; padding: 10px 12px; }
.caption { font-size: 10px; text-transform: uppercase; letter-spacing: 0.8px; color: #6b7a70; margin-bottom: 4px; }
.customer { font-size: 14px; font-weight: bold; overflow-wrap: anywhere; }
.lines { width: 100%; border-collapse: collapse; table-layout: fixed; margin: 0 0 18px; }
.lines th { background: #e8f3ec; text-align: left; font-weight: bold; padding: 8px; }
.lines td { padding: 8px; vertical-align: top; border-bottom: 1px solid #dbe8df; overflow-wrap: anywhere; }
.lines .num { text-align: right; }
.note { margin-top: 4px; font-size: 10px; color: #6b7a70; }
.amounts { width: 58%; margin-left: auto; border-collapse: collapse; }
.amounts td { padding: 6px 8px; }
.amounts td.num { text-align: right; white-space: nowrap; }
.amounts .info td { font-size: 11px; color: #6b7a70; }
.amounts .grand td { font-size: 15px; font-weight: bold; background: #e8f3ec; border-top: 2px solid #087744; }
.amounts .grand td.num { font-size: 17px; }
.extra { margin-top: 18px; overflow-wrap: anywhere; }
.footer { margin-top: 24px; font-size: 9px; color: #6b7a70; }
</style>
)"_s;

// Here each table row is a label in a th and its value in a td, hence the width set on th. The
// received class enlarges the one amount this receipt is about.
const QString kReceiptStyle = uR"(<style>
@page { size: A4; margin: 18mm; }
body { font-family: Arial, Helvetica, sans-serif; font-size: 13px; color: #173021; background: #ffffff; max-width: 680px; margin: 35px auto 0; -webkit-print-color-adjust: exact; print-color-adjust: exact; }
.head { border-bottom: 2px solid #087744; padding-bottom: 15px; }
h1 { color: #087744; font-size: 20px; margin: 6px 0; }
.brand, td { overflow-wrap: anywhere; }
table { width: 100%; border-collapse: collapse; margin: 24px 0; }
th, td { padding: 10px; border-bottom: 1px solid #ddd; text-align: left; vertical-align: top; }
th { width: 38%; font-weight: normal; color: #4d5d52; }
.received { font-size: 23px; font-weight: bold; color: #087744; }
.footer { font-size: 10px; color: #666666; margin-top: 30px; }
</style>
)"_s;

} // namespace

QString escapeHtml(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 16);
    // One pass over the source, so the & of an entity just added is not met again: "<" gives
    // "&lt;". Calling this twice on the same text does change it, "&" becoming "&amp;amp;", which
    // is why each value is escaped at a single point.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': escaped += u"&amp;"_s; break;
        case u'<': escaped += u"&lt;"_s; break;
        case u'>': escaped += u"&gt;"_s; break;
        case u'"': escaped += u"&quot;"_s; break;
        case u'\'': escaped += u"&#039;"_s; break;
        default: escaped += c;
        }
    }
    return escaped;
}

QString documentBrand(const QString &structureName)
{
    // The name is returned unescaped, so both pages escape the result. A name made of spaces is
    // not empty and is kept.
    return structureName.isEmpty() ? u"VELDRA Élevage Pro"_s : structureName;
}

QString printInvoice(const Record &sale, const QString &animalsText, const QString &structureName)
{
    // Already escaped, as is the date below; both are joined to the markup directly and must not
    // be escaped again.
    const QString code = field(sale, kCode);
    const QString date = escapeHtml(localInstant(sale, u"dd/MM/yyyy"_s));
    const QJsonValue fiscalValue = sale.value(kFiscal);
    // This one flag chooses between the two forms of the invoice. A sale without a fiscal object,
    // or with another type of value there, gets the historical wording and its stored total in
    // place of the amount before tax.
    const bool breakdown = fiscalValue.isObject();
    const QJsonObject fiscal = fiscalValue.toObject();
    // Affects the column heading alone; the note under the product depends on the text passed in.
    const bool animals = SaleRegister::saleNature(sale) == u"Animal"_s;

    QString page;
    page.reserve(6000 + 2 * animalsText.size());
    openPage(page, u"Facture "_s + code, true);
    page += kInvoiceStyle;
    page += u"</head>\n<body>\n<div class=\"sheet\">\n"_s;

    // Header: the brand on the left, the kind, code and date on the right.
    page += u"<div class=\"head\">\n<div>\n<div class=\"brand\">"_s + escapeHtml(documentBrand(structureName))
        + u"</div>\n<div class=\"offline\">Document commercial établi hors connexion</div>\n</div>\n"_s
        + u"<div class=\"kind\">\n<h1>FACTURE</h1>\n<div><strong>"_s + code + u"</strong></div>\n<div>"_s + date
        + u"</div>\n</div>\n</div>\n"_s;

    // The customer and the reference.
    page += u"<div class=\"cards\">\n<div class=\"card\">\n<div class=\"caption\">Client</div>\n"
            u"<div class=\"customer\">"_s
        + field(sale, kClient)
        + u"</div>\n</div>\n<div class=\"card\">\n<div class=\"caption\">Référence et date</div>\n"
          u"<div><strong>"_s
        + code + u"</strong></div>\n<div>"_s + escapeHtml(localInstant(sale, u"dd/MM/yyyy HH:mm:ss"_s))
        + u"</div>\n</div>\n</div>\n"_s;

    // The one line sold.
    page += u"<table class=\"lines\">\n<thead>\n<tr><th style=\"width:39%\">"_s
        + (animals ? u"Animaux"_s : u"Produit"_s)
        + u"</th><th style=\"width:16%\">Quantité</th><th class=\"num\" style=\"width:23%\">Prix unitaire</th>"
          u"<th class=\"num\" style=\"width:22%\">"_s
        + (breakdown ? u"Montant HT"_s : u"Montant HT / initial"_s) + u"</th></tr>\n</thead>\n<tbody>\n<tr><td>"_s
        + field(sale, kProduit);
    if (!animalsText.isEmpty())
        page += u"<div class=\"note\">"_s + escapeHtml(animalsText) + u"</div>"_s;
    // The quantity is printed as stored, so the number 2.5 stays "2.5", while the prices beside it
    // go through the French number format.
    page += u"</td><td>"_s + escapeHtml(valueText(sale, kQuantite) + u' ' + valueText(sale, kUnite))
        + u"</td><td class=\"num\">"_s + amount(sale, kPrix) + u"</td><td class=\"num\">"_s
        + (breakdown ? amount(fiscal.value(u"ht"_s)) : amount(sale, kTotal)) + u"</td></tr>\n</tbody>\n</table>\n"_s;

    // The amounts.
    page += u"<table class=\"amounts\">\n"_s;
    if (breakdown) {
        // The same ht value as in the line above, since the invoice has a single line.
        page += u"<tr><td>Montant hors taxes</td><td class=\"num\">"_s + amount(fiscal.value(u"ht"_s))
            + u"</td></tr>\n"_s;
        // A missing or mistyped list reads as an empty array and leads to the row saying that no
        // tax was applied.
        const QJsonArray taxes = fiscal.value(u"taxes"_s).toArray();
        bool anyTax = false;
        for (const QJsonValue &value : taxes) {
            if (!value.isObject())
                continue;
            const QJsonObject tax = value.toObject();
            page += u"<tr><td>"_s + field(tax, u"nom"_s) + u" ("_s + field(tax, u"taux"_s)
                + u" %)</td><td class=\"num\">"_s + amount(tax.value(u"montant"_s)) + u"</td></tr>\n"_s;
            // Set here rather than deduced from the array's size: a list holding nothing but
            // skipped values must still print the "Aucune taxe" row.
            anyTax = true;
        }
        if (!anyTax)
            page += u"<tr class=\"info\"><td colspan=\"2\">Aucune taxe appliquée à cette vente.</td></tr>\n"_s;
    } else {
        page += u"<tr class=\"info\"><td colspan=\"2\">Vente historique : aucune ventilation fiscale enregistrée. "
                u"Montant d’origine conservé.</td></tr>\n"_s;
    }
    // The total comes from the sale in both forms and is not added up again from ht and the taxes,
    // so the invoice shows the amount that was recorded.
    page += u"<tr class=\"grand\"><td>"_s + (breakdown ? u"TOTAL TTC"_s : u"TOTAL HISTORIQUE"_s)
        + u"</td><td class=\"num\">"_s + amount(sale, kTotal) + u"</td></tr>\n</table>\n"_s;

    // The payment mode and, with a breakdown, the country and identifier.
    page += u"<div class=\"extra\">\n<div><strong>Mode de paiement déclaré :</strong> "_s + field(sale, kPaiement)
        + u"</div>\n"_s;
    if (breakdown) {
        page += u"<div><strong>Pays :</strong> "_s + field(fiscal, u"pays"_s) + u"</div>\n"_s;
        // An empty identifier drops its whole line, whereas the country line is printed even when
        // its value is empty.
        if (const QString identifier = valueText(fiscal.value(u"identifiantFiscal"_s)); !identifier.isEmpty())
            page += u"<div><strong>Identifiant fiscal déclaré lors de la vente :</strong> "_s
                + escapeHtml(identifier) + u"</div>\n"_s;
    }
    page += u"</div>\n"_s;

    page += u"<div class=\"footer\">Document établi à partir de la vente "_s + code
        + u". Il ne constitue pas une preuve d'encaissement et ne crée aucune écriture dans Finances. Document "
          u"commercial non certifié SECeF/DGI. Les taxes déclarées doivent être vérifiées selon la "
          u"réglementation applicable. Ne remplace pas une facture fiscale certifiée.</div>\n"_s;
    page += u"</div>\n</body>\n</html>\n"_s;
    return page;
}

QString printReceipt(const Record &payment, const Record &sale, const RecordList &payments,
                     const QString &structureName)
{
    // Paid so far: this payment and the earlier ones of the same sale.
    const QString saleId = sale.text(kId);
    // Converted once before the loop, because holds compares these bytes with each payment.
    const QByteArray saleUtf8 = saleId.toUtf8();
    const QString paymentId = payment.text(kId);
    const QString createdAt = payment.text(kCreatedAt);
    // An amount that cannot be read counts as zero. The optional is empty only after an addition
    // has failed, which ends the loop below and leaves the balance unknown.
    std::optional<Decimal> paid = Decimal::fromRecord(payment, kMontant).value_or(Decimal());
    for (const Record &other : payments) {
        if (!paid)
            break;
        // Payments of other sales go first. The payment itself is skipped because its amount
        // already started the sum, and one with the same or a later createdAt is left out. The
        // stamps are compared as text, which follows time order as long as they share one ISO
        // format. For payments of 40000, 25000 and 10000 in that order on a sale of 100000, the
        // second receipt counts 65000 and shows 35000 left, even when printed after the third.
        if (!holds(other, kVenteId, saleUtf8, saleId) || other.textEquals(kId, paymentId)
            || !(other.text(kCreatedAt) < createdAt) || !FinanceProtection::isValidPayment(other))
            continue;
        paid = paid->plus(Decimal::fromRecord(other, kMontant).value_or(Decimal()));
    }
    const std::optional<Decimal> left
        = paid ? Decimal::fromRecord(sale, kTotal).value_or(Decimal()).minus(*paid) : std::nullopt;
    // A dash stands for a sum or difference that could not be computed. A negative balance is
    // shown as 0, so 120 paid on a total of 100 does not print -20; a sale total that cannot be
    // read counts as zero and ends up here too.
    const QString balance = !left ? u"—"_s : left->isNegative() ? u"0"_s : left->toFrench();

    const QString code = field(payment, kCode);
    QString page;
    page.reserve(4000);
    openPage(page, code, false);
    page += kReceiptStyle;
    page += u"</head>\n<body>\n<div class=\"head\">\n<div class=\"brand\"><strong>"_s
        + escapeHtml(documentBrand(structureName)) + u"</strong></div>\n<h1>REÇU D’ENCAISSEMENT</h1>\n<div>"_s
        + code + u"</div>\n</div>\n<table>\n"_s;
    // Label and value are inserted as markup, so each value passed must already be escaped, as
    // field and amount do.
    const auto row = [&page](const QString &label, const QString &value, bool large = false) {
        page += u"<tr><th>"_s + label + (large ? u"</th><td class=\"received\">"_s : u"</th><td>"_s) + value
            + u"</td></tr>\n"_s;
    };
    row(u"Facture liée"_s, field(sale, kCode));
    row(u"Client"_s, field(sale, kClient));
    // Joined first and escaped once as a whole; building it from field results would escape the
    // parts twice.
    row(u"Objet"_s, escapeHtml(valueText(sale, kProduit) + u" · "_s + valueText(sale, kQuantite) + u' '
                               + valueText(sale, kUnite)));
    // The date is the payment's own text printed as stored, not the createdAt instant that orders
    // the payments above.
    row(u"Date du versement"_s, field(payment, kDate));
    row(u"Mode"_s, field(payment, kMode));
    row(u"Montant encaissé"_s, amount(payment, kMontant), true);
    row(u"Total de la facture"_s, amount(sale, kTotal));
    row(u"Solde après ce versement"_s, amount(balance));
    page += u"</table>\n<div class=\"footer\">Reçu du versement "_s + code
        + u", et non de la totalité de la facture sauf si son solde est nul. Document commercial non certifié "
          u"SECeF/DGI.</div>\n</body>\n</html>\n"_s;
    return page;
}

QString invoiceOpenedMessage()
{
    return u"Document ouvert pour impression. Sur Mac : Cmd + P, puis PDF > Enregistrer au format PDF. Sur "
           u"Windows : Ctrl + P, puis Enregistrer en PDF. Aucune vente, aucun animal ni aucun stock n’a été "
           u"modifié."_s;
}

QString invoiceFailureMessage(const QString &hostError)
{
    // The host's error is added as received, with no HTML escaping, unlike the values put into the
    // pages; the receipt's message below does the same.
    return u"Impossible d’ouvrir le document imprimable : "_s + hostError;
}

QString receiptFailureMessage(const QString &hostError)
{
    return u"Impossible d'ouvrir le reçu : "_s + hostError;
}

QString receiptSaleMissingMessage()
{
    // For the caller to use before printing: printReceipt takes the sale by reference and so needs
    // it found first.
    return u"Vente liée introuvable"_s;
}

} // namespace veldra
