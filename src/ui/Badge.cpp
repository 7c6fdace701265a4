/*
 * Draws two shapes of badge with a painter, a pill and a circle, for the widget itself and for
 * delegates. The pill's size comes from the measured text width, and the size hint, the paint
 * event and the static drawing all use that one measure, so layout and drawing agree. The circle
 * is drawn into a pixmap on first use and copied from the shared pixmap cache afterwards. The font
 * and the measured widths are kept in function statics without a lock, so calls belong on the GUI
 * thread.
 */
#include "ui/Badge.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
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
    // The size policy is fixed, so the layout must ask for the new size hint; a repaint alone
    // would leave the old width.
    updateGeometry();
    update();
}

void Badge::setTone(Tone tone)
{
    m_tone = tone;
    // The size depends on the text only, so a new tone needs just a repaint.
    update();
}

QSize Badge::sizeHint() const
{
    return pillSize(m_text);
}

QFont Badge::font()
{
    // Made once, like the theme's fonts: copies share its resolved data.
    static const QFont *const made = [] {
        // Never deleted, so it stays valid until the process ends. The caption font is read once:
        // a later change to it would not reach the pills.
        auto *f = new QFont(Theme::font(Theme::Text::Caption));
        f->setWeight(QFont::DemiBold);
        return f;
    }();
    return *made;
}

int Badge::textWidth(const QString &text)
{
    // Pills and buttons repeat a few texts on every row; measuring shapes
    // the text, so each width is kept (a bounded set: cleared when large).
    static QHash<QString, int> widths;
    if (const auto known = widths.constFind(text); known != widths.constEnd())
        return *known;
    // With 1024 widths kept, the next new text empties the table and becomes its only entry.
    if (widths.size() >= 1024)
        widths.clear();
    // A kept width stays right only because font() returns the same font at each call.
    const int width = QFontMetrics(font()).horizontalAdvance(text);
    widths.insert(text, width);
    return width;
}

QSize Badge::pillSize(const QString &text)
{
    // A text 40 pixels wide gives a pill of 60 by 22.
    return {textWidth(text) + 2 * PadX, Height};
}

QRect Badge::paint(QPainter *painter, QPoint topLeft, const QString &text, Tone tone)
{
    const QRect r(topLeft, pillSize(text));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Theme::toneFill(tone));
    // A radius of half the height (11 for 22) makes both ends half circles.
    painter->drawRoundedRect(QRectF(r), r.height() / 2.0, r.height() / 2.0);
    painter->setFont(font());
    painter->setPen(Theme::toneText(tone));
    painter->drawText(r, Qt::AlignCenter, text);
    painter->restore();
    return r;
}

void Badge::paintRound(QPainter *painter, const QRect &rect, const QString &text, Tone tone)
{
    // A colour emoji is a bitmap decoded and scaled at each drawing: the
    // badge is drawn once per text, tone, size and scale, then copied.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QString key = QStringLiteral("veldra-round-badge:%1:%2:%3x%4@%5")
                            .arg(text)
                            .arg(int(tone))
                            .arg(rect.width())
                            .arg(rect.height())
                            .arg(ratio);
    QPixmap drawn;
    if (!QPixmapCache::find(key, &drawn)) {
        // The pixmap is sized in device pixels: 34 by 34 at a ratio of 2 makes 68 by 68. Setting
        // the ratio on it lets the drawing keep logical coordinates.
        drawn = QPixmap(rect.size() * ratio);
        drawn.setDevicePixelRatio(ratio);
        // A new pixmap holds undefined pixels, and the corners outside the circle are never drawn.
        drawn.fill(Qt::transparent);
        QPainter on(&drawn);
        paintRoundNow(&on, QRect(QPoint(0, 0), rect.size()), text, tone);
        // The painter must let go of the pixmap before it is cached and copied.
        on.end();
        QPixmapCache::insert(key, drawn);
    }
    painter->drawPixmap(rect.topLeft(), drawn);
}

// Whatever this drawing comes to depend on must also enter the key in paintRound, or a pixmap made
// for other values would be shown.
void Badge::paintRoundNow(QPainter *painter, const QRect &rect, const QString &text, Tone tone)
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
    // At 34 pixels high, letters get 13 and emoji 20. At 17 the results would be 6 and 10, so the
    // minimums of 11 and 14 apply.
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
    // A widget given more height than the pill centres it: at 30 pixels high it starts at 4.
    paint(&p, QPoint(0, (height() - s.height()) / 2), m_text, m_tone);
}

} // namespace veldra
