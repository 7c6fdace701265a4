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
    m_feeds.clear();
    m_feedIds.clear();
    m_alerts = 0;
    for (const Record &article : articles) {
        if (!FeedingRegister::isFeed(article))
            continue;
        m_feeds.append(article);
        m_feedIds.insert(article.text(kId).toUtf8());
        if (StockRegister::isAtThreshold(article))
            ++m_alerts;
    }
}

void FeedingLookups::updateMovements(const RecordList &movements)
{
    m_feedMovements = 0;
    if (m_feedIds.isEmpty())
        return;
    for (const Record &movement : movements) {
        const std::optional<QByteArrayView> id = movement.rawText(kStockId);
        if (id && m_feedIds.contains(QByteArray::fromRawData(id->data(), id->size())))
            ++m_feedMovements;
    }
}

void FeedingLookups::updateDistributions(const RecordList &distributions)
{
    m_window = FeedWindow(distributions, m_today);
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
