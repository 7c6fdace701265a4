#pragma once

#include "core/Record.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <compare>
#include <optional>

namespace veldra {

// An exact decimal number for quantities and amounts, so that 0.3 − 0.1 − 0.2
// is 0 and 4.1 × 15 is 61.5. It is kept as an integer mantissa and a count of
// decimals: at most 18 significant digits (|mantissa| ≤ 10^18 − 1) and at most
// 18 decimals, always in its shortest form (no trailing zero after the point).
// Every operation that would leave that range, and every text that cannot be
// read exactly within it, gives no value rather than a rounded or wrapped one.
//
//   const auto quantite = Decimal::fromRecord(mouvement, u"quantite");
//   const auto total = quantite ? quantite->times(*prix) : std::nullopt;
//   if (total) ligne.insert(u"montant", total->roundedHalfUp(0));
class Decimal
{
public:
    static constexpr int kMaxDecimals = 18;
    static constexpr qint64 kMaxMantissa = 999'999'999'999'999'999;

    // Zero.
    constexpr Decimal() = default;

    static std::optional<Decimal> fromInteger(qint64 value);
    // mantissa × 10^-decimals, when within the range.
    static std::optional<Decimal> fromScaled(qint64 mantissa, int decimals);
    // A JSON number as written in a record: "-12.5", "62", "1.5e-3". No value
    // for any other text.
    static std::optional<Decimal> fromJsonNumber(QByteArrayView json);
    // A number typed in a field, French or English: "12,5", "12.5", "-3",
    // ",5", "12,"; surrounding blanks ignored. No exponent, no group
    // separator; an empty text is no value.
    static std::optional<Decimal> parse(QStringView typed);
    // A stored member read as the number readers of Numbers.h read it
    // (readNumber): a JSON number from its raw text, a text by the rules for
    // stored texts ("" is 0, "1e3" is 1000, no comma), true 1, false and
    // null 0; absent, arrays and objects are no value.
    static std::optional<Decimal> fromRecord(const Record &record, const RecordKey &key);
    // The same for a value without its text: a JSON number is taken from the
    // shortest decimal text of its double.
    static std::optional<Decimal> fromJson(const QJsonValue &value);
    // The shortest decimal text that reads back as the double (0.1 → 0.1).
    static std::optional<Decimal> fromDouble(double value);

    qint64 mantissa() const { return m_mantissa; }
    // Number of decimals of the shortest form (0 for a whole number).
    int decimals() const { return m_decimals; }
    bool isZero() const { return m_mantissa == 0; }
    bool isNegative() const { return m_mantissa < 0; }

    std::optional<Decimal> plus(const Decimal &other) const;
    std::optional<Decimal> minus(const Decimal &other) const;
    std::optional<Decimal> times(const Decimal &other) const;
    std::optional<Decimal> times(qint64 factor) const;
    Decimal negated() const { return make(-m_mantissa, m_decimals); }

    // Whether this is a whole multiple of the step (above 0), exactly.
    bool isMultipleOf(const Decimal &step) const;

    // Rounded to the given number of decimals (0 to 18), halves away from
    // zero as in commerce: 61.5 → 62, -61.5 → -62, 0.125 → 0.13 (2 decimals).
    // Note that roundHalfUp(double) of Numbers.h rounds halves towards
    // positive infinity (-2.5 → -2): it serves day counts and gains.
    Decimal roundedHalfUp(int decimals) const;

    // The nearest double.
    double toDouble() const;
    // The JSON number text stored in records: no exponent, no trailing zero,
    // "62", "-0.5", "0.000001".
    QByteArray jsonText() const;
    // The text a number field shows and reads back unchanged: every digit,
    // no group separator, decimal comma ("1234567,5").
    QString inputText() const;
    // The display form of formatNumber (Numbers.h): groups of three digits
    // separated by U+202F, decimal comma, at most maxDecimals decimals,
    // rounded half away from zero.
    QString toFrench(int maxDecimals = 2) const;

    friend bool operator==(const Decimal &, const Decimal &) = default;
    friend std::strong_ordering operator<=>(const Decimal &a, const Decimal &b);

private:
    constexpr Decimal(qint64 mantissa, int decimals)
        : m_mantissa(mantissa)
        , m_decimals(decimals)
    { }
    // Only for values known to be in their shortest form and in range.
    static Decimal make(qint64 mantissa, int decimals) { return Decimal(mantissa, decimals); }
    QByteArray digits(char point) const;

    qint64 m_mantissa = 0;
    int m_decimals = 0;
};

} // namespace veldra
