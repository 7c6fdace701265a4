// The rations given from the feeds of the demo store: each feed article of
// the shared stock gets a history of as many movements as the stock
// generator gave it, whose balances follow one another exactly (deliveries
// when the stock runs low, a "Sortie" for every ration), and a distribution
// for each ration names the herd fed, the article and the movement.
#include "DemoData.h"
#include "DemoDice.h"

#include "commerce/StockReference.h"
#include "core/Decimal.h"
#include "core/Keys.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>

namespace veldra::demo {

namespace {

// A usual ration of the feeds the stock generator draws, by product name:
// mantissa and decimals (0.050 t of cotton seed, 2.5 sacks of bran).
struct Ration
{
    const char *name;
    int typical;
    int decimals;
};

// clang-format off
const Ration kRations[] = {
    {"Foin de bourgou", 6, 0},
    {"Paille de mil", 8, 0},
    {"Tourteau de coton", 20, 1},
    {"Son de blé", 25, 1},
    {"Graines de coton", 50, 3},
    {"Aliment bétail concentré", 2500, 2},
    {"Pierres à lécher", 2, 0},
};
// clang-format on

const char *const kDeliveryReasons[] = {"Réception fournisseur", "Livraison de la coopérative",
                                        "Don du projet d’appui"};
const char *const kObservations[] = {"Récolte de la saison des pluies", "Complément de saison sèche",
                                     "Ration d’embouche", "Pour les vaches en lactation", "Soudure"};

Ration rationOf(const QString &product)
{
    for (const Ration &ration : kRations) {
        if (product.startsWith(QString::fromUtf8(ration.name)))
            return ration;
    }
    return {"", 1, 0};
}

// About `times` usual rations, on the feed's grid, above 0.
Decimal scaled(Dice &d, const Ration &ration, int times)
{
    const qint64 usual = qint64(ration.typical) * times;
    const qint64 mantissa = std::max<qint64>(1, usual / 2 + d.below(int(usual) + 1));
    return *Decimal::fromScaled(mantissa, ration.decimals);
}

QString instant(qint64 msSinceEpoch)
{
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch, Qt::UTC).toString(Qt::ISODateWithMs);
}

Record movementRecord(Dice &d, const Record &article, const QString &type, const Decimal &q, const Decimal &before,
                      const Decimal &after, const QString &motif, const QString &at)
{
    Record movement{{QStringLiteral("id"), d.id()},
                    {QStringLiteral("stockId"), article.text(u"id")},
                    {QStringLiteral("stockCode"), article.text(u"code")},
                    {QStringLiteral("produit"), article.text(u"produit")},
                    {QStringLiteral("type"), type},
                    {QStringLiteral("quantite"), 0},
                    {QStringLiteral("avant"), 0},
                    {QStringLiteral("apres"), 0},
                    {QStringLiteral("motif"), motif},
                    {QStringLiteral("createdAt"), at}};
    movement.insert(u"quantite", q);
    movement.insert(u"avant", before);
    movement.insert(u"apres", after);
    return movement;
}

bool newerFirst(const Record &a, const Record &b)
{
    return a.text(u"createdAt") > b.text(u"createdAt");
}

} // namespace

