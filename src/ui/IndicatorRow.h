#pragma once

#include <QWidget>

class QHBoxLayout;

namespace veldra {

class IndicatorCard;

// A row of indicator cards of equal width (usually four).
//
//   auto *row = new IndicatorRow;
//   row->addCard(u"Total"_s, u"fiches enregistrées"_s);
//   row->setValue(0, u"128"_s);
class IndicatorRow : public QWidget
{
    Q_OBJECT
public:
    explicit IndicatorRow(QWidget *parent = nullptr);

    IndicatorCard *addCard(const QString &label, const QString &caption = {});
    IndicatorCard *card(int index) const;
    int count() const { return int(m_cards.size()); }
    void setValue(int index, const QString &value);
    void setCaption(int index, const QString &caption);
    // Labels and captions that may be long (a list of totals, five cards
    // in a narrow window) go on several lines rather than being cut; the
    // cards of the row keep one height.
    void wrapCaptions();

private:
    QHBoxLayout *m_layout;
    QList<IndicatorCard *> m_cards;
};

} // namespace veldra
