#include "core/Decimal.h"

#include "core/JsonScanner.h"
#include "core/Numbers.h"

#include <charconv>
#include <cmath>

namespace veldra {

namespace {

constexpr qint64 kPow10[] = {1,
                             10,
                             100,
                             1'000,
                             10'000,
                             100'000,
                             1'000'000,
                             10'000'000,
                             100'000'000,
                             1'000'000'000,
                             10'000'000'000,
                             100'000'000'000,
                             1'000'000'000'000,
                             10'000'000'000'000,
                             100'000'000'000'000,
                             1'000'000'000'000'000,
                             10'000'000'000'000'000,
                             100'000'000'000'000'000,
                             1'000'000'000'000'000'000};

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// What a number text may hold besides digits and a point.
struct Grammar
{
    bool comma = false; // a decimal comma instead of the point
    bool exponent = false; // "e" or "E", a sign, digits
    bool emptyIsZero = false; // a blank text reads 0
};

// Reads [sign] digits [point digits] [exponent]: at least one digit, the
// whole text but the blanks around it.
std::optional<Decimal> scan(QStringView blanked, const Grammar &grammar)
{
    const QStringView text = trimmedNumberText(blanked);
    qsizetype i = 0;
    const qsizetype end = text.size();
    if (i == end)
        return grammar.emptyIsZero ? std::optional<Decimal>(Decimal()) : std::nullopt;

    bool negative = false;
    if (text.at(i) == u'+' || text.at(i) == u'-') {
        negative = text.at(i) == u'-';
        ++i;
    }
    // The significant digits (no leading zero) and the power of ten of the last one.
    QByteArray digits;
    qint64 exponent = 0;
    qsizetype digitCount = 0;
    bool seenPoint = false;
    for (; i < end; ++i) {
        const QChar c = text.at(i);
        if (isDigit(c)) {
            ++digitCount;
            if (!digits.isEmpty() || c != u'0')
                digits.append(char(c.unicode()));
            if (seenPoint)
                --exponent;
        } else if (!seenPoint && (c == u'.' || (grammar.comma && c == u','))) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (digitCount == 0)
        return std::nullopt;
    if (i < end && grammar.exponent && (text.at(i) == u'e' || text.at(i) == u'E')) {
        ++i;
        bool exponentNegative = false;
        if (i < end && (text.at(i) == u'+' || text.at(i) == u'-')) {
            exponentNegative = text.at(i) == u'-';
            ++i;
        }
        qint64 written = 0;
        const qsizetype first = i;
        for (; i < end && isDigit(text.at(i)); ++i)
            written = std::min<qint64>(written * 10 + (text.at(i).unicode() - u'0'), 1'000'000);
        if (i == first)
            return std::nullopt;
        exponent += exponentNegative ? -written : written;
    }
    if (i != end)
        return std::nullopt;

    while (!digits.isEmpty() && digits.back() == '0') {
        digits.chop(1);
        ++exponent;
    }
    if (digits.isEmpty())
        return Decimal();
    // Within the range: at most 18 significant digits, at most 18 decimals,
    // and the whole number written out in 18 digits.
    if (digits.size() > 18 || exponent < -Decimal::kMaxDecimals || digits.size() + exponent > 18)
        return std::nullopt;
    qint64 mantissa = 0;
    std::from_chars(digits.constData(), digits.constData() + digits.size(), mantissa);
    if (exponent > 0)
        mantissa *= kPow10[exponent];
    return Decimal::fromScaled(negative ? -mantissa : mantissa, exponent < 0 ? int(-exponent) : 0);
}

// The text of a JSON number (checked by the caller), or numberText's.
std::optional<Decimal> scanNumber(QStringView text)
{
    Grammar grammar;
    grammar.exponent = true;
    return scan(text, grammar);
}

bool startsNumber(QByteArrayView json)
{
    return !json.isEmpty() && (json.front() == '-' || (json.front() >= '0' && json.front() <= '9'));
}

int sign(qint64 v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

} // namespace

std::optional<Decimal> Decimal::fromScaled(qint64 mantissa, int decimals)
{
    while (decimals > 0 && mantissa % 10 == 0) {
        mantissa /= 10;
        --decimals;
    }
    if (decimals > kMaxDecimals || decimals < 0 || mantissa > kMaxMantissa || mantissa < -kMaxMantissa)
        return std::nullopt;
    return Decimal(mantissa, decimals);
}

std::optional<Decimal> Decimal::fromInteger(qint64 value)
{
    return fromScaled(value, 0);
}

std::optional<Decimal> Decimal::fromJsonNumber(QByteArrayView json)
{
    if (!startsNumber(json))
        return std::nullopt;
    JsonScanner scanner(json);
    if (!scanner.skipValue() || !scanner.atEnd())
        return std::nullopt;
    return scanNumber(QString::fromLatin1(json));
}

std::optional<Decimal> Decimal::parse(QStringView typed)
{
    Grammar grammar;
    grammar.comma = true;
    return scan(typed, grammar);
}

namespace {

// The rules of readNumber(QString) for numbers kept as texts.
std::optional<Decimal> fromStoredText(const QString &text)
{
    Grammar grammar;
    grammar.exponent = true;
    grammar.emptyIsZero = true;
    return scan(text, grammar);
}

} // namespace

namespace {

// The usual stored number, [-] digits [. digits] with 18 digits at most and
// no exponent, read in place as scan() reads it; false for any other form.
bool readPlainNumber(QByteArrayView raw, std::optional<Decimal> &read)
{
    qsizetype i = 0;
    const bool negative = !raw.isEmpty() && raw.front() == '-';
    if (negative)
        ++i;
    qint64 mantissa = 0;
    int digits = 0;
    int decimals = -1;
    for (; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c >= '0' && c <= '9') {
            if (++digits > 18)
                return false;
            mantissa = mantissa * 10 + (c - '0');
            if (decimals >= 0)
                ++decimals;
        } else if (c == '.' && decimals < 0) {
            decimals = 0;
        } else {
            return false;
        }
    }
    if (digits == 0 || decimals == 0)
        return false;
    read = Decimal::fromScaled(negative ? -mantissa : mantissa, std::max(decimals, 0));
    return true;
}

} // namespace

std::optional<Decimal> Decimal::fromRecord(const Record &record, const RecordKey &key)
{
    const QByteArrayView raw = record.rawValue(key);
    if (!startsNumber(raw))
        return fromJson(record.value(key));
    // A number the record's reader has checked: its digits as stored.
    if (std::optional<Decimal> read; readPlainNumber(raw, read))
        return read;
    return scanNumber(QString::fromLatin1(raw));
}

std::optional<Decimal> Decimal::fromJson(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        return fromDouble(value.toDouble());
    case QJsonValue::String:
        return fromStoredText(value.toString());
    case QJsonValue::Bool:
        return Decimal(value.toBool() ? 1 : 0, 0);
    case QJsonValue::Null:
        return Decimal();
    default:
        return std::nullopt;
    }
}

std::optional<Decimal> Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    return scanNumber(numberText(value));
}

