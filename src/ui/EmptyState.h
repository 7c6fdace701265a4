#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace veldra {

// The panel shown in place of an empty table: an emoji icon, a title, a text
// and an optional button (hidden when its text is empty).
//
//   empty->setContent(u"🧑🏾"_s, u"Votre registre est vide"_s,
//                     u"Enregistrez votre premier éleveur pour commencer."_s, u"Ajouter un éleveur"_s);
//   empty->setContent(u"🧑🏾"_s, u"Aucun résultat"_s, u"Modifiez les critères de recherche."_s);
class EmptyState : public QFrame
{
    Q_OBJECT
public:
    explicit EmptyState(QWidget *parent = nullptr);

    void setContent(const QString &icon, const QString &title, const QString &text,
                    const QString &buttonText = {});
    QString title() const;
    QString text() const;
    QPushButton *button() const { return m_button; }

signals:
    void buttonClicked();

private:
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_text;
    QPushButton *m_button;
};

} // namespace veldra
