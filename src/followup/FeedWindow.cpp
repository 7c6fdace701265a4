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

// A text member's UTF-8 bytes (ids and dates carry no escape).
QByteArray bytesOf(const Record &record, const RecordKey &key)
{
    const std::optional<QByteArrayView> raw = record.rawText(key);
    return raw ? raw->toByteArray() : QByteArray();
}

} // namespace

FeedWindow::FeedWindow(const RecordList &distributions, const QString &today)
{
    const QByteArray start = FeedingRegister::windowStart(today).toUtf8();
    if (start.isEmpty())
        return;
    for (const Record &distribution : distributions) {
        const std::optional<QByteArrayView> date = distribution.rawText(kDate);
        if (!date || *date < QByteArrayView(start))
            continue;
        ++m_count;
        const std::optional<Decimal> quantity = Decimal::fromRecord(distribution, kQuantite);
        if (!quantity)
            continue;
        const QByteArray article = bytesOf(distribution, kStockId);
        if (!article.isEmpty()) {
            auto it = m_byArticle.find(article);
            if (it == m_byArticle.end())
                m_byArticle.insert(article, *quantity);
            else if (const std::optional<Decimal> sum = it->plus(*quantity))
                *it = *sum;
        }
        const QByteArray herd = bytesOf(distribution, kTroupeauId);
        if (herd.isEmpty())
            continue;
        QList<UnitSum> &sums = m_byHerd[herd];
        const QString unit = distribution.text(kUnite);
        bool found = false;
        for (UnitSum &entry : sums) {
            if (entry.unit == unit) {
                if (const std::optional<Decimal> sum = entry.sum.plus(*quantity))
                    entry.sum = *sum;
                found = true;
                break;
            }
        }
        if (!found)
            sums.append({unit, *quantity});
    }
}

std::optional<Decimal> FeedWindow::sumOf(const QString &articleId) const
{
    const auto it = m_byArticle.constFind(articleId.toUtf8());
    if (it == m_byArticle.constEnd())
        return std::nullopt;
    return *it;
}

QList<FeedWindow::UnitSum> FeedWindow::receivedBy(const QString &herdId) const
{
    return m_byHerd.value(herdId.toUtf8());
}

} // namespace veldra
