/*
 * Covers its window with an animated loading picture and removes itself when two conditions hold:
 * startupLaunched() has been called and MinimumMs has passed. A timer advances m_phase and asks
 * for a repaint, and paintEvent() draws the bar from that phase. The overlay ends by deleting
 * itself, so it must be created with new, and callers must not keep using it after finished().
 */
#include "app/SplashOverlay.h"

#include "app/Logo.h"
#include "ui/Theme.h"

#include <QEvent>
#include <QPainter>
#include <QTimer>

namespace veldra {

SplashOverlay::SplashOverlay(QWidget *window)
    : QWidget(window)
    , m_animation(new QTimer(this))
{
    setObjectName(QStringLiteral("splash"));
    setAccessibleName(QStringLiteral("Chargement de VELDRA Élevage Pro"));
    // Promises Qt that each paint covers the whole widget, so no background is erased first; the
    // gradient fill in paintEvent() keeps that promise.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // As a plain child, the overlay does not follow its window's size by itself; eventFilter()
    // copies each resize.
    window->installEventFilter(this);
    setGeometry(window->rect());
    m_animation->setInterval(16);
    connect(m_animation, &QTimer::timeout, this, [this] {
        // A step of 0.012 every 16 ms makes a full sweep in about 84 ticks, or 1.3 seconds.
        m_phase = std::fmod(m_phase + 0.012, 1.0);
        update();
    });
    m_animation->start();
    m_shown.start();
    raise();
    show();
}

void SplashOverlay::startupLaunched()
{
    m_launched = true;
    // Launched after 300 ms, the splash waits another 600; after 1200 ms the rest is negative and
    // it leaves at once.
    const qint64 left = MinimumMs - m_shown.elapsed();
    if (left > 0)
        QTimer::singleShot(int(left), this, &SplashOverlay::tryFinish);
    else
        tryFinish();
}

void SplashOverlay::tryFinish()
{
    if (!m_launched || m_shown.elapsed() < MinimumMs)
        return;
    m_animation->stop();
    hide();
    Q_EMIT finished();
    // Deletion waits for the event loop, so the slots of finished() still run with a live object.
    deleteLater();
}

bool SplashOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void SplashOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0, QColor(0x0f, 0x4a, 0x2a));
    background.setColorAt(1, QColor(0x0a, 0x33, 0x1d));
    p.fillRect(rect(), background);

    const int logoSize = 112;
    const QPointF centre(width() / 2.0, height() / 2.0);
    // All positions hang from the logo: its bottom lies 8 pixels above the centre, so the title
    // starts 12 below it and the bar 96 below.
    const QRectF logoRect(centre.x() - logoSize / 2.0, centre.y() - 120, logoSize, logoSize);
    p.drawPixmap(logoRect.topLeft(), veldraLogo(logoSize, devicePixelRatioF()));

    QFont title = Theme::font(Theme::Text::Title);
    title.setPixelSize(30);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, logoRect.bottom() + 20, width(), 40), Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("VELDRA Élevage Pro"));
    QFont caption = Theme::font(Theme::Text::Body);
    caption.setPixelSize(14);
    p.setFont(caption);
    p.setPen(QColor(255, 255, 255, 190));
    p.drawText(QRectF(0, logoRect.bottom() + 62, width(), 24), Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("Chargement de la version commerciale…"));

    // Thin loading bar with a moving segment.
    const QRectF track(centre.x() - 120, logoRect.bottom() + 104, 240, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 50));
    p.drawRoundedRect(track, 2, 2);
    const qreal segment = track.width() * 0.35;
    // The segment is 84 wide on a track of 240. Phase 0 puts it just outside the left end, 0.5 at
    // left + 78, and near 1 it leaves on the right; intersected() cuts off what lies outside the
    // track.
    const qreal x = track.left() - segment + (track.width() + segment) * m_phase;
    const QRectF moving = QRectF(x, track.top(), segment, track.height()).intersected(track);
    p.setBrush(QColor(0xf3, 0xa3, 0x26));
    p.drawRoundedRect(moving, 2, 2);

    if (!m_painted) {
        // Set before the signal, so that a repaint caused by a slot cannot emit it twice.
        m_painted = true;
        Q_EMIT firstPainted();
    }
}

} // namespace veldra
