/*
 * Applies the feeding rules to records: which articles are feeds, how long their stock lasts and
 * how a ration is recorded. The autonomy goes from the window's sum of distributions to an exact
 * floor of days. distributeRation reads the lists, makes its checks first, then changes its own
 * copies and hands three of them to the shell in one applyLists call, so a refusal before that
 * point changes nothing.
 */
#include "followup/FeedingRegister.h"

#include "commerce/StockReference.h"
#include "commerce/StockRegister.h"
#include "core/Codes.h"
#include "core/Collections.h"
#include "core/Dates.h"
#include "core/Keys.h"
#include "core/Numbers.h"
#include "core/ShellState.h"
#include "followup/FeedWindow.h"
#include "register/HerdStatus.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const RecordKey kId(u"id");
const RecordKey kCategorie(u"categorie");
const RecordKey kQuantite(u"quantite");
const RecordKey kStatut(u"statut");

// Whole days of quantity × 30 ÷ sum (sum above 0), exactly: the quotient
// of the doubles, then moved until sum × days ≤ quantity × 30 < sum × (days + 1).
std::optional<int> floorDays(const Decimal &quantity, const Decimal &sum)
{
    // 12.5 in stock with 20 given: 12.5 × 30 = 375, the estimate is floor(18.75) = 18, and the
    // loops keep 18 because 20 × 18 = 360 fits and 20 × 19 = 380 does not.
    const std::optional<Decimal> stock = quantity.times(FeedingRegister::kWindowDays);
    if (!stock)
        return std::nullopt;
    const double estimate = std::floor(stock->toDouble() / sum.toDouble());
    // Written as a negated test so that a NaN also ends here; the conversion to an integer below
    // needs a finite value in range.
    if (!(estimate < double(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::max();
    qint64 days = qint64(std::max(0.0, estimate));
    // A product out of the decimal range counts as not covered, which also stops the upward loop.
    const auto covered = [&](qint64 n) { // sum × n ≤ stock
        const std::optional<Decimal> given = sum.times(n);
        return given && *given <= *stock;
    };
    // The division of doubles can land just above or just below the true quotient, so the estimate
    // is corrected both ways.
    while (days > 0 && !covered(days))
        --days;
    while (covered(days + 1))
        ++days;
    return int(days);
}

} // namespace

bool FeedingRegister::isFeed(const Record &article)
{
    return article.textEquals(kCategorie, feedCategory()) && article.isText(kId);
}

QString FeedingRegister::windowStart(const QString &today)
{
    return addDays(today, -kWindowDays);
}

std::optional<int> FeedingRegister::feedAutonomyDays(const Record &article, const RecordList &distributions,
                                                     const QString &today)
{
    const FeedWindow window(distributions, today);
    return autonomyDays(article, window.sumOf(article.text(kId)));
}

std::optional<int> FeedingRegister::autonomyDays(const Record &article, const std::optional<Decimal> &windowSum)
{
    // Only a sum above 0 may reach floorDays, which divides by it.
    if (!windowSum || windowSum->isNegative() || windowSum->isZero())
        return std::nullopt;
    const std::optional<Decimal> quantity = Decimal::fromRecord(article, kQuantite);
    // An empty stock is kept and gives 0 days, unlike an unreadable one, which gives no value.
    if (!quantity || quantity->isNegative())
        return std::nullopt;
    return floorDays(*quantity, *windowSum);
}

Record FeedingRegister::newRationForm(const RecordList &herds, const RecordList &articles, const QString &today)
{
    QString herdId;
    for (const Record &herd : herds) {
        if (herd.isText(kId) && herd.textEquals(kStatut, HerdStatus::active)) {
            herdId = herd.text(kId);
            break;
        }
    }
    QString articleId;
    for (const Record &article : articles) {
        if (!isFeed(article))
            continue;
        const std::optional<Decimal> quantity = Decimal::fromRecord(article, kQuantite);
        if (quantity && *quantity > Decimal()) {
            articleId = article.text(kId);
            break;
        }
    }
    // With no active herd or no feed in stock, the matching id stays empty.
    return Record{{u"troupeauId"_s, herdId},
                  {u"stockId"_s, articleId},
                  {u"quantite"_s, 0},
                  {u"date"_s, today},
                  {u"observations"_s, QString()}};
}

Outcome FeedingRegister::distributeRation(ShellState &shell, const Record &form)
{
    // The changed lists are written back whole, so a list with a read error stops the ration
    // before anything is built from it.
    if (const QString unread = shell.listError(QStringList{Keys::stocks, Keys::mouvements, Keys::distributions,
                                                           Keys::troupeaux});
        !unread.isEmpty())
        return Outcome::refusal(unread);

    RecordList articles = shell.list(Keys::stocks);
    const QString stockId = form.text(u"stockId");
    const qsizetype at = stockId.isEmpty() ? -1 : indexOfId(articles, stockId);
    const QString herdId = form.text(u"troupeauId");
    const Record herd = herdId.isEmpty() ? Record() : findById(shell.list(Keys::troupeaux), herdId);
    const std::optional<Decimal> quantity = Decimal::fromJson(form.value(u"quantite"));
    // Stays without a value when the article is missing, is not a feed or has no readable
    // quantity; the one test below then refuses all three cases.
    std::optional<Decimal> before;
    if (at >= 0 && isFeed(articles.at(at)))
        before = Decimal::fromRecord(articles.at(at), kQuantite);
    // Equality passes: giving 12.5 out of 12.5 leaves 0.
    if (!before || herd.isEmpty() || !quantity || quantity->isNegative() || quantity->isZero()
        || *quantity > *before)
        return Outcome::refusal(rationRefusal());
    const std::optional<Decimal> after = before->minus(*quantity);
    if (!after)
        return Outcome::refusal(rationRefusal());

    const QString today = shell.clock().todayUtc();
    const QString date = form.text(u"date").trimmed();
    // Both dates are ISO texts, so comparing them as text follows the calendar; today is accepted,
    // a later day is not.
    if (!isIsoDate(date) || date > today)
        return Outcome::refusal(dateRefusal());

    const QString now = shell.clock().nowIso();
    Record article = articles.at(at);
    article.insert(kQuantite, *after);
    articles[at] = article;

    const Record movement = StockRegister::movementRecord(
        article, StockOperation::Exit, *quantity, *before, *after,
        StockReference::rationMotif(valueText(herd, u"code"), valueText(herd, u"nom")), now);
    RecordList movements = shell.list(Keys::mouvements);
    // Put at the head, which lets FeedingLookups read the new record alone.
    movements.prepend(movement);

    RecordList distributions = shell.list(Keys::distributions);
    const QString id = newId();
    const QString code = nextCode(distributions, codePrefix());
    // The article's code, product and unit are copied as texts, so the ration keeps them when the
    // article is later edited; movementId ties it to its stock exit.
    Record distribution{{u"id"_s, id},
                        {u"code"_s, code},
                        {u"date"_s, date},
                        {u"troupeauId"_s, herdId},
                        {u"stockId"_s, stockId},
                        {u"stockCode"_s, valueText(article, u"code")},
                        {u"aliment"_s, valueText(article, u"produit")},
                        {u"quantite"_s, 0},
                        {u"unite"_s, valueText(article, u"unite")},
                        {u"movementId"_s, movement.text(kId)},
                        {u"observations"_s, form.text(u"observations").trimmed()},
                        {u"createdAt"_s, now}};
    // Replaces the 0 above with the exact decimal.
    distribution.insert(kQuantite, *quantity);
    distributions.prepend(distribution);

    if (!shell.applyLists({StoreChange::writeRecords(Keys::stocks, articles),
                           StoreChange::writeRecords(Keys::mouvements, movements),
                           StoreChange::writeRecords(Keys::distributions, distributions)}))
        return Outcome::writeFailure(writeFailureMessage());
    return Outcome::success(u"Ration "_s + code + u" distribuée · sortie de stock enregistrée"_s, distributions,
                            id);
}

QString FeedingRegister::rationRefusal()
{
    return u"Ration refusée : troupeau, aliment ou quantité invalide (stock insuffisant ?)"_s;
}

QString FeedingRegister::dateRefusal()
{
    return u"Date de distribution invalide"_s;
}

QString FeedingRegister::writeFailureMessage()
{
    return u"Enregistrement impossible : aucune ration validée"_s;
}

} // namespace veldra
