#pragma once

#include "ui/Theme.h"

#include <QWidget>

class QPainter;

namespace veldra {

// A coloured status pill ("Actif", "Présent", "Recette"...). Usable as a
// widget, and its static helpers draw the same pill inside a delegate.
//
//   auto *b = new Badge(u"Actif"_s, Tone::Success);
//   Badge::paint(painter, QPoint(x, y), u"Vendu"_s, Tone::Neutral);
class Badge : public QWidget
{
    Q_OBJECT
public:
    explicit Badge(const QString &text = {}, Tone tone = Tone::Neutral, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setTone(Tone tone);
    Tone tone() const { return m_tone; }

    QSize sizeHint() const override;

    // Caption text in semi-bold: pills, and the buttons of table rows.
    static QFont font();
    // Width of a text in that font.
    static int textWidth(const QString &text);
    static constexpr int Height = 22;
    // Size of the pill for a text.
    static QSize pillSize(const QString &text);
    // Draws the pill with its top-left corner at topLeft; returns its rectangle.
    static QRect paint(QPainter *painter, QPoint topLeft, const QString &text, Tone tone);
    // Round badge (initials or an emoji) of the given diameter centred in rect.
    static void paintRound(QPainter *painter, const QRect &rect, const QString &text, Tone tone);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Draws the round badge itself (paintRound copies it from a cache).
    static void paintRoundNow(QPainter *painter, const QRect &rect, const QString &text, Tone tone);

    QString m_text;
    Tone m_tone;
};

} // namespace veldra
