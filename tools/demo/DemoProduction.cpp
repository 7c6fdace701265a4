// Production records and their stock postings for the demo store. Each
// production names a breeder and one of that breeder's farms; most name one
// of the farm's herds, and some one present animal of that herd, with a
// product the herd's species gives. About one production in three entered
// the stock: its posting names a "Production" article of the stocks and one
// of that article's entries.
#include "DemoData.h"
#include "DemoDice.h"

#include "core/Decimal.h"
#include "core/Keys.h"

#include <QDate>
#include <QHash>
#include <QRandomGenerator>
#include <QUuid>

namespace veldra::demo {

namespace {

// One row of kKinds, giving the ranges that addProduction draws from. Both ends of a range can be
// drawn, so high must not be below low. The texts are UTF-8 and have to go through
// QString::fromUtf8.
struct Kind
{
    const char *product;
    const char *unit;
    int low; // usual quantities, in the unit
    int high;
    // With 1 the quantity moves by tenths; with 0 it stays whole, as for eggs, hides and manure.
    int decimals;
    // The drawn price is later rounded down to a multiple of 5. A low that is itself a multiple of
    // 5, as in all the rows below, keeps the result from falling under it.
    int priceLow; // FCFA per unit
    int priceHigh;
    // The draw is a fixed below(3), so a row needs all three slots filled; a null pointer is not
    // expected.
    const char *notes[3];
};

// clang-format off
const Kind kKinds[] = {
    {"Lait", "litres", 4, 120, 1, 300, 500, {"Traite du matin", "Traite du soir", "Collecte au centre laitier"}},
    {"Viande", "kg", 15, 260, 1, 2200, 3500, {"Carcasse d’un taurillon", "Abattage pour la Tabaski", "Réforme d’une vache"}},
    {"Laine", "kg", 2, 40, 1, 400, 900, {"Tonte annuelle", "Tonte de saison sèche", ""}},
    {"Poils", "kg", 1, 15, 1, 300, 700, {"Tonte des chèvres", "", ""}},
    {"Œufs", "unités", 30, 600, 0, 75, 150, {"Ramassage de la semaine", "Ramassage du matin", ""}},
    {"Peaux et cuirs", "unités", 1, 25, 0, 1500, 6000, {"Peaux salées pour la tannerie", "Cuirs séchés", ""}},
    {"Fumier", "kg", 100, 3000, 0, 5, 25, {"Curage de l’enclos", "Fumier pour le maraîchage", ""}},
    {"Autre", "kg", 1, 50, 1, 0, 1000, {"Beurre de vache", "Fromage wagashi", ""}},
};
// clang-format on

// The products a herd of each species gives, as indices of kKinds, the most
// usual first and repeated.
const QHash<QString, QList<int>> kBySpecies = {
    {QStringLiteral("Bovin"), {0, 0, 0, 0, 1, 5, 6, 7}}, {QStringLiteral("Ovin"), {2, 2, 1, 1, 5, 6}},
    {QStringLiteral("Caprin"), {0, 0, 3, 1, 5, 6}},      {QStringLiteral("Camelin"), {0, 0, 0, 1, 6}},
    {QStringLiteral("Volaille"), {4, 4, 4, 1, 6}},       {QStringLiteral("Équin"), {6}},
};

// The words of the stock articles that a product enters as.
const QHash<QString, QString> kArticleWord = {
    {QStringLiteral("Lait"), QStringLiteral("Lait")},
    {QStringLiteral("Viande"), QStringLiteral("Viande")},
    {QStringLiteral("Œufs"), QStringLiteral("Œufs")},
    {QStringLiteral("Peaux et cuirs"), QStringLiteral("Peaux")},
    {QStringLiteral("Autre"), QStringLiteral("Beurre")},
};

// Draws a quantity on the grid of the kind's decimals by working in scaled integers, so no
// floating point is involved. Milk runs from 4 to 120 with one decimal: the scale is 10, the
// mantissa falls in 40 to 1200, and a mantissa of 57 gives 5.7 litres.
Decimal drawQuantity(Dice &d, const Kind &kind)
{
    qint64 scale = 1;
    for (int i = 0; i < kind.decimals; ++i)
        scale *= 10;
    // The + 1 makes the high end reachable, since below(n) stops at n - 1.
    const qint64 mantissa
        = qint64(kind.low) * scale + d.below(int(qint64(kind.high - kind.low) * scale) + 1);
    return *Decimal::fromScaled(std::max<qint64>(1, mantissa), kind.decimals);
}

// ISO text with milliseconds and a Z, at an hour from 5 to 18. Zero padding keeps the width fixed,
// so stamps sort as plain text.
QString stamp(const QDate &day, Dice &d)
{
    return day.toString(Qt::ISODate)
        + QStringLiteral("T%1:%2:%3.%4Z")
              .arg(5 + d.below(14), 2, 10, QLatin1Char('0'))
              .arg(d.below(60), 2, 10, QLatin1Char('0'))
              .arg(d.below(60), 2, 10, QLatin1Char('0'))
              .arg(d.below(1000), 3, 10, QLatin1Char('0'));
}

} // namespace

// Reads the farms, herds, animals, stocks and movements, so those must be in data beforehand. The
// two lists it makes are stored at the very end.
void addProduction(const Scale &scale, Collections &data)
{
    // The constant differs from those of addPurchases and addSales, which gives each generator its
    // own sequence from the same seed. Adding, removing or moving a draw below changes the records
    // that follow it.
    Dice d(scale.seed ^ 0x50524f44u);
    const RecordList &farms = data.value(Keys::elevages);
    const RecordList &herds = data.value(Keys::troupeaux);
    const RecordList &animals = data.value(Keys::animaux);
    const RecordList &articles = data.value(Keys::stocks);
    const RecordList &movements = data.value(Keys::mouvements);
    // A production cannot do without a farm, and a draw from an empty list has no valid index.
    // Neither output collection is touched in this case.
    if (farms.isEmpty())
        return;
    // A fixed day rather than today's date, so that the same seed gives the same dates whenever
    // the tool runs.
    const QDate base(2026, 12, 1);

    // One walk of each list: the present animals of each herd, the entries
    // of each article, the production articles by word.
    QHash<QString, int> farmAt;
    for (int i = 0; i < farms.size(); ++i)
        farmAt.insert(farms.at(i).text(u"id"), i);
    QHash<QString, QList<int>> presentByHerd;
    for (int i = 0; i < animals.size(); ++i) {
        const Record &animal = animals.at(i);
        if (animal.textEquals(u"statut", u"Présent") && animal.hasText(u"troupeauId"))
            presentByHerd[animal.text(u"troupeauId")].append(i);
    }
    QHash<QString, QString> entryOfArticle; // an "Entrée" of each article
    // An article with several entries keeps the last one met, as insert replaces the earlier
    // value.
    for (const Record &movement : movements) {
        if (movement.textEquals(u"type", u"Entrée"))
            entryOfArticle.insert(movement.text(u"stockId"), movement.text(u"id"));
    }
    QHash<QString, QList<int>> articlesByWord;
    QList<int> productionArticles;
    for (int i = 0; i < articles.size(); ++i) {
        const Record &article = articles.at(i);
        // Articles without an entry are left out, so the movementId lookup of a posting below
        // finds a value.
        if (!article.textEquals(u"categorie", u"Production") || !entryOfArticle.contains(article.text(u"id")))
            continue;
        productionArticles.append(i);
        const QString product = article.text(u"produit");
        for (auto it = kArticleWord.constBegin(); it != kArticleWord.constEnd(); ++it) {
            if (product.startsWith(it.value()))
                articlesByWord[it.value()].append(i);
        }
    }

    const int count = scale.productions();
    // Which productions entered the stock: about the share of postings asked for.
    const int posted = productionArticles.isEmpty() ? 0 : scale.productionPostings();
    RecordList productions;
    productions.reserve(count);
    RecordList postings;
    postings.reserve(posted);
    // Stays 0 when no production article qualifies, which keeps the posting branch from drawing
    // out of an empty pool.
    int postingsLeft = posted;
    for (int i = 1; i <= count; ++i) {
        const bool withHerd = !herds.isEmpty() && d.chance(75);
        const Record *herd = withHerd ? &herds.at(d.below(int(herds.size()))) : nullptr;
        const Record *farm = nullptr;
        if (herd) {
            const int at = farmAt.value(herd->text(u"elevageId"), -1);
            farm = at < 0 ? nullptr : &farms.at(at);
        }
        // Reached without a herd, or when the herd's farm is unknown. The herd is dropped too, so
        // that a production does not name a herd beside a farm it does not belong to.
        if (!farm) {
            herd = nullptr;
            farm = &farms.at(d.below(int(farms.size())));
        }
        // Without a herd, or for a species not in the table, seven of the eight kinds are equally
        // likely; goat hair, index 3, is left out. Repeated indices act as weights: milk fills
        // four of the eight places for Bovin, so half of those draws.
        const QList<int> &kinds
            = kBySpecies.value(herd ? herd->text(u"espece") : QString(), {0, 1, 2, 4, 5, 6, 7});
        const Kind &kind = kKinds[kinds.at(d.below(int(kinds.size())))];
        QString animalId;
        // A herd with no present animal leaves animalId empty, so somewhat fewer than a quarter of
        // the herd productions may name one.
        if (herd && d.chance(25)) {
            const QList<int> &present = presentByHerd.value(herd->text(u"id"));
            if (!present.isEmpty())
                animalId = animals.at(present.at(d.below(int(present.size())))).text(u"id");
        }
        // The oldest first, a few a day over two years.
        const QDate day = base.addDays(-qint64(730) * (count - i) / count - d.below(3));
        const Decimal quantity = drawQuantity(d, kind);
        const int price = kind.priceLow + d.below(kind.priceHigh - kind.priceLow + 1);
        const QString note = d.chance(60) ? QString::fromUtf8(kind.notes[d.below(3)]) : QString();
        const QString code = QStringLiteral("PRD-%1").arg(i, 4, 10, QLatin1Char('0'));
        Record production{{QStringLiteral("id"), d.id()},
                          {QStringLiteral("code"), code},
                          {QStringLiteral("eleveurId"), farm->text(u"eleveurId")},
                          {QStringLiteral("elevageId"), farm->text(u"id")},
                          {QStringLiteral("produit"), QString::fromUtf8(kind.product)},
                          {QStringLiteral("troupeauId"), herd ? herd->text(u"id") : QString()},
                          {QStringLiteral("animalId"), animalId},
                          {QStringLiteral("dateProduction"), day.toString(Qt::ISODate)},
                          {QStringLiteral("quantite"), 0},
                          {QStringLiteral("unite"), QString::fromUtf8(kind.unit)},
                          {QStringLiteral("prixUnitaire"), price - price % 5},
                          {QStringLiteral("observations"), note},
                          {QStringLiteral("createdAt"), stamp(day, d)}};
        // Replaces the 0 set above with the exact Decimal.
        production.insert(u"quantite", quantity);
        // Numbers rise with i while the list is built from the front, so the highest code comes
        // first.
        productions.prepend(production);

        // Posted productions are spread over the list.
        if (postingsLeft > 0 && d.below(count - i + 1) < postingsLeft) {
            // The test draws with chance postingsLeft out of the productions remaining, which
            // reaches the target exactly if it does not exceed count. With 3 productions and 1
            // posting the chances are 1/3, then 1/2, then certainty.
            --postingsLeft;
            const QList<int> &matching
                = articlesByWord.value(kArticleWord.value(production.text(u"produit")));
            // Wool, hair and manure have no entry in kArticleWord, so they fall back on the whole
            // list of production articles, as does a product whose word matches no article.
            const QList<int> &pool = matching.isEmpty() ? productionArticles : matching;
            const Record &article = articles.at(pool.at(d.below(int(pool.size()))));
            Record posting{{QStringLiteral("productionId"), production.text(u"id")},
                           {QStringLiteral("productionCode"), code},
                           {QStringLiteral("stockId"), article.text(u"id")},
                           {QStringLiteral("stockCode"), article.text(u"code")},
                           {QStringLiteral("movementId"), entryOfArticle.value(article.text(u"id"))},
                           {QStringLiteral("quantity"), 0},
                           {QStringLiteral("unite"), production.text(u"unite")},
                           {QStringLiteral("createdAt"), stamp(day.addDays(d.below(3)), d)}};
            // The posting carries the same quantity and unit as its production.
            posting.insert(u"quantity", quantity);
            postings.prepend(posting);
        }
    }
    data.insert(Keys::production, productions);
    data.insert(Keys::productionEntrees, postings);
}

} // namespace veldra::demo
