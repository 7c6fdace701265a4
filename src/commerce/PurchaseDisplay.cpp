/*
 * Turns stored purchases into the French texts shown on screen: the total card, and the date,
 * amount and links of one record. The functions keep no state. The links need the id-to-code table
 * that articleCodesById builds, so a caller makes that table first and passes it along with each
 * purchase.
 */
#include "commerce/PurchaseDisplay.h"

#include "core/Dates.h"
#include "core/Decimal.h"
#include "core/Numbers.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const RecordKey kId(u"id");
const RecordKey kCode(u"code");
const RecordKey kMontant(u"montant");
const RecordKey kStockId(u"stockId");
const RecordKey kAnimalIds(u"animalIds");

} // namespace

SaleCard purchaseCard(const RecordList &purchases)
{
    Decimal total;
    for (const Record &purchase : purchases) {
        // An amount that does not read as a number, or a sum out of range, is left out of the
        // total, while the count on the card still includes its record.
        if (const std::optional<Decimal> amount = Decimal::fromRecord(purchase, kMontant)) {
            if (const std::optional<Decimal> sum = total.plus(*amount))
                total = *sum;
        }
    }
    return {u"Achats"_s, total.toFrench() + u" FCFA"_s,
            formatNumber(double(purchases.size())) + u" achat(s) · dépenses liées"_s};
}

QString purchaseDateText(const Record &purchase)
{
    const QString date = valueText(purchase, u"date");
    return date.isEmpty() ? u"—"_s : formatDate(date);
}

QString purchaseAmountText(const Record &purchase)
{
    return formatNumber(purchase, kMontant) + u" FCFA"_s;
}

QString purchaseLinksText(const Record &purchase, const QHash<QString, QString> &articleCodes)
{
    QString links = valueText(purchase, u"financeCode");
    if (const QString stockId = valueText(purchase, kStockId); !stockId.isEmpty())
        links += u" · "_s + articleCodes.value(stockId, u"stock"_s);
    // A value that is not an array gives an empty one, so a purchase without animals adds nothing
    // here.
    if (const qsizetype count = purchase.value(kAnimalIds).toArray().size(); count > 0)
        links += u" · "_s + QString::number(count) + u" animal(aux)"_s;
    return links;
}

QHash<QString, QString> articleCodesById(const RecordList &articles)
{
    QHash<QString, QString> codes;
    codes.reserve(articles.size());
    for (const Record &article : articles)
        codes.insert(article.text(kId), valueText(article, kCode));
    return codes;
}

} // namespace veldra
