#pragma once

#include "ui/Card.h"
#include "ui/FieldSpec.h"
#include "ui/Theme.h"

#include <QList>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace veldra {

class FormFields;

// A form shown on the page rather than in a dialog: a card with its title,
// an optional hint, the fields (FormFields) and a row of buttons, the
// submit button first. Enter in a one-line field or a date submits; Escape
// clicks the cancel button while it is shown. Submitting runs the built-in
// checks; submitted() follows when they pass.
//
//   auto *form = new PageForm(u"Enregistrer un équipement"_s, {
//       FieldSpec::text(u"nom"_s, u"Nom de l'équipement"_s).asRequired(),
//       FieldSpec::choice(u"etat"_s, u"État"_s, conditions),
//   });
//   form->setSubmitText(u"+ Ajouter l'équipement"_s);
//   QPushButton *cancel = form->addButton(u"Annuler la modification"_s, Theme::Button::Secondary);
//   form->setCancelButton(cancel);
//   connect(form, &PageForm::submitted, this, [this] { save(m_form->fields()->values()); });
class PageForm : public Card
{
    Q_OBJECT
public:
    PageForm(const QString &title, const QList<FieldSpec> &fields, QWidget *parent = nullptr);

    QString title() const;
    void setTitle(const QString &title);
    // A muted line under the title; an empty text hides it.
    void setHint(const QString &hint);
    FormFields *fields() const { return m_fields; }
    QPushButton *submitButton() const { return m_submit; }
    void setSubmitText(const QString &text);
    // Another button after those added before it.
    QPushButton *addButton(const QString &text, Theme::Button variant);
    // The button Escape clicks while it is shown.
    void setCancelButton(QPushButton *button) { m_cancel = button; }
    // What takes the keyboard, in tab order: the fields, then the buttons.
    QList<QWidget *> focusChain() const;

public slots:
    // Runs the built-in checks, then emits submitted() when they pass.
    void submit();

signals:
    void submitted();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_title;
    QLabel *m_hint;
    FormFields *m_fields;
    QHBoxLayout *m_buttons;
    QPushButton *m_submit;
    QPushButton *m_cancel = nullptr;
};

} // namespace veldra
