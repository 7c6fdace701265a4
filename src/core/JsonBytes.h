#pragma once

#include <QtGlobal>

#include <bit>
#include <cstring>

// Byte searches of the JSON reader and writer, eight bytes at a time. Each
// mask has the high bit set in the bytes looked for; the lowest set bit is
// exact, so on little-endian processors its position gives the first such
// byte (higher bits may be false alarms, and are never used).
namespace veldra::JsonBytes {

constexpr quint64 kOnes = 0x0101010101010101ull;
constexpr quint64 kHighs = 0x8080808080808080ull;

inline quint64 equalMask(quint64 word, char c)
{
    const quint64 v = word ^ (uchar(c) * kOnes);
    return (v - kOnes) & ~v & kHighs;
}

inline quint64 controlMask(quint64 word)
{
    return (word - 0x20 * kOnes) & ~word & kHighs;
}

// Bytes that are not written as themselves in a JSON string: controls, '"' and '\'.
inline quint64 escapeMask(quint64 word)
{
    return controlMask(word) | equalMask(word, '"') | equalMask(word, '\\');
}

// The same, and every byte of a multi-byte UTF-8 sequence.
inline quint64 escapeOrNonAsciiMask(quint64 word)
{
    return escapeMask(word) | (word & kHighs);
}

// The first byte from p whose mask bit is set, or the first of the last
// seven bytes before `end` (left to the caller's byte loop).
template <class Mask> inline const char *skipWhileClear(const char *p, const char *end, Mask mask)
{
    if constexpr (std::endian::native == std::endian::little) {
        while (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            if (const quint64 found = mask(word))
                return p + std::countr_zero(found) / 8;
            p += 8;
        }
    }
    return p;
}

} // namespace veldra::JsonBytes
