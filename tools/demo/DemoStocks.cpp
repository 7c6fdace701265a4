// Stock articles and their movements for the demo store: each article has a
// history whose balances follow one another exactly (after = before ± the
// quantity, an adjustment sets the balance), its quantity is the balance
// after its newest movement, and feed goes out as rations to existing herds.
#include "DemoData.h"
#include "DemoDice.h"

#include "commerce/StockReference.h"
#include "core/Decimal.h"
#include "core/Keys.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QUuid>

#include <algorithm>

namespace veldra::demo {

namespace {

struct Product
{
    const char *name;
    // Must match an entry of StockReference::categories(), whose index picks the row of reasons; a
    // category not found there uses row 0.
    const char *category;
    const char *unit;
    const char *place;
    int typical; // a usual quantity moved, in the unit
    int decimals; // decimals of the quantities moved
};

// clang-format off
const Product kProducts[] = {
    {"Lait frais", "Production", "litres", "Laiterie / chambre froide", 60, 1},
    {"Lait caillé", "Production", "litres", "Laiterie / chambre froide", 25, 1},
    {"Fromage wagashi", "Production", "kg", "Laiterie / chambre froide", 8, 2},
    {"Beurre de vache", "Production", "kg", "Magasin principal", 5, 2},
    {"Viande de mouton", "Production", "kg", "Laiterie / chambre froide", 40, 1},
    {"Peaux de chèvre", "Production", "unités", "Magasin principal", 12, 0},
    {"Œufs de pintade", "Production", "unités", "Magasin principal", 90, 0},
    {"Foin de bourgou", "Aliment", "bottes", "Hangar à fourrage", 30, 0},
    {"Paille de mil", "Aliment", "bottes", "Hangar à fourrage", 40, 0},
    {"Tourteau de coton", "Aliment", "sacs", "Hangar à fourrage", 10, 0},
    {"Son de blé", "Aliment", "sacs", "Hangar à fourrage", 8, 0},
    {"Graines de coton", "Aliment", "tonnes", "Hangar à fourrage", 2, 2},
    {"Aliment bétail concentré", "Aliment", "kg", "Hangar à fourrage", 150, 1},
    {"Pierres à lécher", "Aliment", "unités", "Hangar à fourrage", 6, 0},
    {"Vaccin PPCB", "Vétérinaire", "doses", "Pharmacie vétérinaire", 50, 0},
    {"Vaccin PPR", "Vétérinaire", "doses", "Pharmacie vétérinaire", 80, 0},
    {"Ivermectine 1 %", "Vétérinaire", "doses", "Pharmacie vétérinaire", 40, 0},
    {"Oxytétracycline LA", "Vétérinaire", "doses", "Pharmacie vétérinaire", 20, 0},
    {"Abreuvoirs galvanisés", "Autre", "unités", "Magasin principal", 2, 0},
    {"Gasoil du groupe", "Autre", "litres", "Magasin principal", 40, 1},
};
// clang-format on

// Reasons typed in the movement dialog, by category: production, feed,
// veterinary products, other supplies.
const char *const kEntryReasons[4][3]
    = {{"Collecte du matin", "Traite du soir", "Retour de transhumance"},
       {"Réception fournisseur", "Livraison de la coopérative", "Don du projet d’appui"},
       {"Réception fournisseur", "Dotation du service vétérinaire", "Livraison de la coopérative"},
       {"Réception fournisseur", "Achat au marché", "Don du projet d’appui"}};
// Rows follow the category order given above for the entry reasons. The feed row holds no ration,
// since addStocks builds that reason from a herd. The draws use a literal 3, so a fourth reason in
// a row would stay undrawn until they change too.
const char *const kExitReasons[4][3]
    = {{"Vente au marché de Tahoua", "Livraison à la laiterie", "Consommation du campement"},
       {"Perte (avarie)", "Prêt à un éleveur voisin", "Perte (humidité)"},
       {"Soins du troupeau", "Campagne de vaccination", "Produit périmé"},
       {"Consommation du campement", "Perte (casse)", "Prêt à un éleveur voisin"}};
const char *const kAdjustReasons[] = {"Inventaire mensuel", "Inventaire de fin de saison", "Recomptage"};

// A quantity around the product's usual one, on its grid, above 0.
Decimal drawQuantity(Dice &d, const Product &product)
{
    // The draw counts in the product's smallest step, so 60 litres with one decimal becomes 600
    // tenths and the result needs no rounding.
    qint64 scale = 1;
    for (int i = 0; i < product.decimals; ++i)
        scale *= 10;
    const qint64 usual = qint64(product.typical) * scale;
    // A third of the usual quantity plus up to one and a half times it: 600 tenths give 200 +
    // 0..900, so 20.0 to 110.0 litres. The floor of 1 serves the small counts: a typical 2 without
    // decimals gives 0 + 0..3, where a 0 would move nothing.
    const qint64 mantissa = std::max<qint64>(1, usual / 3 + d.below(int(usual * 3 / 2) + 1));
    return *Decimal::fromScaled(mantissa, product.decimals);
}

// UTC with milliseconds gives texts of one width, so comparing them as strings orders them in
// time; the last sort of addStocks relies on it.
QString instant(qint64 msSinceEpoch)
{
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch, Qt::UTC).toString(Qt::ISODateWithMs);
}

// Pads to four digits, 7 giving STK-0007; a longer number keeps all its digits.
QString code(int n)
{
    return QStringLiteral("STK-%1").arg(n, 4, 10, QLatin1Char('0'));
}

} // namespace

