/*
 * Wraps one word-wrapping label in a tinted frame; the label itself holds the text, so no second
 * copy has to be kept in step.
 */
#include "ui/Banner.h"

#include <QHBoxLayout>
#include <QLabel>

namespace veldra {

Banner::Banner(Tone tone, QWidget *parent)
    : QFrame(parent)
    , m_text(Theme::label({}, Theme::Text::Body, this))
{
    setObjectName(QStringLiteral("banner"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setFont(Theme::font(Theme::Text::Strong));
    // The style receives the object name, so the name must be set first.
    setStyleSheet(Theme::toneFrameStyle(objectName(), tone));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->addWidget(m_text, 1);
}

void Banner::setText(const QString &text)
{
    m_text->setText(text);
    setAccessibleName(text);
}

QString Banner::text() const
{
    return m_text->text();
}

} // namespace veldra
