/*
 * Fills an overlay panel with one sentence, a cancel button and a danger-styled button whose click
 * leads to confirm(). The sentence can later be replaced with plain or rich text, and text() reads
 * either kind back from the label.
 */
#include "ui/ConfirmDialog.h"

#include "ui/RichLabel.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veldra {

ConfirmDialog::ConfirmDialog(QWidget *host, const QString &title, const QString &text,
                             const QString &confirmText)
    : OverlayDialog(host)
    , m_text(Theme::label(text, Theme::Text::Body))
{
    setHeading(QStringLiteral("CONFIRMATION"));
    setTitle(title);
    setPanelWidth(520);
    m_text->setObjectName(QStringLiteral("confirmText"));
    bodyLayout()->addWidget(m_text);
    addCancelButton();
    m_confirm = addButton(confirmText, Theme::Button::Danger);
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    connect(m_confirm, &QPushButton::clicked, this, &ConfirmDialog::confirm);
}

void ConfirmDialog::setText(const QString &text)
{
    m_text->setText(text);
}

void ConfirmDialog::setText(const RichText &text)
{
    setRichText(m_text, text);
}

QString ConfirmDialog::text() const
{
    // In rich format the label's own text is markup, so the readable sentence comes from its
    // accessible name.
    return m_text->textFormat() == Qt::RichText ? m_text->accessibleName() : m_text->text();
}

void ConfirmDialog::setConfirmText(const QString &text)
{
    m_confirm->setText(text);
    m_confirm->setAccessibleName(text);
}

void ConfirmDialog::confirm()
{
    // Emitted before close(), so directly connected slots run while the dialog is still open.
    emit confirmed();
    close();
}

} // namespace veldra
