#include "ui/Theme.h"

#include "ui/ThemeStyle.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStyle>

#include <array>

// Resources of a static library must be registered by name, outside any namespace.
static void initKitResources()
{
    Q_INIT_RESOURCE(veldra_ui);
}

namespace veldra {

QColor Theme::color(Color c)
{
    switch (c) {
    case Color::Primary:
        return QColor(0x17, 0x6b, 0x3a);
    case Color::PrimaryDark:
        return QColor(0x0d, 0x65, 0x38);
    case Color::PrimarySoft:
        return QColor(0xe6, 0xf2, 0xea);
    case Color::Text:
        return QColor(0x17, 0x23, 0x1c);
    case Color::MutedText:
        return QColor(0x66, 0x73, 0x6a);
    case Color::Border:
        return QColor(0xdc, 0xe7, 0xdf);
    case Color::Background:
        return QColor(0xf3, 0xf6, 0xf4);
    case Color::SurfaceAlt:
        return QColor(0xf5, 0xfa, 0xf6);
    case Color::Card:
        return QColor(0xff, 0xff, 0xff);
    case Color::Accent:
        return QColor(0xf3, 0xa3, 0x26);
    case Color::Warning:
        return QColor(0xc4, 0x6a, 0x00);
    case Color::Danger:
        return QColor(0xb3, 0x26, 0x1e);
    case Color::Info:
        return QColor(0x1f, 0x5f, 0xa8);
    }
    return {};
}

QColor Theme::toneText(Tone t)
{
    switch (t) {
    case Tone::Success:
        return color(Color::PrimaryDark);
    case Tone::Neutral:
        return QColor(0x55, 0x61, 0x59);
    case Tone::Warning:
        return QColor(0xa0, 0x56, 0x00);
    case Tone::Danger:
        return color(Color::Danger);
    case Tone::Info:
        return color(Color::Info);
    }
    return {};
}

QColor Theme::toneFill(Tone t)
{
    switch (t) {
    case Tone::Success:
        return QColor(0xdf, 0xf1, 0xe5);
    case Tone::Neutral:
        return QColor(0xec, 0xef, 0xed);
    case Tone::Warning:
        return QColor(0xfd, 0xf0, 0xdc);
    case Tone::Danger:
        return QColor(0xfb, 0xe4, 0xe2);
    case Tone::Info:
        return QColor(0xe3, 0xee, 0xfa);
    }
    return {};
}

QString Theme::toneFrameStyle(const QString &objectName, Tone t)
{
    const QColor fg = toneText(t);
    return QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 10px; }"
                          "QLabel { color: %4; background: transparent; }")
        .arg(objectName, toneFill(t).name(), fg.lighter(170).name(), fg.name());
}

QStringList Theme::fontFamilies()
{
    return {QStringLiteral("Segoe UI"), QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans"),
            QStringLiteral("Segoe UI Emoji"), QStringLiteral("Noto Color Emoji")};
}

namespace {

QFont makeFont(Theme::Text role)
{
    using Text = Theme::Text;
    QFont f;
    f.setFamilies(Theme::fontFamilies());
    switch (role) {
    case Text::Kicker:
        f.setPixelSize(11);
        f.setWeight(QFont::Bold);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
        f.setCapitalization(QFont::AllUppercase);
        break;
    case Text::Title:
        f.setPixelSize(24);
        f.setWeight(QFont::Bold);
        break;
    case Text::DialogTitle:
        f.setPixelSize(20);
        f.setWeight(QFont::Bold);
        break;
    case Text::SectionTitle:
        f.setPixelSize(16);
        f.setWeight(QFont::Bold);
        break;
    case Text::Body:
    case Text::Muted:
        f.setPixelSize(13);
        break;
    case Text::Caption:
        f.setPixelSize(12);
        break;
    case Text::Value:
        f.setPixelSize(26);
        f.setWeight(QFont::Bold);
        break;
    case Text::Strong:
        f.setPixelSize(13);
        f.setWeight(QFont::Bold);
        break;
    }
    return f;
}

} // namespace

QFont Theme::font(Text role)
{
    // Made once per role: copies share the font's resolved data, so text
    // measured or drawn with them does not look the font up again (a table
    // measures and draws thousands of texts). Never deleted: the fonts must
    // outlive every widget.
    static std::array<QFont *, 16> made{};
    Q_ASSERT(int(role) >= 0 && std::size_t(role) < made.size());
    QFont *&f = made[std::size_t(role)];
    if (!f)
        f = new QFont(makeFont(role));
    return *f;
}

static const char *roleName(Theme::Text role)
{
    switch (role) {
    case Theme::Text::Kicker:
        return "kicker";
    case Theme::Text::Title:
    case Theme::Text::DialogTitle:
    case Theme::Text::SectionTitle:
        return "title";
    case Theme::Text::Body:
        return "body";
    case Theme::Text::Muted:
        return "muted";
    case Theme::Text::Caption:
        return "caption";
    case Theme::Text::Value:
        return "value";
    case Theme::Text::Strong:
        return "strong";
    }
    return "body";
}

void Theme::setRole(QLabel *label, Text role)
{
    label->setFont(font(role));
    label->setProperty("role", QString::fromLatin1(roleName(role)));
    const bool wraps = role == Text::Body || role == Text::Muted || role == Text::Caption;
    label->setWordWrap(wraps);
    label->setTextFormat(Qt::PlainText);
    repolish(label);
}

QLabel *Theme::label(const QString &text, Text role, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    setRole(l, role);
    return l;
}

void Theme::setVariant(QPushButton *button, Button variant)
{
    const char *name = "secondary";
    switch (variant) {
    case Button::Primary:
        name = "primary";
        break;
    case Button::Secondary:
        name = "secondary";
        break;
    case Button::Ghost:
        name = "ghost";
        break;
    case Button::Danger:
        name = "danger";
        break;
    case Button::Small:
        name = "small";
        break;
    }
    button->setProperty("variant", QString::fromLatin1(name));
    button->setCursor(Qt::PointingHandCursor);
    repolish(button);
}

QPushButton *Theme::button(const QString &text, Button variant, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setAccessibleName(text);
    setVariant(b, variant);
    return b;
}

void Theme::repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

void Theme::apply(QApplication &app)
{
    initKitResources();
    app.setStyle(new ThemeStyle);
    QFont base = font(Text::Body);
    app.setFont(base);
    QPalette pal = app.palette();
    pal.setColor(QPalette::Window, color(Color::Background));
    pal.setColor(QPalette::WindowText, color(Color::Text));
    pal.setColor(QPalette::Base, color(Color::Card));
    pal.setColor(QPalette::AlternateBase, color(Color::SurfaceAlt));
    pal.setColor(QPalette::Text, color(Color::Text));
    pal.setColor(QPalette::ButtonText, color(Color::Text));
    pal.setColor(QPalette::PlaceholderText, QColor(0x8a, 0x96, 0x8e));
    pal.setColor(QPalette::Highlight, color(Color::PrimarySoft));
    pal.setColor(QPalette::HighlightedText, color(Color::Text));
    pal.setColor(QPalette::ToolTipBase, color(Color::Text));
    pal.setColor(QPalette::ToolTipText, color(Color::Card));
    app.setPalette(pal);
    app.setStyleSheet(styleSheet());
}

} // namespace veldra