void addFeeding(const Scale &scale, Collections &data)
{
    Dice d(scale.seed ^ 0x414c4931u);
    const qint64 base = QDateTime(QDate(2026, 12, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    constexpr qint64 day = 86'400'000;
    // Rations spread evenly over the last 300 days: about a tenth of them in the last 30.
    constexpr int kRationDays = 300;

    RecordList herds;
    for (const Record &herd : data.value(Keys::troupeaux)) {
        if (herd.textEquals(u"statut", u"Actif"))
            herds.append(herd);
    }
    if (herds.isEmpty())
        return;

    // The feed articles the stock generator drew keep their place, code and
    // name; their histories are made again here with as many movements.
    RecordList articles = data.value(Keys::stocks);
    QSet<QString> feedIds;
    for (const Record &article : std::as_const(articles)) {
        if (article.textEquals(u"categorie", u"Aliment"))
            feedIds.insert(article.text(u"id"));
    }
    QHash<QString, int> movementCount;
    RecordList history;
    for (const Record &movement : data.value(Keys::mouvements)) {
        const QString stockId = movement.text(u"stockId");
        if (feedIds.contains(stockId))
            ++movementCount[stockId];
        else
            history.append(movement);
    }

    RecordList feedMovements;
    RecordList distributions;
    for (Record &article : articles) {
        if (!article.textEquals(u"categorie", u"Aliment"))
            continue;
        const int count = movementCount.value(article.text(u"id"));
        if (count == 0)
            continue;
        const Ration ration = rationOf(article.text(u"produit"));
        const QString name = article.text(u"produit");
        const qint64 created = QDateTime::fromString(article.text(u"createdAt"), Qt::ISODateWithMs).toMSecsSinceEpoch();
        const qint64 start = std::max(created + day, base - qint64(kRationDays) * day);
        // A feed goes to a few herds, mostly.
        QList<const Record *> fed;
        for (int k = 0, n = 2 + d.below(6); k < n; ++k)
            fed.append(&herds.at(d.below(int(herds.size()))));

        QList<qint64> instants;
        for (int k = 1; k < count; ++k)
            instants.append(start + 1000LL * d.below(int((base - start) / 1000)));
        std::sort(instants.begin(), instants.end());

        Decimal balance = scaled(d, ration, 30);
        feedMovements.append(movementRecord(d, article, QStringLiteral("Entrée"), balance, Decimal(), balance,
                                            StockReference::initialStockMotif(), instant(created)));
        int left = count - 1;
        for (const qint64 at : std::as_const(instants)) {
            if (left == 0)
                break;
            const Decimal q = scaled(d, ration, 1);
            if (balance < q) {
                // A delivery a few hours before the ration.
                const Decimal delivery = *scaled(d, ration, 40).plus(q);
                const Decimal after = *balance.plus(delivery);
                feedMovements.append(movementRecord(
                    d, article, QStringLiteral("Entrée"), delivery, balance, after,
                    QString::fromUtf8(kDeliveryReasons[d.below(int(std::size(kDeliveryReasons)))]),
                    instant(at - (1 + d.below(20)) * 3'600'000LL)));
                balance = after;
                if (--left == 0)
                    break;
            }
            const Record &herd = *fed.at(d.below(int(fed.size())));
            const Decimal after = *balance.minus(q);
            const QString createdAt = instant(at);
            const Record movement
                = movementRecord(d, article, QStringLiteral("Sortie"), q, balance, after,
                                 StockReference::rationMotif(herd.text(u"code"), herd.text(u"nom")), createdAt);
            feedMovements.append(movement);
            --left;
            balance = after;
            Record given{{QStringLiteral("id"), d.id()},
                         {QStringLiteral("code"), QString()},
                         {QStringLiteral("date"), createdAt.left(10)},
                         {QStringLiteral("troupeauId"), herd.text(u"id")},
                         {QStringLiteral("stockId"), article.text(u"id")},
                         {QStringLiteral("stockCode"), article.text(u"code")},
                         {QStringLiteral("aliment"), name},
                         {QStringLiteral("quantite"), 0},
                         {QStringLiteral("unite"), article.text(u"unite")},
                         {QStringLiteral("movementId"), movement.text(u"id")},
                         {QStringLiteral("observations"),
                          d.chance(10) ? QString::fromUtf8(kObservations[d.below(int(std::size(kObservations)))])
                                       : QString()},
                         {QStringLiteral("createdAt"), createdAt}};
            given.insert(u"quantite", q);
            distributions.append(given);
        }
        article.insert(u"quantite", balance);
        // About one feed in five is watched by a threshold, some of them reached.
        Decimal threshold;
        if (d.chance(20))
            threshold = d.chance(40) ? *balance.plus(scaled(d, ration, 5)) : scaled(d, ration, 5);
        article.insert(u"seuilAlerte", threshold);
    }

    // Codes in the order the rations were given; the list newest first.
    std::stable_sort(distributions.begin(), distributions.end(),
                     [](const Record &a, const Record &b) { return a.text(u"createdAt") < b.text(u"createdAt"); });
    for (qsizetype k = 0; k < distributions.size(); ++k)
        distributions[k].insert(u"code", QStringLiteral("ALI-%1").arg(k + 1, 4, 10, QLatin1Char('0')));
    std::reverse(distributions.begin(), distributions.end());

    std::stable_sort(feedMovements.begin(), feedMovements.end(), newerFirst);
    RecordList movements;
    movements.reserve(history.size() + feedMovements.size());
    std::merge(history.begin(), history.end(), feedMovements.begin(), feedMovements.end(),
               std::back_inserter(movements), newerFirst);

    data.insert(Keys::stocks, articles);
    data.insert(Keys::mouvements, movements);
    data.insert(Keys::distributions, distributions);
}

} // namespace veldra::demo
