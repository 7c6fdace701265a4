/*
 * Adds up the recent distributions by article and, for each herd, by unit. The constructor and
 * prepend both feed records one by one to add, which drops those before the window start, counts
 * the others, then adds readable quantities to the two hashes. Keys are the ids' stored UTF-8
 * bytes, so sumOf and receivedBy convert the id asked for before looking it up.
 */
#include "followup/FeedWindow.h"

#include "core/Dates.h"
#include "followup/FeedingRegister.h"

namespace veldra {

namespace {

const RecordKey kDate(u"date");
const RecordKey kStockId(u"stockId");
const RecordKey kTroupeauId(u"troupeauId");
const RecordKey kQuantite(u"quantite");
const RecordKey kUnite(u"unite");

// A text member's bytes as stored, without copying them (ids, dates and
// units are read as stored; one written with escapes is its own key).
QByteArray bytesOf(const Record &record, const RecordKey &key)
{
    const std::optional<QByteArrayView> raw = record.rawText(key);
    // The result only points into the record's text, so it must not outlive the record: add copies
    // the bytes before storing them as a key or unit.
    return raw ? QByteArray::fromRawData(raw->data(), raw->size()) : QByteArray();
}

} // namespace

FeedWindow::FeedWindow(const RecordList &distributions, const QString &today)
    : m_start(FeedingRegister::windowStart(today).toUtf8())
{
    for (const Record &distribution : distributions)
        add(distribution, false);
}

void FeedWindow::prepend(const RecordList &newest)
{
    // The newest of them last, so that its unit ends first.
    for (auto it = newest.crbegin(); it != newest.crend(); ++it)
        add(*it, true);
}

void FeedWindow::add(const Record &distribution, bool newest)
{
    // A window built by default has no start and gathers nothing.
    if (m_start.isEmpty())
        return;
    const std::optional<QByteArrayView> date = distribution.rawText(kDate);
    if (!date || *date < QByteArrayView(m_start))
        return;
    // Counted before the quantity is read, so a distribution with an unreadable quantity still
    // shows in count().
    ++m_count;
    const std::optional<Decimal> quantity = Decimal::fromRecord(distribution, kQuantite);
    if (!quantity)
        return;
    const QByteArray article = bytesOf(distribution, kStockId);
    if (!article.isEmpty()) {
        auto it = m_byArticle.find(article);
        if (it == m_byArticle.end())
            m_byArticle.insert(QByteArray(article.constData(), article.size()), quantity);
        else if (*it) // no value once out of range
            *it = (*it)->plus(*quantity);
    }
    const QByteArray herd = bytesOf(distribution, kTroupeauId);
    if (herd.isEmpty())
        return;
    const QByteArray unit = bytesOf(distribution, kUnite);
    auto it = m_byHerd.find(herd);
    if (it == m_byHerd.end())
        it = m_byHerd.insert(QByteArray(herd.constData(), herd.size()), {});
    for (qsizetype i = 0; i < it->size(); ++i) {
        RawSum &entry = (*it)[i];
        if (entry.unit == unit) {
            if (const std::optional<Decimal> sum = entry.sum.plus(*quantity))
                entry.sum = *sum;
            // Now met first in the list: its unit leads.
            if (newest)
                it->move(i, 0);
            return;
        }
    }
    // First ration of the herd in this unit: 10 sacs and then 3 bottes stay two entries.
    const RawSum sum{QByteArray(unit.constData(), unit.size()), *quantity};
    if (newest)
        it->prepend(sum);
    else
        it->append(sum);
}

std::optional<Decimal> FeedWindow::sumOf(const QString &articleId) const
{
    const auto it = m_byArticle.constFind(articleId.toUtf8());
    // No value both for an article absent from the window and for one whose sum left the decimal
    // range.
    return it == m_byArticle.constEnd() ? std::nullopt : *it;
}

QList<FeedWindow::UnitSum> FeedWindow::receivedBy(const QString &herdId) const
{
    QList<UnitSum> sums;
    for (const RawSum &sum : m_byHerd.value(herdId.toUtf8()))
        sums.append({QString::fromUtf8(sum.unit), sum.sum});
    return sums;
}

} // namespace veldra
