#pragma once

#include <QLayout>
#include <QList>

namespace veldra {

// Lays its widgets out left to right and wraps to a new line when the width
// runs out, so a list of a few or of many short buttons (an animal's
// descendants, tags) takes only the height it needs.
//
//   auto *flow = new FlowLayout(box);
//   for (const Link &l : links)
//       flow->addWidget(Theme::button(l.label, Theme::Button::Small));
class FlowLayout : public QLayout
{
public:
    explicit FlowLayout(QWidget *parent = nullptr, int horizontalSpacing = 8, int verticalSpacing = 8);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items in rect (or only measures); returns the height used.
    int arrange(const QRect &rect, bool place) const;

    QList<QLayoutItem *> m_items;
    int m_horizontalSpacing;
    int m_verticalSpacing;
};

} // namespace veldra
