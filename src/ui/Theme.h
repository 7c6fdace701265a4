#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QApplication;
class QLabel;
class QPushButton;
class QWidget;

namespace veldra {

// Colour tone of badges, pills and messages.
enum class Tone { Success, Neutral, Warning, Danger, Info };

// The look of the whole application: colours, spacing, type scale and the
// application style sheet. Widgets pick their variant through dynamic
// properties ("variant" on buttons, "role" on labels, "surface" on frames),
// so a screen never writes a style sheet of its own.
//
//   Theme::apply(app);                                   // once, in main()
//   auto *b = new QPushButton(u"Enregistrer"_s);
//   Theme::setVariant(b, Theme::Button::Primary);
//   auto *k = Theme::label(u"REGISTRE MÉTIER"_s, Theme::Text::Kicker);
class Theme
{
public:
    enum class Color {
        Primary, // #176b3a, the window theme
        PrimaryDark, // #0d6538
        PrimarySoft, // light green fill (selected rows, avatars)
        Text, // #17231c
        MutedText, // #66736a
        Border, // #dce7df
        Background, // #f3f6f4, window background
        SurfaceAlt, // #f5faf6, tiles, hovered rows
        Card, // white
        Accent, // #f3a326
        Warning, // #c46a00
        Danger, // #b3261e
        Info, // blue
    };
    static QColor color(Color c);
    // Foreground and fill of a pill of the given tone.
    static QColor toneText(Tone t);
    static QColor toneFill(Tone t);
    // The style sheet of a tinted frame of that tone and of its labels
    // (screen messages, banners), for the frame of the given object name.
    static QString toneFrameStyle(const QString &objectName, Tone t);

    // 8 px grid.
    static constexpr int Unit = 8;
    static constexpr int RadiusSmall = 8;
    static constexpr int Radius = 10;
    static constexpr int RadiusLarge = 12;
    static constexpr int RowHeight = 56; // register rows: two lines fit

    // Type scale, pixel sizes.
    enum class Text {
        Kicker, // 11 px, bold, upper-case, letter-spaced, green
        Title, // 24 px bold page title
        DialogTitle, // 20 px bold
        SectionTitle, // 16 px bold
        Body, // 13 px
        Muted, // 13 px muted
        Caption, // 12 px muted
        Value, // 26 px bold indicator value
        Strong, // 13 px bold
    };
    static QFont font(Text role);
    // A label styled for the role (word-wrapped for Body/Muted/Caption).
    static QLabel *label(const QString &text, Text role, QWidget *parent = nullptr);
    static void setRole(QLabel *label, Text role);

    enum class Button {
        Primary, // filled green, main action
        Secondary, // white with border
        Ghost, // text only
        Danger, // filled red, destructive confirmation
        Small, // compact row action
    };
    static void setVariant(QPushButton *button, Button variant);
    static QPushButton *button(const QString &text, Button variant, QWidget *parent = nullptr);

    // Font families in order of preference (Windows first).
    static QStringList fontFamilies();
    static QString styleSheet();
    // Sets the application font, palette and style sheet.
    static void apply(QApplication &app);
    // Re-applies the style sheet rules after a dynamic property changed.
    static void repolish(QWidget *widget);
};

} // namespace veldra
