#include "ui/IndicatorCard.h"

#include <algorithm>

#include "ui/Theme.h"

#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

namespace veldra {

IndicatorCard::IndicatorCard(const QString &label, const QString &caption, QWidget *parent)
    : QFrame(parent)
    , m_label(Theme::label(label, Theme::Text::Caption))
    , m_value(Theme::label(QStringLiteral("—"), Theme::Text::Value))
    , m_caption(Theme::label(caption, Theme::Text::Caption))
{
    setProperty("surface", QStringLiteral("card"));
    QFont labelFont = Theme::font(Theme::Text::Caption);
    labelFont.setWeight(QFont::DemiBold);
    m_label->setFont(labelFont);
    m_label->setWordWrap(false);
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Same height whatever size fitValue() picks, so cards stay aligned.
    m_value->setFixedHeight(QFontMetrics(Theme::font(Theme::Text::Value)).height());
    m_value->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_caption->setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(4);
    layout->addWidget(m_label);
    layout->addWidget(m_value);
    layout->addWidget(m_caption);
    updateAccessibleName();
}

void IndicatorCard::setLabel(const QString &label)
{
    m_label->setText(label);
    updateAccessibleName();
}

void IndicatorCard::setValue(const QString &value)
{
    m_value->setText(value);
    fitValue();
    updateAccessibleName();
}

// Large amounts ("1 250 000 FCFA") step down in size, to 12 px, rather than being cut
// when four cards share a narrow window; beyond that the value breaks at its spaces.
void IndicatorCard::fitValue()
{
    QFont f = Theme::font(Theme::Text::Value);
    const int available
        = contentsRect().width() - layout()->contentsMargins().left() - layout()->contentsMargins().right();
    while (f.pixelSize() > 12 && QFontMetrics(f).horizontalAdvance(m_value->text()) > available)
        f.setPixelSize(f.pixelSize() - 1);
    m_value->setFont(f);
    // A value still too long (totals of several units) breaks at its spaces
    // in the smallest size: two lines fit in the height of one line of the
    // largest, more make the card taller.
    const bool wraps = QFontMetrics(f).horizontalAdvance(m_value->text()) > available;
    m_value->setWordWrap(wraps);
    const int oneLine = QFontMetrics(Theme::font(Theme::Text::Value)).height();
    const int lines = wraps && available > 0
        ? QFontMetrics(f)
              .boundingRect(QRect(0, 0, available, 1 << 16), Qt::TextWordWrap, m_value->text())
              .height()
        : 0;
    m_value->setFixedHeight(std::max(oneLine, lines));
}

void IndicatorCard::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    fitValue();
}

void IndicatorCard::setCaption(const QString &caption)
{
    m_caption->setText(caption);
    updateAccessibleName();
}

void IndicatorCard::setCaptionWrap(bool wrap)
{
    m_caption->setWordWrap(wrap);
    m_caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setWordWrap(wrap);
    setSizePolicy(QSizePolicy::Preferred, wrap ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    // A card taller than its lines keeps them at its top, as its neighbours do.
    auto *lines = static_cast<QVBoxLayout *>(layout());
    const bool stretched = lines->count() > 3;
    if (wrap && !stretched)
        lines->addStretch(1);
    else if (!wrap && stretched)
        delete lines->takeAt(3);
}

QString IndicatorCard::label() const
{
    return m_label->text();
}

QString IndicatorCard::value() const
{
    return m_value->text();
}

QString IndicatorCard::caption() const
{
    return m_caption->text();
}

void IndicatorCard::updateAccessibleName()
{
    setAccessibleName(m_label->text() + QStringLiteral(" : ") + m_value->text() + QStringLiteral(", ")
                      + m_caption->text());
}

} // namespace veldra
