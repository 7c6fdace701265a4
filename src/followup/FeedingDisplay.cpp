/*
 * Turns the feeding figures into the texts the screen shows. Each function works only from its
 * arguments and returns a new text, flag or list; a missing autonomy or an empty list of sums
 * becomes a dash. Herd requirements are worked out in Decimal and reduced to the shown decimals
 * only when formatted.
 */
#include "followup/FeedingDisplay.h"

#include "core/Decimal.h"
#include "core/Numbers.h"
#include "followup/FeedingLookups.h"
#include "followup/FeedingRegister.h"

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const RecordKey kQuantite(u"quantite");
const RecordKey kUnite(u"unite");

Decimal unitsOf(const HerdHeadcounts::Counts &counts)
{
    // Livestock units are held in hundredths: 845 becomes 8.45. A count that does not fit a
    // Decimal is shown as 0.
    return Decimal::fromScaled(counts.ubtHundredths, 2).value_or(Decimal());
}

} // namespace

QList<FeedingCard> feedingCards(const FeedingLookups &lookups)
{
    // FeedingScreen passes on the values and captions without the labels, so this order must match
    // the cards it declares.
    return {
        {u"Aliments"_s, formatNumber(double(lookups.feeds().size()), 0), u"articles de catégorie Aliment"_s},
        {u"Alertes"_s, formatNumber(double(lookups.alerts()), 0), u"au seuil ou en dessous"_s},
        {u"Rations (30 j)"_s, formatNumber(double(lookups.window().count()), 0), u"distributions récentes"_s},
        {u"Mouvements"_s, formatNumber(double(lookups.feedMovements()), 0), u"historique partagé avec Stocks"_s},
    };
}

QString feedQuantityText(const Record &record)
{
    return formatNumber(record, kQuantite, 3) + u' ' + valueText(record, kUnite);
}

QString autonomyText(const std::optional<int> &days)
{
    return days ? QString::number(*days) + u" jour(s)"_s : u"—"_s;
}

bool autonomyIsShort(const std::optional<int> &days)
{
    // 14 days is short, 15 is not, and no autonomy at all gives no warning.
    return days && *days < FeedingRegister::kWarningDays;
}

QString herdChoiceText(const Record &herd)
{
    return valueText(herd, u"code") + u" · "_s + valueText(herd, u"nom");
}

QString feedChoiceText(const Record &article)
{
    const std::optional<Decimal> quantity = Decimal::fromRecord(article, kQuantite);
    // A quantity that cannot be read as a decimal is shown as valueText gives it.
    const QString plain = quantity ? QString::fromLatin1(quantity->jsonText()) : valueText(article, kQuantite);
    return valueText(article, u"code") + u" · "_s + valueText(article, u"produit") + u" · "_s + plain + u' '
        + valueText(article, kUnite) + u" disponibles"_s;
}

QString headText(const HerdHeadcounts::Counts &counts)
{
    return QString::number(counts.present) + u" tête(s)"_s;
}

QString unitsText(const HerdHeadcounts::Counts &counts)
{
    return unitsOf(counts).toFrench(2) + u" UBT"_s;
}

QString dailyNeedText(const HerdHeadcounts::Counts &counts)
{
    // 8.45 UBT × 6.25 kg gives 52.8125, shown as 52,8.
    const Decimal need = unitsOf(counts).times(FeedingRegister::dryMatterPerUnit()).value_or(Decimal());
    return need.toFrench(1) + u" kg MS / jour"_s;
}

QString receivedText(const QList<FeedWindow::UnitSum> &sums)
{
    if (sums.isEmpty())
        return u"—"_s;
    QStringList parts;
    for (const FeedWindow::UnitSum &sum : sums)
        parts.append(sum.sum.toFrench(3) + u' ' + sum.unit);
    return parts.join(u" · "_s);
}

QString rationFeedText(const Record &distribution)
{
    return valueText(distribution, u"stockCode") + u" · "_s + valueText(distribution, u"aliment");
}

} // namespace veldra
