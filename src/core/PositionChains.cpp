/*
 * Chains each key's positions backwards through one shared vector.
 */
#include "core/PositionChains.h"

#include <algorithm>

namespace veldra {

void PositionChains::add(const QString &key, qsizetype position)
{
    if (key.isEmpty())
        return;
    if (size_t(position) >= m_previous.size())
        m_previous.resize(size_t(position) + 1, -1);
    // One look-up: a new key's entry starts at 0, "no position yet".
    qsizetype &last = m_last[key];
    m_previous[size_t(position)] = last - 1;
    last = position + 1;
}

QList<qsizetype> PositionChains::of(const QString &key) const
{
    QList<qsizetype> positions;
    if (key.isEmpty())
        return positions;
    // After "a" at 0, "b" at 1 and "a" at 2, m_last gives 3 for "a" and m_previous is -1, -1, 0:
    // the walk visits 2, then 0. An unknown key starts at -1.
    for (qsizetype at = m_last.value(key) - 1; at >= 0; at = m_previous[size_t(at)])
        positions.append(at);
    std::reverse(positions.begin(), positions.end());
    return positions;
}

} // namespace veldra
