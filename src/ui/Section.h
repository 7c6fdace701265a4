#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace veldra {

// A titled block inside a dialog or a card, without a frame of its own
// ("Croissance (3 pesée(s))", "Santé (2)").
//
//   auto *s = new Section(u"Santé (2)"_s);
//   s->setSubtitle(u"Rappels et interventions planifiées"_s);
//   s->bodyLayout()->addWidget(table);
class Section : public QWidget
{
    Q_OBJECT
public:
    explicit Section(const QString &title = {}, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    // A muted text after the title, on its line ("30 prochains jours").
    void setSubtitle(const QString &subtitle);
    QString subtitle() const;
    QVBoxLayout *bodyLayout() const { return m_body; }

private:
    QLabel *m_title;
    QLabel *m_subtitle;
    QVBoxLayout *m_body;
};

} // namespace veldra
