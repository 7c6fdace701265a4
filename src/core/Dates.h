#pragma once

#include <QDate>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace veldra {

// Calendar dates are stored as YYYY-MM-DD texts in local time. Day counts
// follow the calendar, as if taken between noons in local time, so a clock
// change never moves a date by one day.

// Four ASCII digits, hyphen, two digits, hyphen, two digits; nothing else.
bool isIsoDateShape(const QString &text);
// The shape above and a real calendar date (years 0001 to 9999).
bool isIsoDate(const QString &text);
// The date, or an invalid QDate when the text is not a real YYYY-MM-DD date.
QDate parseIsoDate(const QString &text);
// The day a text of the YYYY-MM-DD shape names, rolled over as a calendar
// does when that day does not exist (2024-02-30 is 2024-03-01, month 13 is
// January of the next year, day 00 the last day of the month before);
// invalid when the shape is wrong or the year is 0000.
QDate rolledIsoDate(const QString &text);
// YYYY-MM-DD text of a date; "" for an invalid date or a year outside 1 to 9999.
QString toIsoDate(const QDate &date);

// The date n days later (earlier when n is negative), n rounded to the nearest
// whole number with halves going up (0.5 adds one day, -0.5 adds none).
// "" when the date does not have the YYYY-MM-DD shape, n is not finite, or
// the result falls outside the years 0001 to 9999; a date of that shape the
// calendar lacks is rolled over first (rolledIsoDate).
QString addDays(const QString &date, double n);
// Same on a date; an invalid QDate where the text form gives "".
QDate addDays(const QDate &date, double n);

// Whole days from one date to the other, positive when `to` is later; no value
// when either text is not a real YYYY-MM-DD date.
std::optional<int> daysBetween(const QString &from, const QString &to);

// A YYYY-MM-DD text shown as DD/MM/YYYY; any other non-empty text unchanged;
// an empty text gives "—".
QString formatDate(const QString &date);
// Same for a stored value; absent, null and non-text values give "—".
QString formatDate(const QJsonValue &date);

// Age at the reference date: "45 j" below 60 days, "18 mois" below 24 months
// (of 30.44 days), then "3 ans 4 mois" or "2 ans"; "—" when a date is missing
// or invalid or the birth is after the reference.
QString formatAge(const QString &birth, const QString &reference);

} // namespace veldra
