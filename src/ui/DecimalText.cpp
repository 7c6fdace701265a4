#include "ui/DecimalText.h"

#include <QRegularExpression>

#include <cmath>

namespace veldra {

namespace {

constexpr int MaxDigits = 17;

qint64 pow10(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Brings both values to the same number of decimals; false on overflow.
bool align(DecimalText::Value &a, DecimalText::Value &b)
{
    const int scale = qMax(a.scale, b.scale);
    for (DecimalText::Value *v : {&a, &b}) {
        const int extra = scale - v->scale;
        if (extra > MaxDigits)
            return false;
        qint64 scaled = 0;
        if (qMulOverflow(v->mantissa, pow10(extra), &scaled))
            return false;
        v->mantissa = scaled;
        v->scale = scale;
    }
    return true;
}

DecimalText::Value normalised(DecimalText::Value v)
{
    while (v.scale > 0 && v.mantissa % 10 == 0) {
        v.mantissa /= 10;
        --v.scale;
    }
    return v;
}

} // namespace

std::optional<DecimalText::Value> DecimalText::parse(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^([+-]?)(\\d*)(?:[.,](\\d*))?$"));
    const QRegularExpressionMatch m = number.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QString whole = m.captured(2);
    const QString fraction = m.captured(3);
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    QString digits = whole + fraction;
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    if (digits.size() > MaxDigits)
        return std::nullopt;
    bool ok = false;
    qint64 mantissa = digits.isEmpty() ? 0 : digits.toLongLong(&ok);
    if (!digits.isEmpty() && !ok)
        return std::nullopt;
    if (m.captured(1) == QLatin1String("-"))
        mantissa = -mantissa;
    return normalised({mantissa, int(fraction.size())});
}

DecimalText::Value DecimalText::fromDouble(double value)
{
    // Fifteen significant digits give back the literal written in code.
    const std::optional<Value> v = parse(QString::number(value, 'f', 10).left(MaxDigits + 1));
    if (v)
        return *v;
    return {qint64(std::llround(value)), 0};
}

int DecimalText::compare(const Value &a, const Value &b)
{
    Value x = a;
    Value y = b;
    if (!align(x, y)) {
        const double dx = toDouble(a);
        const double dy = toDouble(b);
        return dx < dy ? -1 : (dx > dy ? 1 : 0);
    }
    return x.mantissa < y.mantissa ? -1 : (x.mantissa > y.mantissa ? 1 : 0);
}

bool DecimalText::isStepMultiple(const Value &value, const Value &step, const Value &base)
{
    Value v = value;
    Value s = step;
    Value b = base;
    if (!align(v, s) || !align(v, b) || !align(s, b) || s.mantissa <= 0)
        return false;
    qint64 diff = 0;
    if (qSubOverflow(v.mantissa, b.mantissa, &diff))
        return false;
    return diff % s.mantissa == 0;
}

double DecimalText::toDouble(const Value &value)
{
    return double(value.mantissa) / double(pow10(value.scale));
}

QString DecimalText::toFrench(const Value &value)
{
    QString digits = QString::number(qAbs(value.mantissa));
    if (value.scale > 0) {
        digits = digits.rightJustified(value.scale + 1, QLatin1Char('0'));
        digits.insert(digits.size() - value.scale, QLatin1Char(','));
    }
    return value.mantissa < 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace veldra
