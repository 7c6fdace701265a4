#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace veldra {

// One entry of a drop-down field: the text shown and the value stored
// ("Inconnue / extérieure" → "").
struct FieldChoice
{
    QString label;
    QString value;

    // Entries whose value is their own text.
    static QList<FieldChoice> fromTexts(const QStringList &texts)
    {
        QList<FieldChoice> choices;
        choices.reserve(texts.size());
        for (const QString &t : texts)
            choices.append({t, t});
        return choices;
    }
};

} // namespace veldra
