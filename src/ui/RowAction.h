#pragma once

#include "core/Record.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <functional>

namespace veldra {

// A button of the last column of a register table, painted for every row.
// The label and the enabled state may depend on the record; a click on an
// enabled button makes the table emit actionTriggered(id, record id).
//
//   RowAction(u"edit"_s, u"Modifier"_s)
//   RowAction(u"delete"_s, u"Supprimer"_s, RowAction::Danger).enabledWhen(isNotProtected)
//   RowAction(u"done"_s, u"Réalisée"_s).shownWhen(isPlanned)
//   RowAction(u"exit"_s, u"Sortie"_s)
//       .labelledBy([](const Record &r) { return present(r) ? u"Sortie"_s : u"Réintégrer"_s; },
//                   {u"Réintégrer"_s})
struct RowAction
{
    enum Style { Normal, Danger, Primary };

    RowAction(const QString &id, const QString &label, Style style = Normal)
        : id(id)
        , label(label)
        , style(style)
    { }

    RowAction labelledBy(std::function<QString(const Record &)> fn, const QStringList &otherLabels = {}) const
    {
        RowAction a = *this;
        a.labelFor = std::move(fn);
        a.otherLabels = otherLabels;
        return a;
    }
    RowAction enabledWhen(std::function<bool(const Record &)> fn) const
    {
        RowAction a = *this;
        a.enabledFor = std::move(fn);
        return a;
    }
    // Left out of the rows for which fn is false ("Réalisée" on planned care only).
    RowAction shownWhen(std::function<bool(const Record &)> fn) const
    {
        RowAction a = *this;
        a.shownFor = std::move(fn);
        return a;
    }

    // The tooltip of the button ("Créer un lot de stock traçable").
    RowAction withHint(const QString &text) const
    {
        RowAction a = *this;
        a.hint = text;
        return a;
    }

    QString id;
    QString label; // default label, also used to size the column
    QString hint; // tooltip, none when empty
    Style style = Normal;
    std::function<QString(const Record &)> labelFor; // per-row label (optional)
    std::function<bool(const Record &)> enabledFor; // per-row enabled state (optional)
    std::function<bool(const Record &)> shownFor; // per-row presence (optional)
    QStringList otherLabels; // every other label labelFor can give, to size the column
};

} // namespace veldra
