#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <vector>

namespace veldra {

// Positions of a collection grouped by a text key (an animal's id, a herd's
// id) without a list per key: the last position of each key, and for each
// position the one before it with the same key. Grouping 200 000 records
// this way costs one hash entry per key and no allocation per record.
class PositionChains
{
public:
    PositionChains() = default;

    // Positions must come in ascending order, each under one key at most; an
    // empty key groups nothing.
    void add(const QString &key, qsizetype position);
    // Positions of the key, ascending; none for an empty key.
    QList<qsizetype> of(const QString &key) const;
    void reserve(qsizetype positions) { m_previous.reserve(size_t(positions)); }

private:
    QHash<QString, qsizetype> m_last; // last position of each key, plus one
    std::vector<qsizetype> m_previous;
};

} // namespace veldra
