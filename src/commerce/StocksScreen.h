#pragma once

#include "commerce/StockRegister.h"
#include "core/RecordGroups.h"
#include "ui/ConfirmDialog.h"
#include "ui/FormDialog.h"
#include "ui/RegisterScreen.h"

#include <QPointer>

#include <memory>

class QLabel;

namespace veldra {

class HistorySection;
class RecordTable;
class Section;

// The hosted screen "Stocks" (module `stocks`): the stock articles with their
// quantities and alerts, and the history of every movement. It follows the
// shell's articles and movements (read again at each module switch); every
// change goes through StockRegister and is reported by a shell notice.
class StocksScreen : public RegisterScreen
{
    Q_OBJECT
public:
    StocksScreen(const ScreenContext &context, QWidget *parent = nullptr);

    // The dialog or confirmation currently open, if any (for tests).
    FormDialog *stockDialog() const { return m_dialog; }
    FormDialog *movementDialog() const { return m_movement; }
    ConfirmDialog *deleteDialog() const { return m_confirm; }
    Section *movementsSection() const;
    RecordTable *movementsTable() const;
    QLabel *movementsEmptyLabel() const;

public slots:
    void openNewForm();
    void openEditForm(const QString &articleId);
    void openMovementForm(const QString &articleId);
    void askDelete(const QString &articleId);

private:
    void reload();
    void showMovements();

    // The articles and their positions by id, for the unit of the
    // movements' quantity column; made again at each reload.
    struct Articles
    {
        RecordList list;
        RecordGroups byId;
    };
    std::shared_ptr<Articles> m_articles;
    HistorySection *m_movements;
    QPointer<FormDialog> m_dialog;
    QPointer<FormDialog> m_movement;
    QPointer<ConfirmDialog> m_confirm;
};

// The factory the shell calls to show the module `stocks`.
QWidget *createStocksScreen(const ScreenContext &context, QWidget *parent);

} // namespace veldra
