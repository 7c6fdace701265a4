/*
 * Puts a set of fields and a row of buttons on a card and reports when the input may be saved. A
 * click on the submit button and a submit request from the fields both go through submit(), which
 * emits submitted() only after validation. The button row ends in a stretch, and addButton()
 * relies on that.
 */
#include "ui/PageForm.h"

#include "ui/DateEdit.h"
#include "ui/FormFields.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace veldra {

PageForm::PageForm(const QString &title, const QList<FieldSpec> &fields, QWidget *parent)
    : Card({}, title, parent)
    , m_title(title)
    , m_hint(Theme::label({}, Theme::Text::Muted))
    , m_fields(new FormFields(fields))
    , m_buttons(new QHBoxLayout)
    , m_submit(Theme::button(QStringLiteral("Enregistrer"), Theme::Button::Primary))
{
    setAccessibleName(title);
    m_hint->setObjectName(QStringLiteral("formHint"));
    m_hint->hide();
    m_submit->setObjectName(QStringLiteral("submitButton"));
    m_buttons->setSpacing(Theme::Unit + 2);
    m_buttons->addWidget(m_submit);
    m_buttons->addStretch(1);
    bodyLayout()->setSpacing(16);
    bodyLayout()->addWidget(m_hint);
    bodyLayout()->addWidget(m_fields);
    bodyLayout()->addLayout(m_buttons);
    connect(m_submit, &QPushButton::clicked, this, &PageForm::submit);
    connect(m_fields, &FormFields::submitRequested, this, &PageForm::submit);
}

QString PageForm::title() const
{
    return m_title;
}

// Three places hold the title: the member title() reads, the card's display and the accessible
// name. The Card:: prefix calls the base version instead of this method again.
void PageForm::setTitle(const QString &title)
{
    m_title = title;
    Card::setTitle(title);
    setAccessibleName(title);
}

void PageForm::setHint(const QString &hint)
{
    m_hint->setText(hint);
    m_hint->setVisible(!hint.isEmpty());
}

void PageForm::setSubmitText(const QString &text)
{
    m_submit->setText(text);
    m_submit->setAccessibleName(text);
}

QPushButton *PageForm::addButton(const QString &text, Theme::Button variant)
{
    QPushButton *button = Theme::button(text, variant);
    button->setAccessibleName(text);
    // The last item is the stretch, so the new button goes just before it and the row stays
    // left-aligned.
    m_buttons->insertWidget(m_buttons->count() - 1, button);
    // After the insertion the new button is at count - 2 and its left neighbour at count - 3. For
    // the first added button the count is 3, so the neighbour is item 0, the submit button.
    QWidget::setTabOrder(m_buttons->itemAt(m_buttons->count() - 3)->widget(), button);
    return button;
}

QList<QWidget *> PageForm::focusChain() const
{
    QList<QWidget *> chain;
    for (const FieldSpec &field : m_fields->fields()) {
        QWidget *input = m_fields->fieldWidget(field.key);
        // A date field takes the keyboard in its inner line edit, so that widget stands in the
        // chain.
        if (auto *date = qobject_cast<DateEdit *>(input))
            input = date->lineEdit();
        if (input)
            chain.append(input);
    }
    for (int i = 0; i < m_buttons->count(); ++i) {
        // The stretch has no widget and is skipped. Hidden or disabled buttons stay in the list.
        if (QWidget *button = m_buttons->itemAt(i)->widget())
            chain.append(button);
    }
    return chain;
}

void PageForm::submit()
{
    // A request from the fields does not pass through the button, so a disabled button has to be
    // checked here to block it as well.
    if (!m_submit->isEnabled())
        return;
    if (m_fields->validate())
        emit submitted();
}

void PageForm::keyPressEvent(QKeyEvent *event)
{
    // Without a visible cancel button, Escape goes on to the card's own handling.
    if (event->key() == Qt::Key_Escape && m_cancel && m_cancel->isVisible()) {
        m_cancel->click();
        return;
    }
    Card::keyPressEvent(event);
}

} // namespace veldra
