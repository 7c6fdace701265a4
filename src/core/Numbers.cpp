/*
 * Reads numbers out of text, JSON values and record members, and writes them back as plain or
 * French text. The overloads for JSON values and records sort out the kind of value and hand texts
 * to the one strict text parser. Output starts from the shortest decimal digits of the double:
 * numberText lays them out directly, while formatNumber splits them at the point and leaves
 * rounding and grouping to formatDecimalDigits. Working on decimal digits keeps binary error out
 * of the rounding.
 */
#include "core/Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace veldra {

namespace {

// QChar::isSpace does not count U+FEFF as a space, though JavaScript trims it, hence the separate
// test.
bool isJsSpace(QChar c)
{
    return c.isSpace() || c == QChar(0xFEFF);
}

// Narrower than QChar::isDigit, which accepts digits of other scripts; the parser casts accepted
// characters to char, so they must be ASCII.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A finite double as the shortest decimal digits that read back as it:
// value = 0.digits × 10^pointPos, digits without leading or trailing zeros
// ("0" for zero).
struct ShortestDecimal
{
    bool negative = false;
    std::string digits;
    int pointPos = 0;
};

// Splits the scientific form from std::to_chars, which without a precision gives the shortest
// digits that read back exactly. 1234.5 is written "1.2345e+03" and gives digits "12345" with
// pointPos 4; 0.05 is "5e-02" and gives "5" with pointPos -1.
ShortestDecimal shortestDecimal(double value)
{
    ShortestDecimal result;
    result.negative = std::signbit(value);
    if (value == 0) {
        result.digits = "0";
        result.pointPos = 1;
        return result;
    }
    char buffer[64];
    const auto [end, ec]
        = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    Q_ASSERT(ec == std::errc());
    const std::string text(buffer, end);
    const std::size_t e = text.find('e');
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.')
            result.digits += text[i];
    }
    // The scientific exponent places the point after the first digit, while pointPos places it
    // before that digit, hence the one added.
    result.pointPos = std::stoi(text.substr(e + 1)) + 1;
    while (result.digits.size() > 1 && result.digits.back() == '0')
        result.digits.pop_back();
    return result;
}

// Adds one unit in the last place of a string of decimal digits.
void incrementDigits(std::string &digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    // Reached only when every digit was 9 and has turned to 0: "99" is "00" here and becomes
    // "100", one digit longer than before.
    digits.insert(digits.begin(), '1');
}

} // namespace

// The result is a view into the caller's text, so it must not outlive it. A text of blanks alone
// gives an empty view.
QStringView trimmedNumberText(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isJsSpace(text.at(begin)))
        ++begin;
    while (end > begin && isJsSpace(text.at(end - 1)))
        --end;
    return text.sliced(begin, end - begin);
}

