/*
 * Turns stock articles and stock movements into the texts of the stocks screen. stockCards makes
 * one pass over the articles, keeping exact Decimal sums per unit, the distinct products and the
 * number of alerts, then formats the four cards. The other functions each format one record, and
 * they change neither the record nor any shared state.
 */
#include "commerce/StockDisplay.h"

#include "commerce/StockReference.h"
#include "commerce/StockRegister.h"
#include "core/Decimal.h"
#include "core/Numbers.h"

#include <QDateTime>
#include <QSet>

#include <array>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const RecordKey kQuantite(u"quantite");
const RecordKey kUnite(u"unite");
const RecordKey kProduit(u"produit");

// The units summed apart, in the order of the caption.
constexpr int kOtherUnits = 5;
// The index of a unit here is also the index of its sum in stockCards, so the order and
// kOtherUnits must stay in step with this list.
const std::array<QString, kOtherUnits> &otherUnits()
{
    static const std::array<QString, kOtherUnits> units
        = {u"litres"_s, u"sacs"_s, u"bottes"_s, u"unités"_s, u"doses"_s};
    return units;
}

void add(Decimal &sum, const Decimal &value)
{
    // A sum beyond 18 digits stays as it was rather than wrapping.
    if (const std::optional<Decimal> next = sum.plus(value))
        sum = *next;
}

} // namespace

QList<StockCard> stockCards(const RecordList &articles)
{
    static const Decimal thousand = *Decimal::fromInteger(1000);
    Decimal kilograms;
    std::array<Decimal, kOtherUnits> others{};
    QSet<QString> products;
    qsizetype alerts = 0;
    for (const Record &article : articles) {
        // An article whose quantity cannot be read adds nothing to the sums, but it still counts
        // as a line and is still looked at for products and alerts.
        if (const std::optional<Decimal> quantity = Decimal::fromRecord(article, kQuantite)) {
            if (article.textEquals(kUnite, u"kg")) {
                add(kilograms, *quantity);
            } else if (article.textEquals(kUnite, u"tonnes")) {
                // 2.5 tonnes add 2500 kg. If the product has no Decimal result, the article is
                // left out of the total.
                if (const std::optional<Decimal> kg = quantity->times(thousand))
                    add(kilograms, *kg);
            } else {
                // A unit that matches none of the names is added to no sum.
                for (int i = 0; i < kOtherUnits; ++i) {
                    if (article.textEquals(kUnite, otherUnits()[i])) {
                        add(others[i], *quantity);
                        break;
                    }
                }
            }
        }
        // The set counts a product once however many articles carry it; an empty name is not
        // counted.
        if (const QString produit = article.text(kProduit); !produit.isEmpty())
            products.insert(produit);
        if (StockRegister::isAtThreshold(article))
            ++alerts;
    }
    QStringList parts;
    for (int i = 0; i < kOtherUnits; ++i) {
        // Units whose sum is zero are left out, and when all are, the caption falls back to the
        // conversion text.
        if (!others[i].isZero())
            parts.append(others[i].toFrench() + u' ' + otherUnits()[i]);
    }
    return {
        {u"Lignes de stock"_s, formatNumber(double(articles.size()), 0), u"enregistrements locaux"_s},
        {u"Quantité totale"_s, kilograms.toFrench() + u" kg"_s,
         parts.isEmpty() ? u"kg et tonnes convertis en kg"_s : parts.join(u" · "_s)},
        {u"Produits"_s, formatNumber(double(products.size()), 0), u"références différentes"_s},
        {u"Alertes"_s, formatNumber(double(alerts), 0), u"au seuil minimum"_s},
    };
}

QString stockQuantityText(const Record &article)
{
    return formatNumber(article, kQuantite) + u' ' + valueText(article, kUnite);
}

QString stockAlertText(const Record &article)
{
    return StockRegister::isAtThreshold(article) ? u"À réapprovisionner"_s : u"Disponible"_s;
}

QString stockNote(const Record &article)
{
    const QString observations = valueText(article, u"observations");
    return observations.isEmpty() ? u"Sans observation"_s : observations;
}

QString stockDeleteQuestion(const Record &article)
{
    return u"Le stock "_s + valueText(article, u"code") + u" · "_s + valueText(article, kProduit)
        + u" sera supprimé de cet ordinateur."_s;
}

QString stockCurrentText(const Record &article)
{
    return u"Quantité actuelle : "_s + stockQuantityText(article);
}

QString movementInstantText(const Record &movement)
{
    const QString stored = valueText(movement, u"createdAt");
    if (stored.isEmpty())
        return u"—"_s;
    QDateTime at = QDateTime::fromString(stored, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(stored, Qt::ISODate);
    if (!at.isValid())
        return stored;
    // A stored time in UTC is shifted to the computer's zone: 20:30Z shows as 21:30 at UTC+1. A
    // text without an offset is read as local time already and keeps its hour.
    return at.toLocalTime().toString(u"dd/MM/yyyy HH:mm"_s);
}

QString movementArticleText(const Record &movement)
{
    return valueText(movement, u"stockCode") + u" · "_s + valueText(movement, kProduit);
}

// The unit comes from the caller and is not read from the movement; an empty one leaves the number
// alone, without a trailing space.
QString movementQuantityText(const Record &movement, const QString &unit)
{
    const QString number = formatNumber(movement, kQuantite);
    return unit.isEmpty() ? number : number + u' ' + unit;
}

} // namespace veldra
