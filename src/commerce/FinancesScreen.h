#pragma once

#include "commerce/FinanceProtection.h"
#include "ui/ConfirmDialog.h"
#include "ui/FormDialog.h"
#include "ui/RegisterScreen.h"

#include <QPointer>

namespace veldra {

// The hosted screen "Finances" (module `finances`): the cash book of receipts
// and expenses. It follows the shell's entries and payments received (read
// again at each module switch); every change goes through FinanceRegister and
// is reported by a shell notice.
class FinancesScreen : public RegisterScreen
{
    Q_OBJECT
public:
    FinancesScreen(const ScreenContext &context, QWidget *parent = nullptr);

    // The dialog or confirmation currently open, if any (for tests).
    FormDialog *entryDialog() const { return m_dialog; }
    ConfirmDialog *deleteDialog() const { return m_confirm; }

public slots:
    void openNewForm();
    void openEditForm(const QString &entryId);
    void askDelete(const QString &entryId);

private:
    void reload();
    void openForm(const Record &values, const QString &editedId);

    // Read by the row actions; made again at each reload.
    FinanceProtection m_protection;
    QPointer<FormDialog> m_dialog;
    QPointer<ConfirmDialog> m_confirm;
};

// The factory the shell calls to show the module `finances`.
QWidget *createFinancesScreen(const ScreenContext &context, QWidget *parent);

} // namespace veldra
