#include "ui/Section.h"

#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace veldra {

Section::Section(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(Theme::label(title, Theme::Text::Strong))
    , m_subtitle(Theme::label({}, Theme::Text::Muted))
    , m_body(new QVBoxLayout)
{
    QFont f = Theme::font(Theme::Text::SectionTitle);
    f.setPixelSize(15);
    m_title->setFont(f);
    m_subtitle->setObjectName(QStringLiteral("sectionSubtitle"));
    m_subtitle->setWordWrap(false);
    m_subtitle->hide();
    m_body->setSpacing(Theme::Unit);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    titleRow->addWidget(m_title);
    titleRow->addWidget(m_subtitle, 0, Qt::AlignBaseline);
    titleRow->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addLayout(titleRow);
    layout->addLayout(m_body);
}

void Section::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

QString Section::subtitle() const
{
    return m_subtitle->text();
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
