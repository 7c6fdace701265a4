// Feeds and the rations given from them for the demo store: the feed
// articles of the shared stock, each with a history whose balances follow
// one another exactly (deliveries when the stock runs low, a "Sortie" for
// every ration), and the distributions that name the herd fed, the article
// and the movement of each ration.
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

struct Feed
{
    const char *name;
    const char *unit;
    int typical; // a usual ration, in the unit
    int decimals; // decimals of the rations
};

// clang-format off
const Feed kFeeds[] = {
    {"Foin de bourgou", "bottes", 6, 0},
    {"Paille de mil", "bottes", 8, 0},
    {"Fanes de niébé", "bottes", 5, 0},
    {"Tourteau de coton", "sacs", 2, 1},
    {"Son de blé", "sacs", 2, 1},
    {"Graines de coton", "kg", 40, 1},
    {"Aliment bétail concentré", "kg", 25, 2},
    {"Pierres à lécher", "unités", 2, 0},
    {"Complément minéral", "kg", 3, 2},
};
// clang-format on

const char *const kDeliveryReasons[] = {"Réception fournisseur", "Livraison de la coopérative",
                                        "Don du projet d’appui"};
const char *const kObservations[] = {"Récolte de la saison des pluies", "Complément de saison sèche",
                                     "Ration d’embouche", "Pour les vaches en lactation", "Soudure"};

Decimal scaled(Dice &d, const Feed &feed, int times)
{
    qint64 scale = 1;
    for (int i = 0; i < feed.decimals; ++i)
        scale *= 10;
    const qint64 usual = qint64(feed.typical) * scale * times;
    const qint64 mantissa = std::max<qint64>(1, usual / 2 + d.below(int(usual) + 1));
    return *Decimal::fromScaled(mantissa, feed.decimals);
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
    constexpr int kRationDays = 360; // rations spread evenly: about 31/360 of them in the last 30 days

    RecordList herds;
    for (const Record &herd : data.value(Keys::troupeaux)) {
        if (herd.textEquals(u"statut", u"Actif"))
            herds.append(herd);
    }
    if (herds.isEmpty())
        return;

    // The feeds are made here: those the stock generator drew go, with their movements.
    RecordList others;
    QSet<QString> dropped;
    int lastCode = 0;
    for (const Record &article : data.value(Keys::stocks)) {
        lastCode = std::max(lastCode, article.text(u"code").mid(4).toInt());
        if (article.textEquals(u"categorie", u"Aliment"))
            dropped.insert(article.text(u"id"));
        else
            others.append(article);
    }
    RecordList history;
    for (const Record &movement : data.value(Keys::mouvements)) {
        if (!dropped.contains(movement.text(u"stockId")))
            history.append(movement);
    }

    const int feedCount = scale.feedArticles();
    int rationsLeft = scale.distributions();
    RecordList feeds;
    RecordList feedMovements;
    RecordList distributions;
    distributions.reserve(rationsLeft);
    for (int i = 0; i < feedCount; ++i) {
        const Feed &feed = kFeeds[d.below(int(std::size(kFeeds)))];
        QString name = QString::fromUtf8(feed.name);
        if (d.chance(30))
            name += QStringLiteral(" lot %1").arg(1 + d.below(40));
        const int left = feedCount - i;
        const int count = i == feedCount - 1 ? rationsLeft
                                             : std::min(rationsLeft, rationsLeft / left / 2 + d.below(rationsLeft / left + 1));
        rationsLeft -= count;

        const qint64 created = base - qint64(kRationDays + 5 + d.below(60)) * day + d.below(8 * 3600) * 1000LL;
        Record article{{QStringLiteral("id"), d.id()},
                       {QStringLiteral("code"), QStringLiteral("STK-%1").arg(++lastCode, 4, 10, QLatin1Char('0'))},
                       {QStringLiteral("produit"), name},
                       {QStringLiteral("categorie"), QStringLiteral("Aliment")},
                       {QStringLiteral("quantite"), 0},
                       {QStringLiteral("unite"), QString::fromUtf8(feed.unit)},
                       {QStringLiteral("emplacement"), StockReference::feedPlace()},
                       {QStringLiteral("seuilAlerte"), 0},
                       {QStringLiteral("observations"),
                        d.chance(40) ? QString::fromUtf8(kObservations[d.below(int(std::size(kObservations)))])
                                     : QString()},
                       {QStringLiteral("createdAt"), instant(created)}};
        // A feed goes to a few herds, mostly.
        QList<const Record *> fed;
        for (int k = 0, n = 2 + d.below(6); k < n; ++k)
            fed.append(&herds.at(d.below(int(herds.size()))));

        QList<qint64> instants;
        instants.reserve(count);
        for (int k = 0; k < count; ++k)
            instants.append(base - 1000LL * d.below(kRationDays * 86'400));
        std::sort(instants.begin(), instants.end());

        Decimal balance = scaled(d, feed, 30);
        feedMovements.append(movementRecord(d, article, QStringLiteral("Entrée"), balance, Decimal(), balance,
                                            StockReference::initialStockMotif(), instant(created)));
        for (const qint64 at : std::as_const(instants)) {
            const Decimal q = scaled(d, feed, 1);
            if (balance < q) {
                // A delivery a few hours before the ration.
                const Decimal delivery = *scaled(d, feed, 40).plus(q);
                const Decimal after = *balance.plus(delivery);
                feedMovements.append(movementRecord(
                    d, article, QStringLiteral("Entrée"), delivery, balance, after,
                    QString::fromUtf8(kDeliveryReasons[d.below(int(std::size(kDeliveryReasons)))]),
                    instant(at - (1 + d.below(20)) * 3'600'000LL)));
                balance = after;
            }
            const Record &herd = *fed.at(d.below(int(fed.size())));
            const Decimal after = *balance.minus(q);
            const QString createdAt = instant(at);
            const Record movement
                = movementRecord(d, article, QStringLiteral("Sortie"), q, balance, after,
                                 StockReference::rationMotif(herd.text(u"code"), herd.text(u"nom")), createdAt);
            feedMovements.append(movement);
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
        if (d.chance(20)) {
            const Decimal threshold = d.chance(40) ? *balance.plus(scaled(d, feed, 5)) : scaled(d, feed, 5);
            article.insert(u"seuilAlerte", threshold);
        }
        feeds.prepend(article);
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

    data.insert(Keys::stocks, feeds + others);
    data.insert(Keys::mouvements, movements);
    data.insert(Keys::distributions, distributions);
}

} // namespace veldra::demo
