/*
 * Turns herd and animal records into the short texts the screens show, without keeping any state
 * between calls.
 */
#include "register/HerdDisplay.h"

#include "core/Dates.h"
#include "core/Livestock.h"
#include "core/Numbers.h"

using namespace Qt::StringLiterals;

namespace veldra::HerdDisplay {

QString speciesBadge(const QString &species)
{
    static const QHash<QString, QString> badges = {
        {u"Volaille"_s, u"🐔"_s}, {u"Ovin"_s, u"🐑"_s},  {u"Caprin"_s, u"🐐"_s},
        {u"Camelin"_s, u"🐪"_s},  {u"Équin"_s, u"🐴"_s}, {u"Asin"_s, u"🐴"_s},
    };
    // The match is exact, so "Bovin", an empty species and a differently spelled "volaille" all
    // get the 🐄.
    return badges.value(species, u"🐄"_s);
}

QString typeAndSpecies(const Record &herd)
{
    return valueText(herd, "type"_L1) + u" · "_s + valueText(herd, "espece"_L1);
}

QString headcount(int present)
{
    return u"%1 tête(s)"_s.arg(formatNumber(present, 0));
}

// The second number is labelled M whatever it holds; the caller decides which animals count among
// `others`.
QString sexSplit(int females, int others)
{
    return u"%1 F · %2 M"_s.arg(formatNumber(females, 0), formatNumber(others, 0));
}

QString orDash(const QString &text)
{
    return text.isEmpty() ? u"—"_s : text;
}

QString codeAndName(const Record &record)
{
    return valueText(record, "code"_L1) + u" · "_s + valueText(record, "nom"_L1);
}

QString assignmentLine(const Record &animal, const QHash<QString, QString> &herdCodes, const QString &today)
{
    const QString herdId = valueText(animal, "troupeauId"_L1);
    // An id missing from `herdCodes` reads the same as no herd, so the line never shows a raw id.
    const QString current
        = herdId.isEmpty() ? u"sans troupeau"_s : herdCodes.value(herdId, u"sans troupeau"_s);
    return animalLabel(animal) + u" · "_s + valueText(animal, "sexe"_L1) + u" · "_s
        + formatAge(valueText(animal, "dateNaissance"_L1), today) + u" · actuellement : "_s + current;
}

} // namespace veldra::HerdDisplay
