/*
 * Wraps a FormFields in a dialog with a cancel and a submit button, and passes the field calls on
 * to it. A click on the button and the form's submitRequested, raised by Enter in a single-line or
 * date field, both lead to submit, which emits submitted only once validate has passed. The user's
 * edits come out as fieldChanged. Closing the dialog is left to whoever receives submitted.
 */
#include "ui/FormDialog.h"

#include "ui/FormFields.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace veldra {

FormDialog::FormDialog(QWidget *host, const QList<FieldSpec> &fields)
    : OverlayDialog(host)
    , m_form(new FormFields(fields))
{
    bodyLayout()->addWidget(m_form);
    addCancelButton();
    m_submit = addButton(QStringLiteral("Enregistrer"), Theme::Button::Primary);
    m_submit->setObjectName(QStringLiteral("submitButton"));
    connect(m_submit, &QPushButton::clicked, this, &FormDialog::submit);
    connect(m_form, &FormFields::submitRequested, this, &FormDialog::submit);
    connect(m_form, &FormFields::fieldChanged, this, &FormDialog::fieldChanged);
}

FormDialog::~FormDialog() = default;

void FormDialog::addFields(const QList<FieldSpec> &fields)
{
    m_form->addFields(fields);
    // The footer's buttons stay after the fields in the tab order.
    QWidget *previous = m_form->lastInput();
    if (!previous)
        return;
    // Fields added later are created after the footer's buttons, and Qt's default tab order
    // follows creation, so the chain is linked again as last field, cancel, submit. The cancel
    // button is found by its object name and left out of the chain when there is none.
    for (QPushButton *button : {findChild<QPushButton *>(QStringLiteral("cancelButton")), m_submit}) {
        if (button) {
            QWidget::setTabOrder(previous, button);
            previous = button;
        }
    }
}

void FormDialog::addBlock(QWidget *block)
{
    m_form->addBlock(block);
}

void FormDialog::setSubmitText(const QString &text)
{
    m_submit->setText(text);
    m_submit->setAccessibleName(text);
}

void FormDialog::setSubmitEnabled(bool enabled)
{
    m_submit->setEnabled(enabled);
}

QJsonValue FormDialog::value(const QString &key) const
{
    return m_form->value(key);
}

void FormDialog::setValue(const QString &key, const QJsonValue &value)
{
    m_form->setValue(key, value);
}

Record FormDialog::values() const
{
    return m_form->values();
}

void FormDialog::setValues(const Record &values)
{
    m_form->setValues(values);
}

void FormDialog::setChoices(const QString &key, const QList<FieldChoice> &choices)
{
    m_form->setChoices(key, choices);
}

void FormDialog::setChoices(const QString &key, const QList<FieldChoice> &first, const ChoiceRows &rows)
{
    m_form->setChoices(key, first, rows);
}

void FormDialog::setSuggestions(const QString &key, const QStringList &suggestions)
{
    m_form->setSuggestions(key, suggestions);
}

QWidget *FormDialog::fieldWidget(const QString &key) const
{
    return m_form->fieldWidget(key);
}

void FormDialog::setFieldVisible(const QString &key, bool visible)
{
    m_form->setFieldVisible(key, visible);
}

bool FormDialog::isFieldVisible(const QString &key) const
{
    return m_form->isFieldVisible(key);
}

void FormDialog::setFieldReadOnly(const QString &key, bool readOnly)
{
    m_form->setFieldReadOnly(key, readOnly);
}

const QList<FieldSpec> &FormDialog::fields() const
{
    return m_form->fields();
}

void FormDialog::showFieldError(const QString &key, const QString &message)
{
    m_form->showFieldError(key, message);
}

QString FormDialog::fieldError(const QString &key) const
{
    return m_form->fieldError(key);
}

void FormDialog::clearFieldErrors()
{
    m_form->clearFieldErrors();
}

bool FormDialog::validate()
{
    return m_form->validate();
}

void FormDialog::submit()
{
    // Enter in a field reaches this slot without going through the button, so a submit disabled by
    // setSubmitEnabled has to be refused here too.
    if (!m_submit->isEnabled())
        return;
    // The previous refusal is reset before the checks, so that it does not stand beside new field
    // messages.
    setError({});
    if (validate())
        emit submitted();
}

} // namespace veldra
