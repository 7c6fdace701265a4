#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QUuid>

namespace veldra::demo {

// The demo generator's dice: a seeded random source, so that the same scale
// always gives the same store.
class Dice
{
public:
    explicit Dice(quint32 seed)
        : m_rng(seed)
    { }
    // 0 … n − 1 (0 when n is not above 0).
    int below(int n) { return n <= 0 ? 0 : int(m_rng.bounded(quint32(n))); }
    bool chance(int percent) { return below(100) < percent; }
    // A version 4 UUID drawn from the dice.
    QString id()
    {
        quint32 p[4];
        for (quint32 &v : p)
            v = m_rng.generate();
        return QUuid(p[0], quint16(p[1]), quint16((p[1] >> 16 & 0x0fff) | 0x4000),
                     uchar((p[2] & 0x3f) | 0x80), uchar(p[2] >> 8), uchar(p[2] >> 16), uchar(p[2] >> 24),
                     uchar(p[3]), uchar(p[3] >> 8), uchar(p[3] >> 16), uchar(p[3] >> 24))
            .toString(QUuid::WithoutBraces);
    }

private:
    QRandomGenerator m_rng;
};

} // namespace veldra::demo