// Copies the text to ASCII while checking its form, then lets std::from_chars convert the copy.
// The scan also notes where the first non-zero digit stands, which is needed only if the
// conversion goes out of range.
std::optional<double> readNumber(const QString &stored)
{
    const QStringView text = trimmedNumberText(stored);
    const qsizetype begin = 0;
    const qsizetype end = text.size();
    if (begin == end)
        return 0.0;

    // Checked by hand so that only plain decimal numbers pass, whatever the
    // conversion routine would also accept.
    std::string ascii;
    ascii.reserve(end - begin);
    qsizetype i = begin;
    // A leading plus is accepted but not copied, because std::from_chars does not take one.
    if (text.at(i) == u'+' || text.at(i) == u'-') {
        if (text.at(i) == u'-')
            ascii += '-';
        ++i;
    }
    qsizetype mantissaDigits = 0;
    // Decimal exponent of the first non-zero digit, to tell underflow from overflow.
    int firstSignificant = 0;
    int firstNonZeroIntegerIndex = -1;
    bool seenNonZero = false;
    bool seenPoint = false;
    int integerDigits = 0;
    for (; i < end; ++i) {
        const QChar c = text.at(i);
        if (isAsciiDigit(c)) {
            ++mantissaDigits;
            if (!seenPoint)
                ++integerDigits;
            if (c != u'0' && !seenNonZero) {
                seenNonZero = true;
                // Counts places after the point: in "0.05" the 5 is the third digit and one digit
                // is whole, so the exponent is -(3 - 1) = -2.
                if (seenPoint)
                    firstSignificant = -int(mantissaDigits - integerDigits);
                else
                    firstNonZeroIntegerIndex = integerDigits - 1;
            }
            ascii += char(c.unicode());
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
            ascii += '.';
        } else {
            // A second point or a foreign character stops the scan here; unless it starts an
            // exponent, the end test below then refuses the text.
            break;
        }
    }
    // Refuses a sign or a point without digits, such as "-" or ".".
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < end && (text.at(i) == u'e' || text.at(i) == u'E')) {
        ascii += 'e';
        ++i;
        if (i < end && (text.at(i) == u'+' || text.at(i) == u'-')) {
            ascii += char(text.at(i).unicode());
            ++i;
        }
        qsizetype exponentDigits = 0;
        for (; i < end && isAsciiDigit(text.at(i)); ++i) {
            ascii += char(text.at(i).unicode());
            ++exponentDigits;
        }
        // Without this, std::from_chars would read "1e" as 1 and stop before the "e".
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != end)
        return std::nullopt;
    // Can be worked out only once all whole digits are counted: "120" has three with the first
    // non-zero at index 0, so the exponent is 3 - 0 - 1 = 2.
    if (firstNonZeroIntegerIndex >= 0)
        firstSignificant = integerDigits - firstNonZeroIntegerIndex - 1;
    // Zero digits give zero whatever the exponent, so "0e999" never reaches the range handling.
    // The sign is kept: "-0" gives -0.0.
    if (!seenNonZero)
        return ascii.front() == '-' ? -0.0 : 0.0;

    double value = 0;
    const auto [ptr, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // This error covers both ends of the range and leaves value unset, so the decimal exponent
    // decides which one it was. "1e-400" gives 0 - 400, below zero, and reads as 0; "1e400" gives
    // 400 and is unreadable.
    if (ec == std::errc::result_out_of_range) {
        // Too small gives zero as in any reader of decimal text; too large is
        // not a usable number.
        const std::size_t e = ascii.find('e');
        long exponent = 0;
        if (e != std::string::npos) {
            const char *first = ascii.data() + e + 1;
            if (*first == '+')
                ++first;
            // An exponent too long even for a long is replaced by a large one of the same sign, as
            // only the direction matters from here.
            if (std::from_chars(first, ascii.data() + ascii.size(), exponent).ec != std::errc())
                exponent = ascii[e + 1] == '-' ? -100000 : 100000;
        }
        if (firstSignificant + exponent < 0)
            return ascii.front() == '-' ? -0.0 : 0.0;
        return std::nullopt;
    }
    if (ec != std::errc() || ptr != ascii.data() + ascii.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> readNumber(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Double: {
        const double d = value.toDouble();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    case QJsonValue::String:
        return readNumber(value.toString());
    case QJsonValue::Bool:
        return value.toBool() ? 1.0 : 0.0;
    case QJsonValue::Null:
        return 0.0;
    case QJsonValue::Undefined:
    case QJsonValue::Array:
    case QJsonValue::Object:
        break;
    }
    return std::nullopt;
}

double numberOr0(const QJsonValue &value)
{
    return readNumber(value).value_or(0.0);
}

std::optional<double> readNumber(const Record &record, const RecordKey &key)
{
    const QByteArrayView raw = record.rawValue(key);
    if (raw.isEmpty())
        return std::nullopt;
    // The first byte of the raw JSON tells its kind, so true, false and null are answered without
    // decoding the member. What is left for the default case is a number.
    switch (raw.front()) {
    case '"':
        return readNumber(record.text(key));
    case 't':
        return 1.0;
    case 'f':
    case 'n':
        return 0.0;
    case '[':
    case '{':
        return std::nullopt;
    default: {
        const std::optional<double> number = record.number(key);
        return number && std::isfinite(*number) ? number : std::nullopt;
    }
    }
}

double numberOr0(const Record &record, const RecordKey &key)
{
    return readNumber(record, key).value_or(0.0);
}

double roundHalfUp(double value)
{
    // Infinity has to leave here, as infinity minus its floor would be NaN in the test below.
    if (!std::isfinite(value))
        return value;
    // floor(x + 0.5) would round 0.49999999999999994 up: x - floor(x) is exact.
    const double down = std::floor(value);
    // With -2.5, down is -3 and the difference 0.5, so the result is -2.
    return value - down >= 0.5 ? down + 1 : down;
}

QString numberText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Catches negative zero too, which would otherwise be written with its sign.
    if (value == 0)
        return QStringLiteral("0");
    const ShortestDecimal d = shortestDecimal(value);
    const int k = int(d.digits.size());
    const int n = d.pointPos;
    std::string out = d.negative ? "-" : "";
    // Here k is the number of digits and n the place of the point. 1200 has digits "12" and n = 4,
    // so two zeros are added; 12.5 has "125" and n = 2 and is cut after the second digit. 0.000001
    // has n = -5 and is still written out, while 1e-7 has n = -6 and takes the exponent form, as
    // does 1e21 with n = 22.
    if (k <= n && n <= 21) {
        out += d.digits + std::string(n - k, '0');
    } else if (0 < n && n <= 21) {
        out += d.digits.substr(0, n) + '.' + d.digits.substr(n);
    } else if (-6 < n && n <= 0) {
        out += "0." + std::string(-n, '0') + d.digits;
    } else {
        out += d.digits.substr(0, 1);
        if (k > 1)
            out += '.' + d.digits.substr(1);
        out += 'e';
        out += n - 1 >= 0 ? '+' : '-';
        out += std::to_string(std::abs(n - 1));
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

QString valueText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return numberText(value.toDouble());
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return QString();
    }
}

QString formatNumber(double value, int maxDecimals)
{
    if (!std::isfinite(value))
        return QStringLiteral("—");
    const ShortestDecimal d = shortestDecimal(value);
    // Written out in full as integer and fraction digits, then rounded on
    // those decimal digits rather than on the binary value.
    std::string integer;
    std::string fraction;
    // 0.05 has pointPos -1, so one zero goes before its digit and the fraction is "05". 1200 takes
    // the next branch and has no fraction; 1.005 takes the last and splits into "1" and "005".
    if (d.pointPos <= 0) {
        integer = "0";
        fraction = std::string(-d.pointPos, '0') + d.digits;
    } else if (d.pointPos >= int(d.digits.size())) {
        integer = d.digits + std::string(d.pointPos - d.digits.size(), '0');
    } else {
        integer = d.digits.substr(0, d.pointPos);
        fraction = d.digits.substr(d.pointPos);
    }
    return formatDecimalDigits(d.negative, QByteArrayView(integer.data(), qsizetype(integer.size())),
                               QByteArrayView(fraction.data(), qsizetype(fraction.size())), maxDecimals);
}

QString formatDecimalDigits(bool negative, QByteArrayView integerDigits, QByteArrayView fractionDigits,
                            int maxDecimals)
{
    // Keeps the count usable as an index and a size below; a negative one would turn into a huge
    // unsigned number.
    maxDecimals = std::clamp(maxDecimals, 0, 100);
    std::string integer(integerDigits.data(), std::size_t(integerDigits.size()));
    std::string fraction(fractionDigits.data(), std::size_t(fractionDigits.size()));
    if (integer.empty())
        integer = "0";
    if (int(fraction.size()) > maxDecimals) {
        // The first dropped digit alone decides, and the sign is held apart, so halves move away
        // from zero for both signs.
        const bool roundUp = fraction[maxDecimals] >= '5';
        fraction.resize(maxDecimals);
        if (roundUp) {
            // Whole part and fraction are joined so that a carry can cross the point. 9.995 at two
            // decimals gives "999", then "1000"; the fraction keeps its two digits, so the whole
            // part takes the extra one: "10" and "00".
            std::string all = integer + fraction;
            incrementDigits(all);
            integer = all.substr(0, all.size() - fraction.size());
            fraction = all.substr(all.size() - fraction.size());
        }
    }
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    // Tested after rounding and trimming, so that -0.004 at two decimals, now "0" with no
    // fraction, loses its minus sign.
    const bool isZero = integer.find_first_not_of('0') == std::string::npos && fraction.empty();

    QString out;
    out.reserve(int(integer.size() + integer.size() / 3 + fraction.size() + 2));
    if (negative && !isZero)
        out += u'-';
    const int groups = int(integer.size());
    for (int i = 0; i < groups; ++i) {
        // A separator goes in where the digits still to write are a multiple of three: 1234567
        // gets one before index 1 (six left) and one before index 4 (three left).
        if (i > 0 && (groups - i) % 3 == 0)
            out += QChar(0x202F);
        out += QLatin1Char(integer[i]);
    }
    if (!fraction.empty()) {
        out += u',';
        out += QLatin1String(fraction.data(), qsizetype(fraction.size()));
    }
    return out;
}

QString valueText(const Record &record, const RecordKey &key)
{
    const QByteArrayView raw = record.rawValue(key);
    if (raw.isEmpty())
        return QString();
    switch (raw.front()) {
    case '"':
        return record.text(key);
    case 't':
        return QStringLiteral("true");
    case 'f':
        return QStringLiteral("false");
    case 'n':
    case '[':
    case '{':
        return QString();
    default:
        return numberText(record.number(key).value_or(0.0));
    }
}

QString formatNumber(const Record &record, const RecordKey &key, int maxDecimals)
{
    // Has to come before readNumber, which gives the same empty result for an absent member as for
    // an unreadable one: absent shows "0", unreadable "—".
    if (record.rawValue(key).isEmpty())
        return formatNumber(0.0, maxDecimals);
    const std::optional<double> number = readNumber(record, key);
    return number ? formatNumber(*number, maxDecimals) : QStringLiteral("—");
}

QString formatNumber(const QJsonValue &value, int maxDecimals)
{
    // An undefined value is an absent one and is caught first for the same reason; null needs no
    // test here, as readNumber gives 0 for it.
    if (value.isUndefined())
        return formatNumber(0.0, maxDecimals);
    const std::optional<double> number = readNumber(value);
    return number ? formatNumber(*number, maxDecimals) : QStringLiteral("—");
}

} // namespace veldra
