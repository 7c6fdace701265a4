#pragma once

#include "commerce/ProductionDisplay.h"
#include "commerce/ProductionLookups.h"
#include "ui/ConfirmDialog.h"
#include "ui/FormDialog.h"
#include "ui/RegisterScreen.h"

#include <QPointer>

#include <memory>

namespace veldra {

// The hosted screen "Production" (module `production`): the production
// records with their totals, their stock entry and the withdrawal warning of
// milk and meat. It follows the shell's production records and postings;
// the names, the animals and the withdrawal periods are looked up from what
// the shell held when it opened (ProductionLookups). Every change goes
// through ProductionRegister and is reported by a shell notice.
class ProductionsScreen : public RegisterScreen
{
    Q_OBJECT
public:
    ProductionsScreen(const ScreenContext &context, QWidget *parent = nullptr);
    ~ProductionsScreen() override;

    // The dialog or confirmation currently open, if any (for tests).
    FormDialog *productionDialog() const { return m_dialog; }
    ConfirmDialog *deleteDialog() const { return m_delete; }
    ConfirmDialog *entryDialog() const { return m_entry; }

public slots:
    void openNewForm();
    void openEditForm(const QString &productionId);
    void askDelete(const QString &productionId);
    void askEntry(const QString &productionId);

private:
    ProductionsScreen(const ScreenContext &context, std::shared_ptr<ProductionLookups> lookups,
                      QWidget *parent);
    void reload();
    void showPostings();
    void openForm(const Record &values, const QString &editedId);

    std::shared_ptr<ProductionLookups> m_lookups;
    bool m_loaded = false;
    ProductionTally m_tally; // of the records shown
    RecordList m_counted; // the list the tally counted
    QPointer<FormDialog> m_dialog;
    QPointer<ConfirmDialog> m_delete;
    QPointer<ConfirmDialog> m_entry;
};

// The factory the shell calls to show the module `production`.
QWidget *createProductionsScreen(const ScreenContext &context, QWidget *parent);

} // namespace veldra
