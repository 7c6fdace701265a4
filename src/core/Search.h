#pragma once

#include "core/Record.h"

#include <QString>
#include <QStringList>

namespace veldra {

// Lower case by the Unicode rules, which are the French ones ("ÉLODIE" →
// "élodie", "Œ" → "œ").
QString frenchLower(const QString &text);

// The text a register search looks into: the searchable fields joined by
// single spaces, lower-cased. Screens build it once per row when they load
// their data and match it on every keystroke with a SearchQuery.
QString searchHaystack(const QStringList &fields);
// Same from fields of a record, read by valueText (missing fields count as "").
QString searchHaystack(const Record &record, const QStringList &keys);

// Appends a text given in UTF-8, lower-cased as frenchLower does, in UTF-8:
// haystacks of large registers are made this way, without a text object per
// field (SearchQuery::matchesUtf8 looks into them).
void appendLowerUtf8(QByteArray &haystack, QByteArrayView utf8);

} // namespace veldra
