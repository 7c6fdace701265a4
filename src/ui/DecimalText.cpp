/*
 * Converts each mantissa and scale pair to a Decimal, lets Decimal do the work, and converts the
 * result back where a Value is returned. No state is kept between calls.
 */
#include "ui/DecimalText.h"

#include "core/Decimal.h"

namespace veldra {

namespace {

// Values come from parse or fromDouble, always within Decimal's range.
Decimal decimalOf(const DecimalText::Value &value)
{
    // A pair that fromScaled() refuses becomes a default Decimal instead of an error.
    return Decimal::fromScaled(value.mantissa, value.scale).value_or(Decimal());
}

DecimalText::Value valueOf(const Decimal &decimal)
{
    return {decimal.mantissa(), decimal.decimals()};
}

} // namespace

std::optional<DecimalText::Value> DecimalText::parse(const QString &text)
{
    const std::optional<Decimal> decimal = Decimal::parse(text);
    return decimal ? std::optional<Value>(valueOf(*decimal)) : std::nullopt;
}

DecimalText::Value DecimalText::fromDouble(double value)
{
    return valueOf(Decimal::fromDouble(value).value_or(Decimal()));
}

int DecimalText::compare(const Value &a, const Value &b)
{
    const std::strong_ordering order = decimalOf(a) <=> decimalOf(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

bool DecimalText::isStepMultiple(const Value &value, const Value &step, const Value &base)
{
    // A difference beyond 18 digits is refused with the value itself.
    const std::optional<Decimal> difference = decimalOf(value).minus(decimalOf(base));
    // With value 2.5, base 1 and step 0.5 the difference is 1.5, three steps, so the answer is
    // true; 2.7 leaves 1.7 and gives false.
    return difference && difference->isMultipleOf(decimalOf(step));
}

double DecimalText::toDouble(const Value &value)
{
    return decimalOf(value).toDouble();
}

QString DecimalText::toFrench(const Value &value)
{
    return decimalOf(value).inputText();
}

} // namespace veldra
