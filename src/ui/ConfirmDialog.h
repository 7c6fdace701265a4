#pragma once

#include "core/RichText.h"
#include "ui/OverlayDialog.h"

namespace veldra {

// The confirmation before a deletion: heading "CONFIRMATION", a title, a
// text, "Annuler" and the confirm button. Confirming emits confirmed() and
// closes the dialog.
//
//   auto *c = new ConfirmDialog(this, u"Supprimer cet éleveur ?"_s,
//                               u"La fiche de Awa Diallo sera supprimée de cet ordinateur."_s);
//   c->setAttribute(Qt::WA_DeleteOnClose);
//   connect(c, &ConfirmDialog::confirmed, this, [this, id] { deleteBreeder(id); });
//   c->open();
// For the herd confirmation: setConfirmText(u"Supprimer"_s) and setCloseOnBackdrop(false).
class ConfirmDialog : public OverlayDialog
{
    Q_OBJECT
public:
    ConfirmDialog(QWidget *host, const QString &title, const QString &text,
                  const QString &confirmText = QStringLiteral("Supprimer définitivement"));

    void setText(const QString &text);
    // A sentence with bold parts ("L’intervention <b>Vaccination</b> du …"),
    // every part escaped.
    void setText(const RichText &text);
    // The sentence as read, without its markup.
    QString text() const;
    void setConfirmText(const QString &text);
    QPushButton *confirmButton() const { return m_confirm; }

public slots:
    void confirm();

signals:
    void confirmed();

private:
    QLabel *m_text;
    QPushButton *m_confirm;
};

} // namespace veldra
