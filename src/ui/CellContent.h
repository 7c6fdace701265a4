#pragma once

#include "ui/Theme.h"

#include <QMetaType>
#include <QString>

namespace veldra {

// What one register cell shows. Built by the column functions of a screen and
// painted by CellDelegate; lines are drawn top to bottom:
//   [leading round badge]  primary line (or pill)
//                          secondary line (small, muted)
//                          extra line (small, coloured)
//
//   CellContent::strong(r[u"code"].toString())
//   CellContent::lines(u"Awa Diallo"_s, u"Femme"_s, true).withLeading(u"AD"_s)
//   CellContent::badge(u"Présent"_s, Tone::Success).withExtra(u"Attente → 12/05/2025"_s, Tone::Warning)
//   CellContent::text(u"-167 g/j"_s).withTone(Tone::Danger)
struct CellContent
{
    QString primary;
    QString secondary;
    QString extra;
    QString leading; // initials or an emoji, drawn in a round badge
    Tone leadingTone = Tone::Success;
    Tone extraTone = Tone::Warning;
    Tone pillTone = Tone::Neutral;
    bool bold = false;
    bool pill = false; // primary drawn as a status pill
    bool toned = false; // primary text drawn in the colour of primaryTone
    Tone primaryTone = Tone::Neutral;

    static CellContent text(const QString &text)
    {
        CellContent c;
        c.primary = text;
        return c;
    }
    static CellContent strong(const QString &text)
    {
        CellContent c;
        c.primary = text;
        c.bold = true;
        return c;
    }
    static CellContent lines(const QString &primary, const QString &secondary, bool boldPrimary = false)
    {
        CellContent c;
        c.primary = primary;
        c.secondary = secondary;
        c.bold = boldPrimary;
        return c;
    }
    static CellContent badge(const QString &text, Tone tone)
    {
        CellContent c;
        c.primary = text;
        c.pillTone = tone;
        c.pill = true;
        return c;
    }

    CellContent withLeading(const QString &badgeText, Tone tone = Tone::Success) const
    {
        CellContent c = *this;
        c.leading = badgeText;
        c.leadingTone = tone;
        return c;
    }
    // The primary text in the colour of a tone (a negative figure in red).
    CellContent withTone(Tone tone) const
    {
        CellContent c = *this;
        c.toned = true;
        c.primaryTone = tone;
        return c;
    }
    CellContent withSecondary(const QString &line) const
    {
        CellContent c = *this;
        c.secondary = line;
        return c;
    }
    CellContent withExtra(const QString &line, Tone tone = Tone::Warning) const
    {
        CellContent c = *this;
        c.extra = line;
        c.extraTone = tone;
        return c;
    }

    // The visible lines joined by line breaks (display role, accessibility).
    QString plainText() const
    {
        QString s = primary;
        for (const QString *l : {&secondary, &extra})
            if (!l->isEmpty())
                s += QLatin1Char('\n') + *l;
        return s;
    }
};

} // namespace veldra

Q_DECLARE_METATYPE(veldra::CellContent)
