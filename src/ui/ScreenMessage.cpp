/*
 * Shows one message at a time in a frame with an icon, the text and a closing mark. showMessage()
 * replaces what is there, and a left click anywhere on the frame goes through dismiss(), which
 * tells listeners.
 */
#include "ui/ScreenMessage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace veldra {

ScreenMessage::ScreenMessage(QWidget *parent)
    : QFrame(parent)
    , m_icon(new QLabel(this))
    , m_text(Theme::label({}, Theme::Text::Body, this))
    , m_close(Theme::label(QStringLiteral("✕"), Theme::Text::Caption, this))
{
    setObjectName(QStringLiteral("screenMessage"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Cliquer pour fermer"));
    setAccessibleDescription(QStringLiteral("Cliquer pour fermer"));
    m_icon->setFixedWidth(20);
    m_icon->setAlignment(Qt::AlignCenter);
    QFont strong = Theme::font(Theme::Text::Strong);
    m_icon->setFont(strong);
    m_text->setFont(strong);
    m_text->setWordWrap(true);
    m_close->setWordWrap(false);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(10);
    layout->addWidget(m_icon, 0, Qt::AlignTop);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_close, 0, Qt::AlignTop);
    // An explicit hide keeps the box hidden when its parent is shown, until a message arrives.
    hide();
}

void ScreenMessage::showMessage(const QString &text, Tone tone)
{
    m_tone = tone;
    const bool bad = tone == Tone::Danger || tone == Tone::Warning;
    m_icon->setText(bad ? QStringLiteral("!") : QStringLiteral("✓"));
    m_text->setText(text);
    setAccessibleName(text);
    setStyleSheet(Theme::toneFrameStyle(objectName(), tone));
    // An empty text hides the box without emitting dismissed().
    if (text.isEmpty())
        hide();
    else
        show();
}

QString ScreenMessage::text() const
{
    return m_text->text();
}

void ScreenMessage::dismiss()
{
    // A box already hidden emits nothing, so each message is dismissed at most once. The text is
    // cleared before the signal, so listeners read an empty text().
    if (isHidden())
        return;
    m_text->clear();
    hide();
    emit dismissed();
}

void ScreenMessage::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        dismiss();
    QFrame::mousePressEvent(event);
}

} // namespace veldra
