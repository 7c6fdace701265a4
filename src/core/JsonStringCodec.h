#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace veldra {

// JSON strings written exactly as ECMAScript's JSON.stringify writes them, in
// UTF-8: quotes around; '"' and '\' escaped; backspace, tab, line feed, form
// feed and carriage return as \b \t \n \f \r; other characters below U+0020
// and unpaired surrogates as \u with four lower-case hexadecimal digits; every
// other character as itself ('/' and non-ASCII included).
//
// "Raw" strings are the bytes between the quotes of a string that
// JsonScanner has checked, escapes as written in the file.
namespace JsonStringCodec {

// Appends the JSON.stringify form of a text.
void append(QByteArray &out, QStringView text);
// The same for a text already in UTF-8 (it cannot hold unpaired surrogates).
void appendUtf8(QByteArray &out, QByteArrayView utf8);

// Whether the text holds a surrogate without its partner.
bool hasUnpairedSurrogate(QStringView text);

// Whether a raw string is already written as JSON.stringify would write its
// value: only the escapes \" \\ \b \t \n \f \r appear in it.
bool isStringifiedForm(QByteArrayView raw);

// The value of a raw string.
QString decode(QByteArrayView raw);
// The value of a raw string in UTF-8, unpaired surrogates replaced by U+FFFD.
// `lossless` tells whether there were none.
QByteArray decodeUtf8(QByteArrayView raw, bool *lossless = nullptr);
// The same into a buffer that keeps its memory from one call to the next.
void decodeUtf8(QByteArrayView raw, QByteArray &out, bool *lossless = nullptr);

// Appends the JSON.stringify form of the value of a raw string.
void appendStringified(QByteArray &out, QByteArrayView raw);

} // namespace JsonStringCodec

} // namespace veldra
