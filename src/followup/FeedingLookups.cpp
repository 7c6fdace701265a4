/*
 * Holds what the feeding screen reads from the shell's lists and brings it up to date with little
 * reading. The constructor reads the herds and head counts once, then runs the three updates.
 * Later updates of movements and distributions compare the new list with the one kept from last
 * time and, when the rest is unchanged, read only the records added at its head. Stocks must be
 * updated before movements, because the movement count depends on the feed ids.
 */
#include "followup/FeedingLookups.h"

#include "commerce/StockRegister.h"
#include "core/Keys.h"
#include "core/ShellState.h"
#include "followup/FeedingRegister.h"
#include "register/HerdStatus.h"

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const RecordKey kId(u"id");
const RecordKey kStockId(u"stockId");
const RecordKey kStatut(u"statut");
const RecordKey kNom(u"nom");

// How many records were put before `before` to make `after` (the same
// records shared, not copies); none when the list changed otherwise.
std::optional<qsizetype> addedAtHead(const RecordList &before, const RecordList &after)
{
    const qsizetype added = after.size() - before.size();
    // An empty former list gives no base to build on, so the caller reads everything; an unchanged
    // list gives 0 and adds nothing.
    if (before.isEmpty() || added < 0)
        return std::nullopt;
    // With 3 records before and 5 after, added is 2, and records 2 to 4 must be the former 0 to 2.
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (!after.at(added + i).sharesTextWith(before.at(i)))
            return std::nullopt;
    }
    return added;
}

} // namespace

FeedingLookups::FeedingLookups(const ShellState &shell, const QString &today)
    : m_today(today)
    , m_herds(shell.list(Keys::troupeaux))
    , m_herdsById(m_herds, kId)
    , m_counts(shell.list(Keys::animaux))
{
    for (const Record &herd : m_herds) {
        if (herd.isText(kId) && herd.textEquals(kStatut, HerdStatus::active))
            m_activeHerds.append(herd);
    }
    updateStocks(shell.list(Keys::stocks));
    updateMovements(shell.list(Keys::mouvements));
    updateDistributions(shell.list(Keys::distributions));
}

void FeedingLookups::updateStocks(const RecordList &articles)
{
    const QSet<QByteArray> before = std::exchange(m_feedIds, {});
    m_feeds.clear();
    m_alerts = 0;
    for (const Record &article : articles) {
        if (!FeedingRegister::isFeed(article))
            continue;
        m_feeds.append(article);
        m_feedIds.insert(article.text(kId).toUtf8());
        if (StockRegister::isAtThreshold(article))
            ++m_alerts;
    }
    // Stays set until updateMovements has counted again, even if a second stock update brings no
    // new change.
    m_feedsChanged = m_feedsChanged || m_feedIds != before;
}

void FeedingLookups::updateMovements(const RecordList &movements)
{
    const std::optional<qsizetype> added = m_feedsChanged ? std::nullopt : addedAtHead(m_movements, movements);
    if (!added)
        m_feedMovements = 0;
    const qsizetype count = added ? *added : movements.size();
    // Without any feed no movement can match, so the loop ends at once.
    for (qsizetype i = 0; i < count && !m_feedIds.isEmpty(); ++i) {
        const std::optional<QByteArrayView> id = movements.at(i).rawText(kStockId);
        if (id && m_feedIds.contains(QByteArray::fromRawData(id->data(), id->size())))
            ++m_feedMovements;
    }
    m_movements = movements;
    m_feedsChanged = false;
}

void FeedingLookups::updateDistributions(const RecordList &distributions)
{
    if (const std::optional<qsizetype> added = addedAtHead(m_distributions, distributions))
        m_window.prepend(distributions.first(*added));
    else
        m_window = FeedWindow(distributions, m_today);
    m_distributions = distributions;
}

std::optional<int> FeedingLookups::autonomyOf(const Record &feed) const
{
    return FeedingRegister::autonomyDays(feed, m_window.sumOf(feed.text(kId)));
}

QString FeedingLookups::herdName(const QString &herdId) const
{
    const qsizetype at = herdId.isEmpty() ? -1 : m_herdsById.firstOf(herdId);
    return at < 0 ? u"—"_s : m_herds.at(at).text(kNom);
}

} // namespace veldra
