#include "ui/Section.h"

#include "ui/Theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace veldra {

Section::Section(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(Theme::label(title, Theme::Text::Strong))
    , m_body(new QVBoxLayout)
{
    QFont f = Theme::font(Theme::Text::SectionTitle);
    f.setPixelSize(15);
    m_title->setFont(f);
    m_body->setSpacing(Theme::Unit);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(m_title);
    layout->addLayout(m_body);
}

void Section::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString Section::title() const
{
    return m_title->text();
}

} // namespace veldra
