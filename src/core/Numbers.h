#pragma once

#include "core/Record.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace veldra {

// Reading stored and typed values as numbers. Stored records may hold a number
// as a JSON number or as the text a form produced, so every reader goes through
// these rules:
//  - a JSON number: itself;
//  - a text: surrounding white space ignored; an empty text reads 0; otherwise
//    a plain decimal number (optional sign, digits with an optional point,
//    optional exponent: "12", "-3.5", ".5", "1e3"); anything else (a comma,
//    hexadecimal, "Infinity", a number too large for a double) is unreadable;
//  - true and false: 1 and 0; null: 0;
//  - an absent value, an array or an object: unreadable.
// Only finite numbers are ever returned.
std::optional<double> readNumber(const QJsonValue &value);
// The text without the blanks allowed around a number: white space and the
// byte-order mark.
QStringView trimmedNumberText(QStringView text);
std::optional<double> readNumber(const QString &text);
// The same for a member of a record, read in place.
std::optional<double> readNumber(const Record &record, const RecordKey &key);

// The number, with unreadable values counting 0.
double numberOr0(const QJsonValue &value);
double numberOr0(const Record &record, const RecordKey &key);

// Nearest whole number, halves going towards positive infinity (2.5 → 3,
// -2.5 → -2), exact for every double.
double roundHalfUp(double value);

// The shortest text that reads back as the same double, written as JavaScript
// writes numbers ("12", "0.5", "1e+21", "-3.25"). Used where a stored number is
// shown or searched as text.
QString numberText(double value);

// Text form of a stored value: a text as it is, a number by numberText,
// true/false as "true"/"false"; null, absent, arrays and objects give "".
QString valueText(const QJsonValue &value);
QString valueText(const Record &record, const RecordKey &key);

// French display of a number: groups of three digits separated by a narrow
// no-break space (U+202F), decimal comma, no forced decimals and at most
// maxDecimals of them, rounded half away from zero on the number's shortest
// decimal form (so 1.005 gives "1,01"). Negative numbers start with "-"; a
// value rounding to zero is "0", never "-0". A value that is not a finite
// number shows as "—".
QString formatNumber(double value, int maxDecimals = 2);
// The same rounding and display for a number given as its decimal digits:
// the whole part (no sign, may be empty for 0) and the fraction.
QString formatDecimalDigits(bool negative, QByteArrayView integerDigits, QByteArrayView fractionDigits,
                            int maxDecimals = 2);
// Same for a stored value: absent, null or empty text counts 0; an unreadable
// value shows as "—".
QString formatNumber(const QJsonValue &value, int maxDecimals = 2);
QString formatNumber(const Record &record, const RecordKey &key, int maxDecimals = 2);

} // namespace veldra
