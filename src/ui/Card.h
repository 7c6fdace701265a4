#pragma once

#include <QFrame>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace veldra {

// A white rounded panel with an optional small heading, a title, buttons on
// the right of the title and a body.
//
//   auto *card = new Card(u"01 · ORGANISATION"_s, u"🏢 Informations de la structure"_s);
//   auto *edit = card->addHeaderButton(u"Modifier ma structure"_s);
//   card->bodyLayout()->addWidget(tiles);
class Card : public QFrame
{
    Q_OBJECT
public:
    explicit Card(const QString &kicker = {}, const QString &title = {}, QWidget *parent = nullptr);

    void setKicker(const QString &kicker);
    void setTitle(const QString &title);
    QPushButton *addHeaderButton(const QString &text);
    QVBoxLayout *bodyLayout() const { return m_body; }

private:
    QLabel *m_kicker;
    QLabel *m_title;
    QHBoxLayout *m_headerButtons;
    QVBoxLayout *m_body;
};

} // namespace veldra
