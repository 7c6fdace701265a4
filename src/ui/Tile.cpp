/*
 * Stacks a caption, a value and an optional detail line in a frame. The labels double as the
 * storage: the getters read back the text they show, so there is no separate copy to keep in step.
 * The constructor and the label and value setters finish by rebuilding the accessible name.
 */
#include "ui/Tile.h"

#include "ui/Theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace veldra {

Tile::Tile(const QString &label, const QString &value, QWidget *parent)
    : QFrame(parent)
    , m_label(Theme::label(label, Theme::Text::Kicker))
    , m_value(Theme::label(value, Theme::Text::Strong))
    , m_detail(Theme::label({}, Theme::Text::Caption))
{
    setProperty("surface", QStringLiteral("tile"));
    QFont lf = Theme::font(Theme::Text::Kicker);
    lf.setPixelSize(10);
    m_label->setFont(lf);
    m_label->setStyleSheet(QStringLiteral("color: #66736a;"));
    QFont vf = Theme::font(Theme::Text::Strong);
    vf.setPixelSize(15);
    m_value->setFont(vf);
    m_value->setWordWrap(true);
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Hidden until setDetail() gets non-empty text; a hidden widget takes no room in the layout,
    // and setting an empty detail hides it again.
    m_detail->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 14);
    layout->setSpacing(4);
    layout->addWidget(m_label);
    layout->addWidget(m_value);
    layout->addWidget(m_detail);
    layout->addStretch(1);
    updateAccessibleName();
}

void Tile::setLabel(const QString &label)
{
    m_label->setText(label);
    updateAccessibleName();
}

void Tile::setValue(const QString &value)
{
    m_value->setText(value);
    updateAccessibleName();
}

void Tile::setDetail(const QString &detail)
{
    m_detail->setText(detail);
    m_detail->setVisible(!detail.isEmpty());
}

QString Tile::label() const
{
    return m_label->text();
}

QString Tile::value() const
{
    return m_value->text();
}

QString Tile::detail() const
{
    return m_detail->text();
}

void Tile::updateAccessibleName()
{
    // "Région" and "Non renseigné" give "Région : Non renseigné"; the detail line is left out.
    setAccessibleName(m_label->text() + QStringLiteral(" : ") + m_value->text());
}

} // namespace veldra