std::optional<Decimal> Decimal::plus(const Decimal &other) const
{
    const int decimals = std::max(m_decimals, other.m_decimals);
    qint64 a = 0;
    qint64 b = 0;
    qint64 sum = 0;
    // When aligning overflows, the sum has more than 18 digits: its last one
    // is the last one of the operand with more decimals.
    if (qMulOverflow(m_mantissa, kPow10[decimals - m_decimals], &a)
        || qMulOverflow(other.m_mantissa, kPow10[decimals - other.m_decimals], &b)
        || qAddOverflow(a, b, &sum))
        return std::nullopt;
    return fromScaled(sum, decimals);
}

std::optional<Decimal> Decimal::minus(const Decimal &other) const
{
    return plus(other.negated());
}

std::optional<Decimal> Decimal::times(const Decimal &other) const
{
    qint64 a = m_mantissa;
    qint64 b = other.m_mantissa;
    int decimals = m_decimals + other.m_decimals;
    // Factors of ten of the product are taken out first, so that an
    // overflow of the mantissas means a product out of range.
    bool reduced = true;
    while (decimals > 0 && reduced) {
        reduced = true;
        if (a % 10 == 0)
            a /= 10;
        else if (b % 10 == 0)
            b /= 10;
        else if (a % 2 == 0 && b % 5 == 0)
            a /= 2, b /= 5;
        else if (a % 5 == 0 && b % 2 == 0)
            a /= 5, b /= 2;
        else
            reduced = false;
        if (reduced)
            --decimals;
    }
    qint64 product = 0;
    if (qMulOverflow(a, b, &product))
        return std::nullopt;
    return fromScaled(product, decimals);
}

