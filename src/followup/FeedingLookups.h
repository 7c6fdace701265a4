#pragma once

#include "core/Record.h"
#include "core/RecordGroups.h"
#include "followup/FeedWindow.h"
#include "register/HerdHeadcounts.h"

#include <QHash>
#include <QString>

namespace veldra {

class ShellState;

// What the feeding screen looks up, made once when it opens: the feeds in
// stock-list order, the window of recent distributions, the herds by id,
// the active herds with their present animals (the shared head counts) and
// the number of movements of the feeds. The parts that follow the shell's
// lists are made again by the matching update.
class FeedingLookups
{
public:
    // Everything from the shell's lists; `today` is the UTC date.
    FeedingLookups(const ShellState &shell, const QString &today);

    // After a change of the stock articles, movements or distributions. A
    // list that only gained records at its head (a ration, a movement) is
    // read for those alone, while the feeds stay the same.
    void updateStocks(const RecordList &articles);
    void updateMovements(const RecordList &movements);
    void updateDistributions(const RecordList &distributions);

    const QString &today() const { return m_today; }
    // Stock articles of category "Aliment" with a text id, in stock order.
    const RecordList &feeds() const { return m_feeds; }
    int alerts() const { return m_alerts; }
    int feedMovements() const { return m_feedMovements; }
    const FeedWindow &window() const { return m_window; }
    // The feed's autonomy in days, or none.
    std::optional<int> autonomyOf(const Record &feed) const;

    // Herds with `statut` "Actif" and a text id, in stored order.
    const RecordList &activeHerds() const { return m_activeHerds; }
    // The herd's name for the rations table; "—" when it no longer exists.
    QString herdName(const QString &herdId) const;
    HerdHeadcounts::Counts countsOf(const QString &herdId) const { return m_counts.of(herdId); }

private:
    QString m_today;
    RecordList m_feeds;
    QSet<QByteArray> m_feedIds;
    bool m_feedsChanged = true; // since the movements were counted
    RecordList m_movements; // as counted
    RecordList m_distributions; // as gathered
    int m_alerts = 0;
    int m_feedMovements = 0;
    FeedWindow m_window;
    RecordList m_herds;
    RecordGroups m_herdsById;
    RecordList m_activeHerds;
    HerdHeadcounts m_counts;
};

} // namespace veldra
