/*
 * Checks date arithmetic and formatting on ISO texts, where a bad input gives an empty text, no
 * value or a dash. Fixed cases cover leap years, rounding and dates the calendar lacks. A sweep
 * over the whole of 2024 then compares the day counts with local noons in zones that change their
 * clocks, which needs the time zone of the process to be switched and restored.
 */
#include "core/Dates.h"

#include <QDateTime>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

// Puts the process in another local time zone for the life of the object.
class LocalZone
{
public:
    // The old value is saved before it is overwritten. Whether it was set is kept apart, because
    // qgetenv() gives an empty array both for an unset variable and for an empty one.
    explicit LocalZone(const char *zone)
        : m_hadZone(qEnvironmentVariableIsSet("TZ"))
        , m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        resetZone();
    }
    ~LocalZone()
    {
        if (m_hadZone)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        resetZone();
    }

private:
    // The C runtime keeps its own copy of the zone, so changing TZ has no sure effect until it is
    // told to read the variable again. Both the constructor and the destructor need this.
    static void resetZone()
    {
#ifdef Q_OS_WIN
        _tzset();
#else
        tzset();
#endif
    }

    bool m_hadZone;
    QByteArray m_previous;
};

// Noon is far from the hours of the night at which clocks change, so it exists once on each day of
// these zones.
QDateTime localNoon(const QDate &date)
{
    return QDateTime(date, QTime(12, 0), Qt::LocalTime);
}

} // namespace

// The shape only asks for four, two and two digits with hyphens. 2024-13-45 passes it but is no
// real date, and neither is a day in the year 0.
TEST(IsoDates, ShapeAndRealDates)
{
    EXPECT_TRUE(isIsoDate(u"2024-02-29"_s));
    EXPECT_FALSE(isIsoDate(u"2023-02-29"_s));
    EXPECT_TRUE(isIsoDateShape(u"2024-13-45"_s));
    EXPECT_FALSE(isIsoDate(u"2024-13-45"_s));
    EXPECT_FALSE(isIsoDateShape(u"2024-1-05"_s));
    EXPECT_FALSE(isIsoDateShape(u" 2024-01-05"_s));
    EXPECT_FALSE(isIsoDateShape(u"2024/01/05"_s));
    EXPECT_FALSE(isIsoDateShape(u"2024-01-05T10:00"_s));
    EXPECT_FALSE(isIsoDate(u"0000-01-01"_s));
    EXPECT_EQ(toIsoDate(QDate(812, 3, 4)), u"0812-03-04"_s);
}

