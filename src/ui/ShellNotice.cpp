#include "ui/ShellNotice.h"

#include "ui/Theme.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>

namespace veldra {

static constexpr int ShortDelay = 2600;
static constexpr int LongDelay = 4500;
static constexpr int LongText = 70;
static constexpr int Margin = 24;

ShellNotice::ShellNotice(QWidget *host)
    : QFrame(host->window())
    , m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("shellNotice"));
    setAccessibleName(QStringLiteral("Notification"));
    setStyleSheet(QStringLiteral("QFrame#shellNotice { background: #17231c; border-radius: 10px; }"
                                 "QLabel { color: #ffffff; background: transparent; }"));
    QFont f = Theme::font(Theme::Text::Body);
    f.setWeight(QFont::DemiBold);
    m_label->setFont(f);
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::PlainText);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 12, 18, 12);
    layout->addWidget(m_label);

    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 6);
    shadow->setColor(QColor(0, 0, 0, 60));
    setGraphicsEffect(shadow);

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ShellNotice::dismiss);
    parentWidget()->installEventFilter(this);
    hide();
}

int ShellNotice::durationFor(const QString &text)
{
    return text.size() > LongText ? LongDelay : ShortDelay;
}

void ShellNotice::showNotice(const QString &text)
{
    m_message = text;
    m_duration = durationFor(text);
    m_label->setText(QStringLiteral("✓ ") + text);
    setAccessibleDescription(text);
    place();
    show();
    raise();
    m_timer.start(m_duration);
}

void ShellNotice::dismiss()
{
    m_timer.stop();
    m_message.clear();
    m_duration = 0;
    hide();
}

void ShellNotice::place()
{
    const QWidget *host = parentWidget();
    const QMargins margins = layout()->contentsMargins();
    const int chrome = margins.left() + margins.right();
    const int maxWidth = qMin(520, host->width() - 2 * Margin);
    // One line when it fits; longer texts wrap at the maximum width.
    const int textWidth = m_label->fontMetrics().horizontalAdvance(m_label->text()) + 2;
    m_label->setFixedWidth(qMax(40, qMin(textWidth, maxWidth - chrome)));
    const int height = m_label->heightForWidth(m_label->width()) + margins.top() + margins.bottom();
    resize(m_label->width() + chrome, height);
    move(host->width() - width() - Margin, host->height() - height - Margin);
}

bool ShellNotice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    return QFrame::eventFilter(watched, event);
}

} // namespace veldra
