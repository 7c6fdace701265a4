// Customers, sales and payments received for the demo store. Sales of
// animals take the animals the generator marked "Vendu" (one to four per
// sale, their exit reason naming the sale); sales of products take the
// articles of category "Production". Most sales are made to a customer of
// the register, some to a passing buyer. About four sales in five have been
// paid, in one to three payments never above the total; each payment has its
// protected receipt entry in the finances.
#include "DemoData.h"
#include "DemoDice.h"

#include "core/Codes.h"
#include "core/Decimal.h"
#include "core/Keys.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>

namespace veldra::demo {

namespace {

// clang-format off
const QStringList kCompanies = {
    QStringLiteral("Boucherie Al Barka"), QStringLiteral("Laiterie Kossam"), QStringLiteral("Coopérative Haske"),
    QStringLiteral("Restaurant Le Sahel"), QStringLiteral("Groupement Tchintabaraden"), QStringLiteral("Abattoir de Niamey"),
    QStringLiteral("Société Niger Lait"), QStringLiteral("Tannerie de Maradi"), QStringLiteral("Marché de bétail de Tahoua"),
    QStringLiteral("Hôtel Gaweye"), QStringLiteral("Union Fédérale des éleveurs"), QStringLiteral("Épicerie Garba"),
};
const QStringList kFirstNames = {
    QStringLiteral("Aïssa"), QStringLiteral("Moussa"), QStringLiteral("Hadiza"), QStringLiteral("Ibrahim"),
    QStringLiteral("Mariama"), QStringLiteral("Abdoulaye"), QStringLiteral("Fati"), QStringLiteral("Issoufou"),
    QStringLiteral("Ramatou"), QStringLiteral("Oumarou"), QStringLiteral("Zeinabou"), QStringLiteral("Seydou"),
};
const QStringList kLastNames = {
    QStringLiteral("Maïga"), QStringLiteral("Issa"), QStringLiteral("Abdou"), QStringLiteral("Hamani"),
    QStringLiteral("Souley"), QStringLiteral("Boubacar"), QStringLiteral("Diallo"), QStringLiteral("Garba"),
    QStringLiteral("Mahamadou"), QStringLiteral("Ousmane"), QStringLiteral("Idrissa"), QStringLiteral("Yacouba"),
};
const QStringList kTowns = {
    QStringLiteral("Niamey, quartier Lazaret"), QStringLiteral("Maradi, marché central"), QStringLiteral("Zinder"),
    QStringLiteral("Tahoua, route d’Agadez"), QStringLiteral("Dosso"), QStringLiteral("Agadez"),
    QStringLiteral("Tillabéri"), QStringLiteral("Dakoro"), QStringLiteral(""),
};
const QStringList kNotes = {
    QStringLiteral("Client régulier, paie à la livraison"), QStringLiteral("Commandes pour la Tabaski"),
    QStringLiteral("Crédit accordé à 30 jours"), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
};
// The sale's own payment mode; the receipts below draw theirs from kPaymentModes, where credit has
// no place.
const QStringList kSaleModes = {QStringLiteral("Espèces"), QStringLiteral("Mobile Money"), QStringLiteral("Virement"), QStringLiteral("À crédit")};
const QStringList kPaymentModes = {QStringLiteral("Espèces"), QStringLiteral("Mobile Money"), QStringLiteral("Virement"), QStringLiteral("Autre")};
// clang-format on

QString pick(Dice &d, const QStringList &list)
{
    // Each item has the same chance, and the list must not be empty.
    return list.at(d.below(int(list.size())));
}

// FCFA per head, by species.
qint64 headPrice(const QString &species, Dice &d)
{
    // From 180 000 to 325 000 in steps of 5 000. No branch can return 0, and addSales relies on
    // that to tell whether a price has been drawn yet.
    if (species == QStringLiteral("Bovin"))
        return 180'000 + 5'000 * d.below(30);
    if (species == QStringLiteral("Camelin"))
        return 350'000 + 10'000 * d.below(25);
    if (species == QStringLiteral("Volaille"))
        return 2'500 + 250 * d.below(10);
    if (species == QStringLiteral("Équin"))
        return 250'000 + 10'000 * d.below(20);
    return 45'000 + 2'500 * d.below(20); // small ruminants
}

// A time between 6 and 17 hours on the given day, padded so that stamps compare correctly as text.
QString stamp(const QDate &day, Dice &d)
{
    return day.toString(Qt::ISODate)
        + QStringLiteral("T%1:%2:%3.%4Z")
              .arg(6 + d.below(12), 2, 10, QLatin1Char('0'))
              .arg(d.below(60), 2, 10, QLatin1Char('0'))
              .arg(d.below(60), 2, 10, QLatin1Char('0'))
              .arg(d.below(1000), 3, 10, QLatin1Char('0'));
}

// Pads to four digits and lets longer numbers grow: 7 with CLI gives CLI-0007, and 12345 gives
// CLI-12345.
QString code(const char *prefix, int number)
{
    return QStringLiteral("%1-%2").arg(QLatin1String(prefix)).arg(number, 4, 10, QLatin1Char('0'));
}

} // namespace

// Makes the customers first, because sales quote their names, then each sale together with its
// payments. Sold animals and the finances are changed in place, so the animals, stocks and
// finances must already be in data.
void addSales(const Scale &scale, Collections &data)
{
    // A constant of its own keeps these draws apart from those of the other generators. The order
    // of the draws is part of the result, so a new one shifts whatever comes after it.
    Dice d(scale.seed ^ 0x56454e54u);
    RecordList &animals = data[Keys::animaux];
    const RecordList &articles = data.value(Keys::stocks);
    RecordList &finances = data[Keys::finances];
    const QDate base(2026, 12, 1);

    // Customers, oldest first, then stored newest first.
    RecordList customers;
    // Sales refer to a customer by this name and not by id, which is why the number added below
    // matters: two customers drawn with the same name would be impossible to tell apart.
    QStringList names;
    for (int i = 0; i < scale.customers(); ++i) {
        QString name = d.chance(30) ? pick(d, kCompanies) : QString(pick(d, kFirstNames) + u' ' + pick(d, kLastNames));
        name += QStringLiteral(" %1").arg(i + 1); // unique ignoring case
        names.append(name);
        // Spread evenly over the 900 days before the base day. With 30 customers the first is
        // created 900 days before and the last 30 days before. max() guards the division.
        const QDate day = base.addDays(-900 + i * 900 / std::max(1, scale.customers()));
        customers.prepend(Record{
            {QStringLiteral("id"), d.id()},
            {QStringLiteral("code"), code("CLI", i + 1)},
            {QStringLiteral("nom"), name},
            {QStringLiteral("telephone"),
             d.chance(85) ? QStringLiteral("+227 9%1 %2 %3 %4")
                                .arg(d.below(10))
                                .arg(d.below(100), 2, 10, QLatin1Char('0'))
                                .arg(d.below(100), 2, 10, QLatin1Char('0'))
                                .arg(d.below(100), 2, 10, QLatin1Char('0'))
                          : QString()},
            {QStringLiteral("adresse"), pick(d, kTowns)},
            {QStringLiteral("observations"), pick(d, kNotes)},
            {QStringLiteral("createdAt"), stamp(day, d)},
        });
    }

    // The animals sold, in register order, and the production articles.
    QList<int> sold;
    // Positions are kept rather than copies, because the sale has to write the exit date and
    // reason into the stored animal.
    for (int i = 0; i < animals.size(); ++i) {
        if (animals.at(i).textEquals(u"statut", u"Vendu"))
            sold.append(i);
    }
    QList<int> products;
    for (int i = 0; i < articles.size(); ++i) {
        if (articles.at(i).textEquals(u"categorie", u"Production"))
            products.append(i);
    }

    // The numeric part of the next free code, so that receipts do not reuse a number already
    // present in the finances.
    int financeNumber = int(nextCode(finances, QStringLiteral("FIN"), CodeReading::AllDigits).mid(4).toInt());
    RecordList sales;
    RecordList payments;
    // A cursor into sold that only moves forward, so an animal belongs to at most one sale.
    int nextSold = 0;
    // Runs across all the sales; it numbers the receipts and is also checked against the overall
    // limit.
    int paymentNumber = 0;
    const int saleCount = scale.sales();
    for (int i = 0; i < saleCount; ++i) {
        // Sales are dated in the order of their codes over 720 days. With 240 sales they fall 3
        // days apart, from 720 days to 3 days before the base day.
        const QDate day = base.addDays(-720 + i * 720 / std::max(1, saleCount));
        const QString now = stamp(day, d);
        const QString saleCode = code("VTE", i + 1);
        // The remaining 15 % or so are passing buyers, whose names carry no number and match no
        // customer record. The same happens for all the sales if the register is empty.
        const QString client = d.chance(85) && !names.isEmpty()
            ? names.at(d.below(int(names.size())))
            : QString(pick(d, kFirstNames) + u' ' + pick(d, kLastNames));
        const bool animalSale = (d.chance(35) && nextSold < sold.size()) || products.isEmpty();
        Record sale{{QStringLiteral("id"), d.id()},
                    {QStringLiteral("code"), saleCode},
                    {QStringLiteral("date"), day.toString(Qt::ISODate)},
                    {QStringLiteral("client"), client}};
        qint64 amount = 0;
        if (animalSale && nextSold < sold.size()) {
            // One to four, cut to what remains: a draw of 4 with 2 animals left sells 2.
            const int n = std::min<int>(1 + d.below(4), int(sold.size()) - nextSold);
            QJsonArray ids;
            QStringList species;
            qint64 price = 0;
            for (int k = 0; k < n; ++k) {
                Record &animal = animals[sold.at(nextSold++)];
                const QString kind = animal.text(u"espece");
                // Keeps each species once, in order of appearance, for the product label, so a
                // mixed sale reads like "Ovin, Caprin sur pied".
                if (!species.contains(kind))
                    species.append(kind);
                // Drawn for the first animal alone. The others take the same price even if their
                // species differs, which keeps the total equal to unit price times quantity.
                if (price == 0)
                    price = headPrice(kind, d);
                ids.append(animal.text(u"id"));
                // Replaces any exit date the animal had, so that the animal and its sale agree.
                animal.insert(QStringLiteral("dateSortie"), day.toString(Qt::ISODate));
                animal.insert(QStringLiteral("motifSortie"), QStringLiteral("Vente ") + saleCode + u" · " + client);
            }
            amount = price * n;
            sale.insert(QStringLiteral("nature"), QStringLiteral("Animal"));
            sale.insert(QStringLiteral("stockId"), QString());
            sale.insert(QStringLiteral("stockCode"), QString());
            sale.insert(QStringLiteral("produit"), species.join(QStringLiteral(", ")) + QStringLiteral(" sur pied"));
            sale.insert(QStringLiteral("quantite"), n);
            sale.insert(QStringLiteral("unite"), QStringLiteral("tête(s)"));
            sale.insert(QStringLiteral("animalIds"), ids);
            sale.insert(QStringLiteral("prixUnitaire"), double(price));
        } else {
            const Record &article = articles.at(products.at(d.below(int(products.size()))));
            // Tenths of a unit, from 10 to 409, so quantities of 1.0 to 40.9.
            const int tenths = 10 + d.below(400);
            const Decimal quantity = *Decimal::fromScaled(tenths, 1);
            const qint64 price = 250 + 50 * d.below(60);
            // The price is a multiple of 50 and the quantity has one decimal, so the product is
            // already whole: 350 times 1.3 is 455. Rounding to 0 decimals makes the mantissa the
            // amount in FCFA itself.
            amount = (Decimal::fromInteger(price)->times(quantity))->roundedHalfUp(0).mantissa();
            sale.insert(QStringLiteral("nature"), QStringLiteral("Produit"));
            // The sale names the article, but no stock movement is added here. Product sales also
            // have no animalIds field, unlike sales of animals.
            sale.insert(QStringLiteral("stockId"), article.text(u"id"));
            sale.insert(QStringLiteral("stockCode"), article.text(u"code"));
            sale.insert(QStringLiteral("produit"), article.text(u"produit"));
            sale.insert(QStringLiteral("quantite"), quantity);
            sale.insert(QStringLiteral("unite"), article.text(u"unite"));
            sale.insert(QStringLiteral("prixUnitaire"), double(price));
        }
        // A fifth of the sales carry a VAT of 19 %.
        const bool taxed = d.chance(20);
        // Integer rounding, half up: 1 250 gives 237.5, and (23 750 + 50) / 100 stores 238. An
        // untaxed sale has 0 here and an empty list of taxes.
        const qint64 tax = taxed ? (amount * 19 + 50) / 100 : 0;
        const qint64 total = amount + tax;
        QJsonArray taxes;
        if (taxed)
            taxes.append(QJsonObject{{QStringLiteral("nom"), QStringLiteral("TVA")},
                                     {QStringLiteral("taux"), 19},
                                     {QStringLiteral("montant"), double(tax)}});
        // Tax included. The payments below are taken from this figure and not from the amount
        // before tax.
        sale.insert(QStringLiteral("total"), double(total));
        sale.insert(QStringLiteral("paiement"), pick(d, kSaleModes));
        sale.insert(QStringLiteral("createdAt"), now);
        // The fiscal part repeats the split, and its ttc must equal the total above: ht plus the
        // tax.
        sale.insert(QStringLiteral("fiscal"),
                    QJsonObject{{QStringLiteral("pays"), QStringLiteral("Niger")},
                                {QStringLiteral("identifiantFiscal"), QStringLiteral("NIF 45872/R")},
                                {QStringLiteral("ht"), double(amount)},
                                {QStringLiteral("taxes"), taxes},
                                {QStringLiteral("ttc"), double(total)}});
        // The list receives a copy, so a field set on sale after this point would not reach the
        // stored record.
        sales.prepend(sale);

        // Its payments: none for a sale in five, else one to three.
        const int roll = d.below(100);
        // Out of 100 rolls, 18 give no payment, 32 give one, 28 give two and 22 give three. These
        // are upper bounds, as the loop below may stop sooner.
        const int count = roll < 18 ? 0 : roll < 50 ? 1 : roll < 78 ? 2 : 3;
        qint64 left = total;
        // The limit on payments covers all the sales together. Once it is reached the later sales,
        // which are the most recent, stay unpaid.
        for (int k = 0; k < count && left > 0 && paymentNumber < scale.payments(); ++k) {
            const bool last = k == count - 1;
            // The final payment clears the balance three times in four; otherwise a payment takes
            // 30 to 69 % of what is left. On 100 000 with two payments, 40 % leaves 60 000, then
            // the last pays 60 000 or, at 50 %, 30 000. The floor of 1 avoids empty payments and
            // cannot exceed the balance, which is above 0 here.
            const qint64 part = last && d.chance(75) ? left : std::max<qint64>(1, left * (30 + d.below(40)) / 100);
            left -= part;
            // The first payment comes 3 to 42 days after the sale, the second 23 to 62 and the
            // third 43 to 82. The ranges overlap, so receipt codes follow the order of creation
            // and not strictly the dates.
            const QDate paidOn = day.addDays(3 + d.below(40) + k * 20);
            const QString paymentCode = code("REC", ++paymentNumber);
            // Drawn before the two records because both need it: the finance entry as its id, the
            // payment as its link. Amount, mode, date and stamp are shared too, and a change to
            // one record must be made in the other.
            const QString financeId = d.id();
            const QString financeCode = code("FIN", ++financeNumber);
            const QString mode = pick(d, kPaymentModes);
            const QString paidStamp = stamp(paidOn, d);
            payments.prepend(Record{{QStringLiteral("id"), d.id()},
                                    {QStringLiteral("code"), paymentCode},
                                    {QStringLiteral("venteId"), sale.text(u"id")},
                                    {QStringLiteral("venteCode"), saleCode},
                                    {QStringLiteral("montant"), double(part)},
                                    {QStringLiteral("mode"), mode},
                                    {QStringLiteral("date"), paidOn.toString(Qt::ISODate)},
                                    {QStringLiteral("createdAt"), paidStamp},
                                    {QStringLiteral("financeId"), financeId},
                                    {QStringLiteral("financeCode"), financeCode}});
            // Added at the front of the stored finances straight away, so receipts precede the
            // records that were there before.
            finances.prepend(Record{
                {QStringLiteral("id"), financeId},
                {QStringLiteral("code"), financeCode},
                {QStringLiteral("type"), QStringLiteral("Recette")},
                {QStringLiteral("dateOperation"), paidOn.toString(Qt::ISODate)},
                {QStringLiteral("libelle"),
                 QString(QStringLiteral("Encaissement ") + paymentCode + u" · " + saleCode + u" · " + client)},
                {QStringLiteral("categorie"),
                 animalSale ? QStringLiteral("Vente d'animaux") : QStringLiteral("Vente de produits")},
                {QStringLiteral("montant"), double(part)},
                {QStringLiteral("modePaiement"), mode},
                {QStringLiteral("observations"),
                 QString(QStringLiteral("Versement confirmé ") + paymentCode + u" pour " + saleCode
                         + u" — écriture protégée")},
                {QStringLiteral("createdAt"), paidStamp},
                {QStringLiteral("origine"), QString(QStringLiteral("Encaissement ") + paymentCode)},
            });
        }
    }
    // Stored once complete. The animals and finances need no insert, as they were changed through
    // references into data, and those references are not used after this point.
    data.insert(Keys::clients, customers);
    data.insert(Keys::ventes, sales);
    data.insert(Keys::encaissements, payments);
}

} // namespace veldra::demo