std::optional<Decimal> Decimal::times(qint64 factor) const
{
    const std::optional<Decimal> f = fromInteger(factor);
    if (!f)
        return isZero() ? std::optional<Decimal>(Decimal()) : std::nullopt;
    return times(*f);
}

bool Decimal::isMultipleOf(const Decimal &step) const
{
    if (step.m_mantissa <= 0)
        return false;
    if (isZero())
        return true;
    // In its shortest form this number's last digit is not zero: finer than
    // the step's grid, it cannot be a multiple.
    if (m_decimals > step.m_decimals)
        return false;
    // mantissa × 10^(step decimals − decimals) modulo the step's mantissa,
    // one power of ten at a time: below 10^18 times ten fits 64 bits.
    const quint64 modulus = quint64(step.m_mantissa);
    quint64 rest = quint64(m_mantissa < 0 ? -m_mantissa : m_mantissa) % modulus;
    for (int i = m_decimals; i < step.m_decimals; ++i)
        rest = rest * 10 % modulus;
    return rest == 0;
}

Decimal Decimal::roundedHalfUp(int decimals) const
{
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    if (m_decimals <= decimals)
        return *this;
    const qint64 unit = kPow10[m_decimals - decimals];
    qint64 kept = m_mantissa / unit;
    const qint64 rest = m_mantissa % unit; // same sign as the mantissa
    if ((rest < 0 ? -rest : rest) * 2 >= unit)
        kept += sign(m_mantissa);
    return *fromScaled(kept, decimals);
}

std::strong_ordering operator<=>(const Decimal &a, const Decimal &b)
{
    if (a.m_decimals == b.m_decimals)
        return a.m_mantissa <=> b.m_mantissa;
    // Whole parts, then fractions brought to 18 decimals: both fit, and the
    // fraction has the sign of the number.
    const qint64 aUnit = kPow10[a.m_decimals];
    const qint64 bUnit = kPow10[b.m_decimals];
    if (const auto whole = a.m_mantissa / aUnit <=> b.m_mantissa / bUnit; whole != 0)
        return whole;
    return (a.m_mantissa % aUnit) * kPow10[Decimal::kMaxDecimals - a.m_decimals]
        <=> (b.m_mantissa % bUnit) * kPow10[Decimal::kMaxDecimals - b.m_decimals];
}

QByteArray Decimal::digits(char point) const
{
    QByteArray out = QByteArray::number(m_mantissa < 0 ? -m_mantissa : m_mantissa);
    if (m_decimals > 0) {
        if (out.size() <= m_decimals)
            out.prepend(QByteArray(m_decimals + 1 - out.size(), '0'));
        out.insert(out.size() - m_decimals, point);
    }
    if (m_mantissa < 0)
        out.prepend('-');
    return out;
}

QByteArray Decimal::jsonText() const
{
    return digits('.');
}

QString Decimal::inputText() const
{
    return QString::fromLatin1(digits(','));
}

double Decimal::toDouble() const
{
    const QByteArray text = jsonText();
    double value = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), value);
    return value;
}

QString Decimal::toFrench(int maxDecimals) const
{
    const QByteArray whole = QByteArray::number(m_mantissa < 0 ? -m_mantissa : m_mantissa);
    const qsizetype split = std::max<qsizetype>(whole.size() - m_decimals, 0);
    const QByteArray fraction
        = QByteArray(std::max<qsizetype>(m_decimals - whole.size(), 0), '0') + whole.sliced(split);
    return formatDecimalDigits(m_mantissa<0, split> 0 ? whole.first(split) : QByteArrayView("0"), fraction,
                               maxDecimals);
}

} // namespace veldra