// Herds and farms must already be in data: without farms the observations stay empty, and without
// herds feed leaves only for the ordinary reasons. All draws come from one dice in a fixed order,
// so adding or moving one changes those after it for the same seed.
void addStocks(const Scale &scale, Collections &data)
{
    // The constant gives this dice another start than one made from the bare seed.
    Dice d(scale.seed ^ 0x53544f4bu);
    const RecordList &herds = data.value(Keys::troupeaux);
    const RecordList &farms = data.value(Keys::elevages);
    // The same day as the one main hands to writeWeather; change both together, or the forecast
    // and the stock history drift apart.
    const qint64 base = QDateTime(QDate(2026, 12, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    constexpr qint64 day = 86'400'000;

    const int articleCount = scale.stockArticles();
    int movementsLeft = scale.stockMovements();
    RecordList articles;
    articles.reserve(articleCount);
    QList<std::pair<QString, Record>> movements; // by instant
    movements.reserve(movementsLeft);

    for (int i = 1; i <= articleCount; ++i) {
        const Product &product = kProducts[d.below(int(std::size(kProducts)))];
        const QString unit = QString::fromUtf8(product.unit);
        QString name = QString::fromUtf8(product.name);
        QString observations;
        if (!farms.isEmpty() && d.chance(60)) {
            const Record &farm = farms.at(d.below(int(farms.size())));
            observations = QStringLiteral("Stock de ") + farm.text(u"nom");
        }
        // One article in four gets a lot number, 1 to 40. This is settled before the movements are
        // built, as they copy the name.
        if (d.chance(25))
            name += QStringLiteral(" lot %1").arg(1 + d.below(40));
        // About one article in fifty was created empty and never moved.
        const int articlesLeft = articleCount - i + 1;
        // Half the average share plus a draw up to the whole share keeps the mean near the
        // average: 100 movements left for 10 articles give 5 + 0..10. The upper bound stays at 1
        // or more because std::clamp needs it no lower than the lower bound.
        int count = d.chance(2)
            ? 0
            : std::clamp(movementsLeft / articlesLeft / 2 + d.below(movementsLeft / articlesLeft + 1), 1,
                         std::max(1, movementsLeft));
        // The last article takes the remainder, even if it was drawn empty, so that the counts add
        // up to the total asked for.
        if (i == articleCount)
            count = movementsLeft;
        movementsLeft -= count;

        const int createdAgo = 60 + d.below(640);
        // Creation falls in the first ten hours of a day 60 to 699 days before the base.
        qint64 at = base - qint64(createdAgo) * day + d.below(10 * 3600) * 1000LL;
        // The instants of its movements, spread over its life, in order.
        QList<qint64> instants;
        instants.reserve(count);
        // The time from creation to the base, less one minute, so that every movement falls before
        // the base.
        const qint64 life = qint64(createdAgo) * day - (at - (base - qint64(createdAgo) * day)) - 60'000;
        for (int k = 0; k < count; ++k)
            instants.append(k == 0 ? at : at + qint64(d.below(int(life / 1000))) * 1000);
        // Sorted before any balance is computed, since each balance builds on the one before. No
        // instant precedes the creation, so the first movement keeps that of the article.
        std::sort(instants.begin(), instants.end());
        // The zero quantity is replaced once the balance is known; the zero threshold stays for
        // about two articles in three.
        Record article{{QStringLiteral("id"), d.id()},
                       {QStringLiteral("code"), code(i)},
                       {QStringLiteral("produit"), name},
                       {QStringLiteral("categorie"), QString::fromUtf8(product.category)},
                       {QStringLiteral("quantite"), 0},
                       {QStringLiteral("unite"), unit},
                       {QStringLiteral("emplacement"), QString::fromUtf8(product.place)},
                       {QStringLiteral("seuilAlerte"), 0},
                       {QStringLiteral("observations"), observations},
                       {QStringLiteral("createdAt"), instant(at)}};
        const bool feed = article.textEquals(u"categorie", u"Aliment");
        const int kind
            = int(std::max<qsizetype>(0, StockReference::categories().indexOf(article.text(u"categorie"))));
        Decimal balance;
        for (int k = 0; k < count; ++k) {
            at = instants.at(k);
            QString type;
            QString motif;
            Decimal q = drawQuantity(d, product);
            Decimal after;
            // The opening stock is four times a usual draw, which leaves room for exits before the
            // next delivery.
            if (k == 0) {
                type = QStringLiteral("Entrée");
                motif = StockReference::initialStockMotif();
                q = *q.times(4);
                after = q;
            } else if (d.chance(4)) {
                type = QStringLiteral("Ajustement");
                motif = QString::fromUtf8(kAdjustReasons[d.below(int(std::size(kAdjustReasons)))]);
                // A count corrects the balance by 0 to 4 whole units, up or down. A downward shift
                // larger than the balance, such as 3 from 2, gives the default Decimal, the value
                // the balance starts from.
                const Decimal shift = *Decimal::fromScaled(d.below(5), 0);
                after = d.chance(50) ? *balance.plus(shift)
                                     : (balance >= shift ? *balance.minus(shift) : Decimal());
                // An adjustment records the balance it sets, not the difference.
                q = after;
            } else if (balance >= q && d.chance(60)) {
                // Reached only when the balance covers the quantity, so no exit makes it negative.
                // With 10 in stock and 12 drawn, the movement becomes an entry and the balance 22.
                type = QStringLiteral("Sortie");
                if (feed && !herds.isEmpty() && d.chance(85)) {
                    const Record &herd = herds.at(d.below(int(herds.size())));
                    motif = StockReference::rationMotif(herd.text(u"code"), herd.text(u"nom"));
                } else {
                    motif = QString::fromUtf8(kExitReasons[kind][d.below(3)]);
                }
                after = *balance.minus(q);
            } else {
                type = QStringLiteral("Entrée");
                motif = QString::fromUtf8(kEntryReasons[kind][d.below(3)]);
                after = *balance.plus(q);
            }
            Record movement{{QStringLiteral("id"), d.id()},
                            {QStringLiteral("stockId"), article.text(u"id")},
                            {QStringLiteral("stockCode"), article.text(u"code")},
                            {QStringLiteral("produit"), name},
                            {QStringLiteral("type"), type},
                            {QStringLiteral("quantite"), 0},
                            {QStringLiteral("avant"), 0},
                            {QStringLiteral("apres"), 0},
                            {QStringLiteral("motif"), motif},
                            {QStringLiteral("createdAt"), instant(at)}};
            movement.insert(u"quantite", q);
            movement.insert(u"avant", balance);
            movement.insert(u"apres", after);
            balance = after;
            movements.append({movement.text(u"createdAt"), movement});
        }
        article.insert(u"quantite", balance);
        // About one article in eight is at or just under its threshold.
        if (d.chance(35)) {
            const Decimal usual = *Decimal::fromInteger(product.typical);
            // A threshold of balance plus the usual quantity puts the article under it for
            // certain; 35 % of 35 % is about 12 %.
            const Decimal threshold = d.chance(35) ? *balance.plus(usual) : usual;
            article.insert(u"seuilAlerte", threshold);
        }
        // Prepending puts the highest code first.
        articles.prepend(article);
    }

    // Newest first across all articles, by comparing the instant texts.
    std::stable_sort(movements.begin(), movements.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    RecordList history;
    history.reserve(movements.size());
    for (const auto &entry : std::as_const(movements))
        history.append(entry.second);
    data.insert(Keys::stocks, articles);
    data.insert(Keys::mouvements, history);
}

} // namespace veldra::demo
