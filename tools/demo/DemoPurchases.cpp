// Purchases for the demo store, each paid and posted as a protected expense
// in the finances. Purchases of feed and veterinary products are the
// suppliers' deliveries already in the stock histories (their "Entrée"
// movements now name the purchase), so that every balance still follows;
// purchases of animals take the animals the generator marked "Acheté", a few
// of one species and sex at a time, entered on the purchase date; the rest
// are equipment and other supplies. Codes follow the purchase dates.
#include "DemoData.h"
#include "DemoDice.h"

#include "commerce/PurchaseRegister.h"
#include "commerce/StockReference.h"
#include "core/Codes.h"
#include "core/Decimal.h"
#include "core/Keys.h"
#include "core/Search.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>

#include <algorithm>

namespace veldra::demo {

namespace {

// clang-format off
const QStringList kMarkets = {
    QStringLiteral("Marché à bétail de Tchadoua"), QStringLiteral("Marché de Tahoua"),
    QStringLiteral("Marché de bétail d’Abalak"), QStringLiteral("Foirail de Niamey"),
    QStringLiteral("Ranch d’Ibecetene"), QStringLiteral("Coopérative Haske"),
    QStringLiteral("Éleveur Moussa Garba"), QStringLiteral("Marché de Filingué"),
};
const QStringList kFeedSuppliers = {
    QStringLiteral("Sahel Intrants"), QStringLiteral("Coopérative Haske"), QStringLiteral("Moulin de Maradi"),
    QStringLiteral("Huilerie de Dosso"), QStringLiteral("Union des producteurs de bourgou"),
    QStringLiteral("Centrale d’approvisionnement de Zinder"),
};
const QStringList kVetSuppliers = {
    QStringLiteral("Pharmacie vétérinaire de Niamey"), QStringLiteral("Dépôt vétérinaire de Tahoua"),
    QStringLiteral("Vétérinaires sans frontières"), QStringLiteral("Pharmacie vétérinaire Garba"),
};
const QStringList kToolSuppliers = {
    QStringLiteral("Quincaillerie Garba"), QStringLiteral("Atelier de soudure Issa"),
    QStringLiteral("Marché de Katako"), QStringLiteral("Transports Boubacar"),
};
const QStringList kEquipment = {
    QStringLiteral("Abreuvoir galvanisé"), QStringLiteral("Mangeoire métallique"), QStringLiteral("Brouette"),
    QStringLiteral("Seaux et cordes"), QStringLiteral("Grillage pour l’enclos (50 m)"),
    QStringLiteral("Pulvérisateur à dos"), QStringLiteral("Bascule pour petits ruminants"),
};
const QStringList kOther = {
    QStringLiteral("Transport du bétail au campement"), QStringLiteral("Taxe de marché"),
    QStringLiteral("Boucles d’identification"), QStringLiteral("Sel gemme"), QStringLiteral("Bâches de stockage"),
};
// Cash is listed twice, so it is drawn two times in five.
const QStringList kModes = {QStringLiteral("Espèces"), QStringLiteral("Espèces"), QStringLiteral("Mobile Money"),
                            QStringLiteral("Virement"), QStringLiteral("Autre")};
// Three of the five choices are blank, so most purchases carry no note.
const QStringList kPurchaseNotes = {QStringLiteral("Facture papier classée"), QStringLiteral("Reçu du marché"),
                                    QString(), QString(), QString()};
// The supplier deliveries of the stock histories.
const QStringList kDeliveries = {QStringLiteral("Réception fournisseur"), QStringLiteral("Livraison de la coopérative"),
                                 QStringLiteral("Achat au marché")};
// clang-format on

QString pick(Dice &d, const QStringList &list)
{
    // The list must not be empty. A repeated item is proportionally more likely.
    return list.at(d.below(int(list.size())));
}

// FCFA per head bought, by species.
qint64 headPrice(const QString &species, Dice &d)
{
    // From 150 000 to 295 000 in steps of 5 000. The other branches follow the same pattern of a
    // floor plus a number of steps, and the last step is one below the argument of below().
    if (species == QStringLiteral("Bovin"))
        return 150'000 + 5'000 * d.below(30);
    if (species == QStringLiteral("Camelin"))
        return 300'000 + 10'000 * d.below(25);
    if (species == QStringLiteral("Volaille"))
        return 2'000 + 250 * d.below(10);
    if (species == QStringLiteral("Équin") || species == QStringLiteral("Asin"))
        return 120'000 + 10'000 * d.below(20);
    // Any species not named above lands here, at 35 000 to 82 500.
    return 35'000 + 2'500 * d.below(20);
}

// FCFA per unit of a stock article.
qint64 unitPrice(const QString &unit, Dice &d)
{
    if (unit == QStringLiteral("sacs"))
        return 12'000 + 500 * d.below(12);
    if (unit == QStringLiteral("tonnes"))
        return 180'000 + 5'000 * d.below(14);
    if (unit == QStringLiteral("bottes"))
        return 1'500 + 100 * d.below(10);
    if (unit == QStringLiteral("kg"))
        return 250 + 25 * d.below(6);
    if (unit == QStringLiteral("doses"))
        return 300 + 50 * d.below(10);
    if (unit == QStringLiteral("litres"))
        return 800 + 50 * d.below(14);
    // Units not listed above cost 1 500 to 3 250, so an article with an unknown unit still gets a
    // price.
    return 1'500 + 250 * d.below(8);
}

// Takes the date as ISO text and adds a time between 7 and 17 hours. The fixed width matters
// because addPurchases orders the drafts by comparing these texts.
QString stamp(const QString &date, Dice &d)
{
    return date
        + QStringLiteral("T%1:%2:%3.%4Z")
              .arg(7 + d.below(11), 2, 10, QLatin1Char('0'))
              .arg(d.below(60), 2, 10, QLatin1Char('0'))
              .arg(d.below(60), 2, 10, QLatin1Char('0'))
              .arg(d.below(1000), 3, 10, QLatin1Char('0'));
}

// A purchase before its code is known.
struct Draft
{
    // ISO text, year first, so that comparing texts compares dates.
    QString date;
    // The sort key that decides the purchase code.
    QString createdAt;
    QString nature;
    QString supplier;
    QString libelle;
    Decimal quantity;
    QString unit;
    // Whole FCFA for the purchase as a whole, not a price per unit.
    qint64 amount = 0;
    // An index into the movements, valid as long as that list is neither reordered nor resized; -1
    // means there is no delivery to relabel.
    int movementAt = -1; // stock purchases: the delivery
    QString stockId;
    // Indices into the animals, under the same condition.
    QList<int> animalAts; // animal purchases: the animals, in register order
};

} // namespace

// Builds drafts from deliveries, bought animals and supplies, then sorts and numbers them, and
// only then writes the codes back to the movements and animals. The stocks, movements, animals and
// finances must already be filled.
void addPurchases(const Scale &scale, Collections &data)
{
    Dice d(scale.seed ^ 0x41434854u);
    // These three are references into data, so edits through them change the stored lists
    // directly. The articles are only read.
    RecordList &animals = data[Keys::animaux];
    RecordList &movements = data[Keys::mouvements];
    RecordList &finances = data[Keys::finances];
    const RecordList &articles = data.value(Keys::stocks);
    const QDate base(2026, 12, 1);
    // The shares add up to 95 % and are rounded down, so the first two stages cannot pass the
    // total. For 10 purchases they are 3, 3 and 3, which leaves at least one for supplies.
    const int total = scale.purchases();
    // Every feed delivery (they are few) and veterinary ones up to 30 %.
    const int feedTarget = total * 30 / 100;
    const int veterinaryTarget = total * 30 / 100;
    const int animalTarget = total * 35 / 100;
    QList<Draft> drafts;
    drafts.reserve(total);

    // Feed and veterinary deliveries, spread over the stock histories.
    QHash<QString, int> articleAt;
    for (int i = 0; i < articles.size(); ++i)
        articleAt.insert(articles.at(i).text(u"id"), i);
    QList<int> feedDeliveries;
    QList<int> veterinaryDeliveries;
    for (int i = 0; i < movements.size(); ++i) {
        const Record &movement = movements.at(i);
        // Other entries, such as those with a reason not in kDeliveries, are not supplier
        // deliveries and keep their text.
        if (!movement.textEquals(u"type", u"Entrée") || !kDeliveries.contains(movement.text(u"motif")))
            continue;
        // The -1 keeps a movement of an unknown article out of both lists, so the later lookup of
        // its article can do without a check.
        const int at = articleAt.value(movement.text(u"stockId"), -1);
        if (at >= 0 && articles.at(at).textEquals(u"categorie", u"Aliment"))
            feedDeliveries.append(i);
        else if (at >= 0 && articles.at(at).textEquals(u"categorie", u"Vétérinaire"))
            veterinaryDeliveries.append(i);
    }
    QList<int> deliveries;
    for (const auto &[from, target] : {std::pair{&feedDeliveries, feedTarget},
                                       std::pair{&veterinaryDeliveries, veterinaryTarget}}) {
        // An empty list gives 0, and the loop that divides by count then does not run.
        const int count = std::min<int>(target, int(from->size()));
        // Evenly spaced picks instead of the first ones. With 10 deliveries and a count of 4 the
        // indices are 0, 2, 5 and 7. As count never exceeds the size, no delivery is taken twice.
        for (int k = 0; k < count; ++k)
            deliveries.append(from->at(int(qint64(k) * from->size() / count)));
    }
    for (const int movementAt : std::as_const(deliveries)) {
        const Record &movement = movements.at(movementAt);
        const Record &article = articles.at(articleAt.value(movement.text(u"stockId")));
        const bool veterinary = article.textEquals(u"categorie", u"Vétérinaire");
        Draft draft;
        // The purchase takes the moment of the delivery, so both tell the same story; the first
        // ten characters are the date.
        draft.createdAt = movement.text(u"createdAt");
        draft.date = draft.createdAt.left(10);
        draft.nature = veterinary ? QStringLiteral("Produits vétérinaires") : QStringLiteral("Aliments");
        draft.supplier = pick(d, veterinary ? kVetSuppliers : kFeedSuppliers);
        // A quantity that cannot be read counts as zero, and the amount below then ends at 1 FCFA.
        draft.quantity = Decimal::fromRecord(movement, u"quantite").value_or(Decimal());
        draft.unit = article.text(u"unite");
        draft.libelle = article.text(u"produit") + QStringLiteral(" (")
            + draft.quantity.toFrench(Decimal::kMaxDecimals) + u' ' + draft.unit + u')';
        // Multiplied exactly, then rounded to whole FCFA: 12.5 kg at 275 makes 3 437.5, stored as
        // 3 438. The floor of 1 keeps the amount positive, also when the product cannot be
        // computed.
        draft.amount = std::max<qint64>(
            1, draft.quantity.times(unitPrice(draft.unit, d)).value_or(Decimal()).roundedHalfUp(0).mantissa());
        draft.movementAt = movementAt;
        draft.stockId = article.text(u"id");
        drafts.append(draft);
    }

    // Animals bought, a few of one species and sex at a time, in register order.
    QHash<QString, QList<int>> pending;
    // One threshold shared by all the groups and drawn anew when a group closes. A group can
    // therefore exceed the new threshold before its next animal closes it, but not 8 animals,
    // since it was below a threshold of at most 8 before that animal came.
    int wanted = 1 + d.below(8);
    int animalCount = 0;
    // The target counts purchases, not animals. Animals in groups still open when the loop ends
    // get no purchase and keep their own entry date.
    for (int i = 0; i < animals.size() && animalCount < animalTarget; ++i) {
        const Record &animal = animals.at(i);
        // An empty entry date would sort before the others and become the purchase date of its
        // group.
        if (!animal.textEquals(u"origine", u"Acheté") || animal.text(u"dateEntree").isEmpty())
            continue;
        // The reference points into the hash, so a group lives on between turns of the loop until
        // it is cleared.
        QList<int> &group = pending[animal.text(u"espece") + u'|' + animal.text(u"sexe")];
        group.append(i);
        if (group.size() < wanted)
            continue;
        // Bought on the earliest entry of the group; those born later stay out.
        QString date = animals.at(group.first()).text(u"dateEntree");
        for (const int at : std::as_const(group))
            date = std::min(date, animals.at(at).text(u"dateEntree"));
        Draft draft;
        // With entries on 2025-01-05 and 2025-03-10 the purchase falls on the first date, and an
        // animal born on 2025-02-01 is left out, as it could not have been bought then. An unknown
        // birth date does not exclude an animal.
        for (const int at : std::as_const(group)) {
            const QString birth = animals.at(at).text(u"dateNaissance");
            if (birth.isEmpty() || birth <= date)
                draft.animalAts.append(at);
        }
        // Done after the copy into the draft. The animals left out go with the group and are not
        // tried again.
        group.clear();
        wanted = 1 + d.below(8);
        if (draft.animalAts.isEmpty())
            continue;
        const Record &head = animals.at(draft.animalAts.first());
        const QString species = head.text(u"espece");
        QString race = head.text(u"race");
        // The label names a breed only when all the animals share it; one difference blanks it for
        // good.
        for (const int at : std::as_const(draft.animalAts)) {
            if (animals.at(at).text(u"race") != race)
                race.clear();
        }
        const int n = int(draft.animalAts.size());
        draft.date = date;
        draft.createdAt = stamp(date, d);
        draft.nature = QStringLiteral("Animaux");
        draft.supplier = pick(d, kMarkets);
        // The count is between 1 and 8 here, so the conversion is used without a check.
        draft.quantity = *Decimal::fromInteger(n);
        draft.unit = QStringLiteral("tête(s)");
        draft.libelle = QString::number(n) + u' ' + frenchLower(species) + QStringLiteral("(s)")
            + (race.isEmpty() ? QString() : u' ' + race);
        // One price is drawn for the group, and every head costs the same.
        draft.amount = headPrice(species, d) * n;
        drafts.append(draft);
        ++animalCount;
    }

    // Equipment and other supplies make up the count.
    while (drafts.size() < total) {
        const bool equipment = d.chance(60);
        Draft draft;
        // A day among the last 700, the base day included.
        draft.date = base.addDays(-d.below(700)).toString(Qt::ISODate);
        draft.createdAt = stamp(draft.date, d);
        draft.nature = equipment ? QStringLiteral("Matériel") : QStringLiteral("Autre");
        draft.supplier = pick(d, kToolSuppliers);
        draft.libelle = pick(d, equipment ? kEquipment : kOther);
        draft.unit = QString();
        draft.amount = equipment ? 5'000 + 2'500 * d.below(60) : 1'000 + 500 * d.below(40);
        drafts.append(draft);
    }

    // Numbered in date order; stored newest first.
    std::stable_sort(drafts.begin(), drafts.end(),
                     [](const Draft &a, const Draft &b) { return a.createdAt < b.createdAt; });
    // Numbering goes on from the codes already in the finances, so whichever of addPurchases and
    // addSales runs second sees the codes of the first. mid(4) drops the prefix and its dash.
    int financeNumber = int(nextCode(finances, QStringLiteral("FIN"), CodeReading::AllDigits).mid(4).toInt());
    RecordList purchases;
    purchases.reserve(drafts.size());
    RecordList entries;
    entries.reserve(drafts.size());
    for (int k = 0; k < drafts.size(); ++k) {
        const Draft &draft = drafts.at(k);
        const QString code = QStringLiteral("ACH-%1").arg(k + 1, 4, 10, QLatin1Char('0'));
        // Drawn ahead of both records because the finance entry bears it as its id and the
        // purchase points to it. The payment mode is shared in the same way.
        const QString financeId = d.id();
        const QString financeCode = QStringLiteral("FIN-%1").arg(++financeNumber, 4, 10, QLatin1Char('0'));
        const QString mode = pick(d, kModes);
        QString movementId;
        if (draft.movementAt >= 0) {
            // The reason is the one field changed. Quantities and dates stay as they were, so the
            // balances built on the movement still hold.
            Record &movement = movements[draft.movementAt];
            movement.insert(u"motif", StockReference::purchaseMotif(code, draft.supplier));
            movementId = movement.text(u"id");
        }
        QJsonArray animalIds;
        for (const int at : draft.animalAts) {
            Record &animal = animals[at];
            // The purchase date is the earliest entry of the group, so this date moves back or
            // stays, and it cannot precede a known birth, which was checked when the draft was
            // made.
            animal.insert(u"dateEntree", draft.date);
            // A bought animal's birth date is marked as estimated if it has one; without one there
            // is nothing to estimate.
            animal.insert(u"naissanceEstimee", !animal.text(u"dateNaissance").isEmpty());
            animal.insert(u"observations",
                          QStringLiteral("Acheté à ") + draft.supplier + QStringLiteral(" (") + code + u')');
            animalIds.append(animal.text(u"id"));
        }
        Record entry{{QStringLiteral("id"), financeId},
                     {QStringLiteral("code"), financeCode},
                     {QStringLiteral("type"), QStringLiteral("Dépense")},
                     {QStringLiteral("dateOperation"), draft.date},
                     {QStringLiteral("libelle"),
                      QString(QStringLiteral("Achat ") + code + u" · " + draft.libelle + u" · " + draft.supplier)},
                     {QStringLiteral("categorie"), PurchaseRegister::financeCategory(draft.nature)},
                     {QStringLiteral("montant"), double(draft.amount)},
                     {QStringLiteral("modePaiement"), mode},
                     {QStringLiteral("observations"),
                      QString(QStringLiteral("Écriture créée par l'achat ") + code + u" — écriture protégée")},
                     {QStringLiteral("createdAt"), draft.createdAt},
                     {QStringLiteral("origine"), QString(QStringLiteral("Achat ") + code)}};
        entries.append(entry);
        Record purchase{{QStringLiteral("id"), d.id()},
                        {QStringLiteral("code"), code},
                        {QStringLiteral("date"), draft.date},
                        {QStringLiteral("fournisseur"), draft.supplier},
                        {QStringLiteral("nature"), draft.nature},
                        {QStringLiteral("libelle"), draft.libelle},
                        {QStringLiteral("quantite"), 0},
                        {QStringLiteral("unite"), draft.unit},
                        {QStringLiteral("montant"), double(draft.amount)},
                        {QStringLiteral("modePaiement"), mode},
                        {QStringLiteral("financeId"), financeId},
                        {QStringLiteral("financeCode"), financeCode},
                        {QStringLiteral("stockId"), draft.stockId},
                        {QStringLiteral("movementId"), movementId},
                        {QStringLiteral("animalIds"), animalIds},
                        {QStringLiteral("observations"), pick(d, kPurchaseNotes)},
                        {QStringLiteral("createdAt"), draft.createdAt}};
        purchase.insert(u"quantite", draft.quantity);
        purchases.append(purchase);
    }
    // Codes were given oldest first, so both lists are turned round to put the newest at the
    // front.
    std::reverse(purchases.begin(), purchases.end());
    std::reverse(entries.begin(), entries.end());
    // The older finance records go behind the new ones. This has to come before the assignment,
    // which would otherwise overwrite them.
    entries.append(finances);
    finances = entries;
    data.insert(Keys::achats, purchases);
}

} // namespace veldra::demo