TEST(AddDays, Cases)
{
    struct Case
    {
        QString date;
        double n;
        QString expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Fractions round to the nearest day with halves going up: 0.5 adds 1, -0.5 adds 0 and -1.5
    // takes off 1. Impossible days roll over: 99 December 2024 is 68 days after the 31st, so 9
    // March 2025, and one more day gives the 10th. A result past the year 9999 no longer fits four
    // digits and gives an empty text, as do NaN and infinity.
    const Case cases[] = {
        {u"2024-01-31"_s, 1, u"2024-02-01"_s},
        {u"2024-01-31"_s, 0.5, u"2024-02-01"_s},
        {u"2024-01-31"_s, 0.49, u"2024-01-31"_s},
        {u"2024-01-31"_s, -0.5, u"2024-01-31"_s},
        {u"2024-01-31"_s, -1.5, u"2024-01-30"_s},
        {u"2024-02-28"_s, 1, u"2024-02-29"_s},
        {u"2024-03-01"_s, -1, u"2024-02-29"_s},
        {u"2024-12-31"_s, 1, u"2025-01-01"_s},
        {u"2024-01-31"_s, 365, u"2025-01-30"_s},
        {u""_s, 1, u""_s},
        {u"2024-1-31"_s, 1, u""_s},
        // Dates of the right shape that the calendar lacks roll over.
        {u"2024-02-30"_s, 0, u"2024-03-01"_s},
        {u"2023-02-29"_s, 1, u"2023-03-02"_s},
        {u"2024-13-01"_s, 0, u"2025-01-01"_s},
        {u"2024-03-00"_s, 0, u"2024-02-29"_s},
        {u"2024-00-15"_s, 0, u"2023-12-15"_s},
        {u"2024-12-99"_s, 1, u"2025-03-10"_s},
        {u"0000-01-01"_s, 1, u""_s},
        {u"2024-01-31"_s, nan, u""_s},
        {u"2024-01-31"_s, inf, u""_s},
        {u"2024-01-31"_s, 1e300, u""_s},
        {u"9999-12-31"_s, 1, u""_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(addDays(c.date, c.n), c.expected) << c.date.toStdString() << " + " << c.n;
}

TEST(DaysBetween, Cases)
{
    EXPECT_EQ(daysBetween(u"2024-02-28"_s, u"2024-03-01"_s), 2);
    EXPECT_EQ(daysBetween(u"2023-02-28"_s, u"2023-03-01"_s), 1);
    EXPECT_EQ(daysBetween(u"2024-03-01"_s, u"2024-02-28"_s), -2);
    EXPECT_EQ(daysBetween(u"2024-03-01"_s, u"2024-03-01"_s), 0);
    // 24 years of 365 days make 8760, plus the six leap days from 2000 to 2020.
    EXPECT_EQ(daysBetween(u"2000-01-01"_s, u"2024-01-01"_s), 8766);
    EXPECT_EQ(daysBetween(u""_s, u"2024-03-01"_s), std::nullopt);
    EXPECT_EQ(daysBetween(u"2024-03-01"_s, u""_s), std::nullopt);
    // Stricter than addDays(): a day the calendar lacks gives no value here instead of rolling
    // over.
    EXPECT_EQ(daysBetween(u"2024-02-30"_s, u"2024-03-01"_s), std::nullopt);
    EXPECT_EQ(daysBetween(u"2024-03-01T12:00"_s, u"2024-03-02"_s), std::nullopt);
}

// Day counts must equal what local noons give in zones with clock changes,
// including spans that start or end on the day of the change.
TEST(DaysBetween, MatchesLocalNoonsAcrossDaylightSavingChanges)
{
#ifdef Q_OS_WIN
    // The Windows runtime takes zones written like this one, not names such as Europe/Paris.
    const char *zones[] = {"EST5EDT"};
#else
    const char *zones[] = {"Europe/Paris", "America/New_York"};
#endif
    for (const char *zone : zones) {
        const LocalZone localZone(zone);
        // An unknown zone name can quietly fall back to UTC, where every day lasts 24 hours and
        // the sweep would pass without testing the clock changes.
        ASSERT_NE(localNoon(QDate(2024, 1, 15)).offsetFromUtc(),
                  localNoon(QDate(2024, 7, 15)).offsetFromUtc())
            << zone << " has no daylight saving here; the test would prove nothing";

        int spansNotWholeDays = 0;
        for (QDate from(2024, 1, 1); from < QDate(2025, 1, 1); from = from.addDays(1)) {
            for (const int span : {1, 2, 7, 45, 200, -1, -3}) {
                const QDate to = from.addDays(span);
                const qint64 ms = localNoon(from).msecsTo(localNoon(to));
                // Counts spans that aren't a whole number of 24-hour days, so the check after the
                // loops can show that clock changes were really crossed.
                spansNotWholeDays += ms % 86400000 != 0;
                // A clock change makes a span an hour short or long, so it is rounded to the
                // nearest day. 23 hours are 0.958 of a day, and the floor of 1.458 is 1; cutting
                // off the fraction would give 0.
                const int expected = int(std::floor(double(ms) / 86400000 + 0.5));
                const QString fromText = from.toString(Qt::ISODate);
                EXPECT_EQ(daysBetween(fromText, to.toString(Qt::ISODate)), expected)
                    << zone << " " << fromText.toStdString();
                EXPECT_EQ(addDays(fromText, span),
                          localNoon(from).addDays(span).date().toString(Qt::ISODate));
            }
        }
        EXPECT_GT(spansNotWholeDays, 0) << zone;
    }
    // The zone of each round was restored at its end, so Paris is set again. Its clocks changed on
    // 31 March and 27 October 2024, both inside the spans below.
    const LocalZone paris("Europe/Paris");
    EXPECT_EQ(daysBetween(u"2024-03-30"_s, u"2024-04-01"_s), 2);
    EXPECT_EQ(daysBetween(u"2024-10-26"_s, u"2024-10-28"_s), 2);
    EXPECT_EQ(addDays(u"2024-03-30"_s, 1), u"2024-03-31"_s);
}

// Only a text that is exactly a date is turned round. Other texts, timestamps included, come back
// unchanged, while an empty text or a value that isn't text gives a dash.
TEST(FormatDate, Cases)
{
    EXPECT_EQ(formatDate(u"2024-05-07"_s), u"07/05/2024"_s);
    EXPECT_EQ(formatDate(u""_s), u"—"_s);
    EXPECT_EQ(formatDate(u"2025-03-14T09:26:53.589Z"_s), u"2025-03-14T09:26:53.589Z"_s);
    EXPECT_EQ(formatDate(u"hier"_s), u"hier"_s);
    EXPECT_EQ(formatDate(QJsonValue(u"2024-05-07"_s)), u"07/05/2024"_s);
    EXPECT_EQ(formatDate(QJsonObject().value(u"dateSortie"_s)), u"—"_s);
    EXPECT_EQ(formatDate(QJsonValue(QJsonValue::Null)), u"—"_s);
    EXPECT_EQ(formatDate(QJsonValue(20240507)), u"—"_s);
}

TEST(FormatAge, Cases)
{
    const QString reference = u"2024-06-15"_s;
    struct Case
    {
        int daysAgo;
        QString expected;
    };
    // Ages stay in days up to 59, then go to whole months, and to years from 24 months on. The
    // cases fit a mean month of about 30.44 days: 730 days are just under 24 of them, 731 just
    // over, and 1500 days make 49, so 4 years and 1 month. A birth date after the reference gives
    // a dash.
    const Case cases[] = {
        {0, u"0 j"_s},     {59, u"59 j"_s},    {60, u"1 mois"_s},         {730, u"23 mois"_s},
        {731, u"2 ans"_s}, {1096, u"3 ans"_s}, {1500, u"4 ans 1 mois"_s}, {-1, u"—"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatAge(addDays(reference, -c.daysAgo), reference), c.expected) << c.daysAgo;
    EXPECT_EQ(formatAge(u""_s, reference), u"—"_s);
    EXPECT_EQ(formatAge(u"2024-02-30"_s, reference), u"—"_s);
}
