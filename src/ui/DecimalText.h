#pragma once

#include <QString>

#include <optional>

namespace veldra {

// Exact decimal checks on typed numbers, so that 12.34 is a multiple of 0.01
// while binary floating point says it is not. A number is kept as an integer
// mantissa and a count of decimals, within the range of Decimal (at most 18
// significant digits and 18 decimals), which does the arithmetic.
class DecimalText
{
public:
    struct Value
    {
        qint64 mantissa = 0;
        int scale = 0; // number of decimals
    };

    // Reads "12", "-3.5", "12,34" (decimal comma or point), surrounding spaces
    // allowed; no value for anything else, nor beyond 18 significant digits
    // or 18 decimals.
    static std::optional<Value> parse(const QString &text);
    // The shortest decimal form of a double given in code (0.01 → 1e-2).
    static Value fromDouble(double value);
    // -1, 0 or 1 as a is below, equal to or above b.
    static int compare(const Value &a, const Value &b);
    // Whether value − base is a whole multiple of step (step above 0).
    static bool isStepMultiple(const Value &value, const Value &step, const Value &base);
    static double toDouble(const Value &value);
    // French form for messages: "0,01".
    static QString toFrench(const Value &value);
};

} // namespace veldra
