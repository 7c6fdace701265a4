#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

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

// Entries of a long drop-down (the animals of a large register) read row by
// row when they are shown, rather than all made when the field is filled:
// `label(i)` and `value(i)` for i from 0 to count - 1.
//
//   ChoiceRows rows{females.size(), [&](qsizetype i) { return animalLabel(animals.at(females[i])); },
//                   [&](qsizetype i) { return animals.at(females[i]).text(u"id"); }};
//   form->setChoices(u"femelleId"_s, {{u"Choisir une femelle"_s, QString()}}, rows);
struct ChoiceRows
{
    qsizetype count = 0;
    std::function<QString(qsizetype)> label;
    std::function<QString(qsizetype)> value;
};

} // namespace veldra
