#pragma once

#include "commerce/FinanceProtection.h"
#include "commerce/FinanceRegister.h"
#include "commerce/FinanceSearchIndex.h"
#include "ui/ConfirmDialog.h"
#include "ui/FormDialog.h"
#include "ui/ScreenContext.h"

#include <QPointer>
#include <QWidget>

namespace veldra {

class RegisterPage;

// The screen "Finances": the cash book of receipts and expenses, hosted by
// the shell. The list lives in the shell (read again at each module switch);
// every change goes through FinanceRegister and is reported by a shell notice.
class FinancesScreen : public QWidget
{
    Q_OBJECT
public:
    FinancesScreen(const ScreenContext &context, QWidget *parent = nullptr);

    RegisterPage *page() const { return m_page; }
    // The dialog or confirmation currently open, if any (for tests).
    FormDialog *entryDialog() const { return m_dialog; }
    ConfirmDialog *deleteDialog() const { return m_confirm; }

public slots:
    void openNewForm();
    void openEditForm(const QString &id);
    void askDelete(const QString &id);

private:
    // After the shell's finance entries or payments changed.
    void reload();
    // After the search or the type filter changed.
    void refresh();
    void openForm(const FinanceForm &values, const QString &editingId);
    void save(const QString &editingId);
    void notify(const QString &text) const;

    ScreenContext m_context;
    FinanceRegister m_register;
    RegisterPage *m_page;
    FinanceProtection m_protection;
    FinanceSearchIndex m_index;
    QPointer<FormDialog> m_dialog;
    QPointer<ConfirmDialog> m_confirm;
};

// The factory the shell calls to show the module `finances`.
QWidget *createFinancesScreen(const ScreenContext &context, QWidget *parent);

} // namespace veldra
