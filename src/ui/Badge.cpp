#include "ui/Badge.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace veldra {

static constexpr int PadX = 10;

Badge::Badge(const QString &text, Tone tone, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_tone(tone)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void Badge::setText(const QString &text)
{
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void Badge::setTone(Tone tone)
{
    m_tone = tone;
    update();
}

QSize Badge::sizeHint() const
{
    return pillSize(m_text);
}

QFont Badge::font()
{
    QFont f = Theme::font(Theme::Text::Caption);
    f.setWeight(QFont::DemiBold);
    return f;
}

QSize Badge::pillSize(const QString &text)
{
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(text) + 2 * PadX, Height};
}

QRect Badge::paint(QPainter *painter, QPoint topLeft, const QString &text, Tone tone)
{
    const QRect r(topLeft, pillSize(text));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Theme::toneFill(tone));
    painter->drawRoundedRect(QRectF(r), r.height() / 2.0, r.height() / 2.0);
    painter->setFont(font());
    painter->setPen(Theme::toneText(tone));
    painter->drawText(r, Qt::AlignCenter, text);
    painter->restore();
    return r;
}

void Badge::paintRound(QPainter *painter, const QRect &rect, const QString &text, Tone tone)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Theme::toneFill(tone));
    painter->drawEllipse(QRectF(rect));
    QFont f = Theme::font(Theme::Text::Caption);
    f.setWeight(QFont::Bold);
    // Emoji read better a little larger than initials.
    const bool letters = !text.isEmpty() && text.at(0).isLetterOrNumber();
    f.setPixelSize(letters ? qMax(11, rect.height() * 13 / 34) : qMax(14, rect.height() * 20 / 34));
    painter->setFont(f);
    painter->setPen(Theme::toneText(tone));
    painter->drawText(rect, Qt::AlignCenter, text);
    painter->restore();
}

void Badge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QSize s = pillSize(m_text);
    paint(&p, QPoint(0, (height() - s.height()) / 2), m_text, m_tone);
}

} // namespace veldra
