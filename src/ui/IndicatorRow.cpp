/*
 * Lays out cards side by side and reaches them by the order in which they were added. The setters
 * go through card(), so an index out of range is ignored.
 */
#include "ui/IndicatorRow.h"

#include "ui/IndicatorCard.h"
#include "ui/Theme.h"

#include <QHBoxLayout>

namespace veldra {

IndicatorRow::IndicatorRow(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2 * Theme::Unit);
}

IndicatorCard *IndicatorRow::addCard(const QString &label, const QString &caption)
{
    auto *card = new IndicatorCard(label, caption, this);
    // The same stretch factor for each card shares the width evenly.
    m_layout->addWidget(card, 1);
    m_cards.append(card);
    return card;
}

IndicatorCard *IndicatorRow::card(int index) const
{
    return index >= 0 && index < m_cards.size() ? m_cards.at(index) : nullptr;
}

void IndicatorRow::setValue(int index, const QString &value)
{
    if (IndicatorCard *c = card(index))
        c->setValue(value);
}

void IndicatorRow::setCaption(int index, const QString &caption)
{
    if (IndicatorCard *c = card(index))
        c->setCaption(caption);
}

void IndicatorRow::wrapCaptions()
{
    // Affects only the cards present now; one added later keeps single-line texts. std::as_const
    // avoids detaching the list.
    for (IndicatorCard *c : std::as_const(m_cards))
        c->setCaptionWrap(true);
}

} // namespace veldra
