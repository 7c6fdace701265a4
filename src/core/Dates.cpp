/*
 * Checks, calculates and formats dates kept as YYYY-MM-DD texts. There are two ways in:
 * parseIsoDate refuses a day the calendar lacks, while rolledIsoDate carries it over. The text
 * form of addDays uses the second; daysBetween, and through it formatAge, uses the first. Both
 * test the shape before calling number, which does not check its characters.
 */
#include "core/Dates.h"

#include "core/Numbers.h"

#include <cmath>

namespace veldra {

namespace {

int digitAt(const QString &text, qsizetype i)
{
    return text.at(i).unicode() - u'0';
}

int number(const QString &text, qsizetype from, qsizetype count)
{
    int n = 0;
    for (qsizetype i = from; i < from + count; ++i)
        n = n * 10 + digitAt(text, i);
    return n;
}

} // namespace

bool isIsoDateShape(const QString &text)
{
    if (text.size() != 10)
        return false;
    for (qsizetype i = 0; i < 10; ++i) {
        const QChar c = text.at(i);
        if (i == 4 || i == 7) {
            if (c != u'-')
                return false;
        } else if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

QDate parseIsoDate(const QString &text)
{
    if (!isIsoDateShape(text))
        return QDate();
    // QDate has no year 0: "0000-…" stays invalid.
    return QDate(number(text, 0, 4), number(text, 5, 2), number(text, 8, 2));
}

bool isIsoDate(const QString &text)
{
    return parseIsoDate(text).isValid();
}

QString toIsoDate(const QDate &date)
{
    // The text has room for four year digits only, so other years give an empty text.
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return QString();
    // Written by hand: QDate::toString goes through the calendar formatter,
    // which costs more than everything else when ends of 500 000 periods are
    // computed.
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    QString text(10, u'-');
    QChar *out = text.data();
    const auto put = [&out](qsizetype at, int value, int width) {
        // Fills the field from its last digit backwards, so year 45 becomes "0045"; the hyphens
        // come from the initial fill.
        for (qsizetype i = at + width - 1; i >= at; --i, value /= 10)
            out[i] = QChar(u'0' + value % 10);
    };
    put(0, year, 4);
    put(5, month, 2);
    put(8, day, 2);
    return text;
}

// Whole-day arithmetic on the calendar gives what adding days between local
// noons gives wherever clock changes stay under twelve hours, which covers
// every daylight-saving rule, without the cost of a local-time conversion
// per date.
QDate addDays(const QDate &date, double n)
{
    if (!date.isValid() || !std::isfinite(n))
        return QDate();
    const double days = roundHalfUp(n);
    // 3,660,000 days is more than the whole span of years 1 to 9999, so a larger shift leaves the
    // range anyway, and the cast to qint64 stays within bounds.
    if (std::fabs(days) > 10000.0 * 366)
        return QDate();
    const QDate result = date.addDays(qint64(days));
    return result.year() >= 1 && result.year() <= 9999 ? result : QDate();
}

QDate rolledIsoDate(const QString &text)
{
    if (!isIsoDateShape(text))
        return QDate();
    const int year = number(text, 0, 4);
    if (year < 1)
        return QDate();
    // Starting from the first of January, no day is clipped when months are added: 2024-13-05 goes
    // twelve months on to 2025-01-01, then four days on to 2025-01-05.
    return QDate(year, 1, 1).addMonths(number(text, 5, 2) - 1).addDays(number(text, 8, 2) - 1);
}

QString addDays(const QString &date, double n)
{
    return toIsoDate(addDays(rolledIsoDate(date), n));
}

std::optional<int> daysBetween(const QString &from, const QString &to)
{
    const QDate a = parseIsoDate(from);
    const QDate b = parseIsoDate(to);
    if (!a.isValid() || !b.isValid())
        return std::nullopt;
    return int(a.daysTo(b));
}

QString formatDate(const QString &date)
{
    if (date.isEmpty())
        return QStringLiteral("—");
    // Only the shape is tested, so 2024-02-30 is shown as 30/02/2024.
    if (!isIsoDateShape(date))
        return date;
    return date.mid(8, 2) % u'/' % date.mid(5, 2) % u'/' % date.left(4);
}

QString formatDate(const QJsonValue &date)
{
    return date.isString() ? formatDate(date.toString()) : QStringLiteral("—");
}

QString formatAge(const QString &birth, const QString &reference)
{
    const std::optional<int> days = daysBetween(birth, reference);
    if (!days || *days < 0)
        return QStringLiteral("—");
    if (*days < 60)
        return QString::number(*days) % QStringLiteral(" j");
    // Rounded down: 60 days give 1.97 and show "1 mois"; 1220 days give 40 months, shown as "3 ans
    // 4 mois".
    const int months = int(std::floor(*days / 30.44));
    if (months < 24)
        return QString::number(months) % QStringLiteral(" mois");
    const int years = months / 12;
    const int rest = months % 12;
    if (rest == 0)
        return QString::number(years) % QStringLiteral(" ans");
    return QString::number(years) % QStringLiteral(" ans ") % QString::number(rest) % QStringLiteral(" mois");
}

} // namespace veldra
