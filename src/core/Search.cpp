/*
 * Lowers text for searching, either as whole strings joined by spaces or directly on UTF-8 bytes.
 * Both ways apply the same rules, so that a text matches however its haystack was made.
 */
#include "core/Search.h"

#include "core/Numbers.h"

namespace veldra {

QString frenchLower(const QString &text)
{
    return text.toLower();
}

QString searchHaystack(const QStringList &fields)
{
    return frenchLower(fields.join(u' '));
}

QString searchHaystack(const Record &record, const QStringList &keys)
{
    QStringList fields;
    fields.reserve(keys.size());
    for (const QString &key : keys)
        fields.append(valueText(record, key));
    return searchHaystack(fields);
}

void appendLowerUtf8(QByteArray &haystack, QByteArrayView utf8)
{
    const char *p = utf8.data();
    const char *const end = p + utf8.size();
    while (p < end) {
        // A run of ASCII characters, lowered in place once appended.
        const char *run = p;
        while (p < end && uchar(*p) < 0x80)
            ++p;
        if (p > run) {
            // Kept as an index, since append may move the buffer.
            const qsizetype from = haystack.size();
            haystack.append(run, p - run);
            for (char *c = haystack.data() + from, *last = haystack.data() + haystack.size(); c < last; ++c) {
                if (*c >= 'A' && *c <= 'Z')
                    *c = char(*c + ('a' - 'A'));
            }
        }
        // A run of other characters goes through the Unicode rules.
        run = p;
        // In UTF-8 every byte of a character outside ASCII is 0x80 or more, so a run holds whole
        // characters: "ÉLODIE" splits into "É" and "LODIE".
        while (p < end && uchar(*p) >= 0x80)
            ++p;
        if (p > run)
            haystack.append(frenchLower(QString::fromUtf8(run, p - run)).toUtf8());
    }
}

} // namespace veldra
