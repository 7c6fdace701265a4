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
    return raw ? QByteArray::fromRawData(raw->data(), raw->size()) : QByteArray();
}

// Adds to the sum kept under a key (the key copied when it is new); the
// first value starts the sum.
template <typename Value, typename Add>
void addUnder(QHash<QByteArray, Value> &sums, const QByteArray &key, const Value &first, Add add)
{
    auto it = sums.find(key);
    if (it == sums.end())
        sums.insert(QByteArray(key.constData(), key.size()), first);
    else
        add(*it);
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
            addUnder(m_byArticle, article, quantity, [&](std::optional<Decimal> &sum) {
                if (sum) // no value once out of range
                    sum = sum->plus(*quantity);
            });
        }
        const QByteArray herd = bytesOf(distribution, kTroupeauId);
        if (herd.isEmpty())
            continue;
        const QByteArray unit = bytesOf(distribution, kUnite);
        auto it = m_byHerd.find(herd);
        if (it == m_byHerd.end())
            it = m_byHerd.insert(QByteArray(herd.constData(), herd.size()), {});
        bool found = false;
        for (RawSum &entry : *it) {
            if (entry.unit == unit) {
                if (const std::optional<Decimal> sum = entry.sum.plus(*quantity))
                    entry.sum = *sum;
                found = true;
                break;
            }
        }
        if (!found)
            it->append({QByteArray(unit.constData(), unit.size()), *quantity});
    }
}

std::optional<Decimal> FeedWindow::sumOf(const QString &articleId) const
{
    const auto it = m_byArticle.constFind(articleId.toUtf8());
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
