#pragma once

#include "core/Decimal.h"
#include "core/Record.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace veldra {

// The distributions of the recent window (dated on or after today less 30
// days, compared as ISO texts) gathered in one pass over the list: the
// quantity given from each article, and what each herd received, by unit in
// the order the units first appear in the list (newest first). Quantities
// of different units are never added together; an unreadable quantity is
// left out of the sums.
class FeedWindow
{
public:
    FeedWindow() = default;
    FeedWindow(const RecordList &distributions, const QString &today);

    // The distributions put before the list gathered (newest first), as if
    // the whole list were gathered again: the unit of a herd's newest
    // ration comes first in its order.
    void prepend(const RecordList &newest);

    // Distributions in the window.
    int count() const { return m_count; }
    // The sum given from the article in the window; none when it gave nothing.
    std::optional<Decimal> sumOf(const QString &articleId) const;

    struct UnitSum
    {
        QString unit;
        Decimal sum;
    };
    // What the herd received in the window, unit by unit; empty when nothing.
    QList<UnitSum> receivedBy(const QString &herdId) const;

private:
    struct RawSum
    {
        QByteArray unit; // as stored
        Decimal sum;
    };
    // Adds one distribution: its unit goes last among the herd's, or, for
    // the newest of all, first.
    void add(const Record &distribution, bool newest);

    QByteArray m_start; // first day of the window, YYYY-MM-DD
    int m_count = 0;
    // By id as stored; no value once a sum leaves the decimal range.
    QHash<QByteArray, std::optional<Decimal>> m_byArticle;
    QHash<QByteArray, QList<RawSum>> m_byHerd;
};

} // namespace veldra
