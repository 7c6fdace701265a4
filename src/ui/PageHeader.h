#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace veldra {

class Badge;

// Top of a screen: small upper-case heading, title, one-sentence text and
// the main button on the right.
//
//   auto *h = new PageHeader(u"REGISTRE MÉTIER"_s, u"Éleveurs"_s,
//                            u"Gérez les éleveurs…"_s, u"+ Ajouter un éleveur"_s);
//   connect(h, &PageHeader::actionClicked, this, &EleveursScreen::openNewForm);
class PageHeader : public QWidget
{
    Q_OBJECT
public:
    explicit PageHeader(const QString &kicker = {}, const QString &title = {}, const QString &text = {},
                        const QString &actionText = {}, QWidget *parent = nullptr);

    void setKicker(const QString &kicker);
    void setTitle(const QString &title);
    void setText(const QString &text);
    // An empty text hides the button.
    void setActionText(const QString &text);
    QPushButton *actionButton() const { return m_action; }
    // Another button, white, left of the main one ("+ Planifier").
    QPushButton *addSecondaryAction(const QString &text);
    // Puts the buttons on lines of their own under the text, in the same
    // order, wrapping when the width runs out (a header with many buttons).
    void placeActionsBelow();
    // A pill on the right naming the product or the module ("VELDRA
    // ÉLEVAGE PRO"), left of the buttons; "pageTag" by name.
    Badge *addTag(const QString &text);
    QString title() const;

signals:
    void actionClicked();

private:
    QLabel *m_kicker;
    QLabel *m_title;
    QLabel *m_text;
    QPushButton *m_action;
};

} // namespace veldra
