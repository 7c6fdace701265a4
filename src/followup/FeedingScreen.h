#pragma once

#include "followup/FeedingLookups.h"
#include "ui/FormDialog.h"
#include "ui/RegisterScreen.h"

#include <QPointer>

#include <memory>
#include <optional>

class QLabel;

namespace veldra {

class HistorySection;

// The hosted screen "Alimentation" (module `alimentation`): the feeds (stock
// articles of category "Aliment", shared with the stocks screen) with their
// autonomy, the indicative needs of the active herds and the rations given.
// The stock form and the movement dialog are those of the stocks; a ration
// goes through FeedingRegister::distributeRation. Reported by shell notices.
class FeedingScreen : public RegisterScreen
{
    Q_OBJECT
public:
    FeedingScreen(const ScreenContext &context, QWidget *parent = nullptr);

    // The dialogs currently open, if any, and the panels (for tests).
    FormDialog *stockDialog() const { return m_stockDialog; }
    FormDialog *movementDialog() const { return m_movement; }
    FormDialog *rationDialog() const { return m_ration; }
    HistorySection *requirementsSection() const { return m_requirements; }
    HistorySection *rationsSection() const { return m_rations; }

public slots:
    void openNewFeedForm();
    void openEditForm(const QString &articleId);
    void openMovementForm(const QString &articleId);
    void openRationForm();

private:
    // What the table cells read, shared with the column functions.
    struct Shared
    {
        std::optional<FeedingLookups> lookups;
    };
    FeedingScreen(const ScreenContext &context, std::shared_ptr<Shared> shared, QWidget *parent);
    void showFeeds();
    void scheduleRefresh(const QString &key);
    void refreshChanged();

    std::shared_ptr<Shared> m_shared;
    HistorySection *m_requirements;
    HistorySection *m_rations;
    QStringList m_changed; // lists changed since the last refresh
    QPointer<FormDialog> m_stockDialog;
    QPointer<FormDialog> m_movement;
    QPointer<FormDialog> m_ration;
};

// The factory the shell calls to show the module `alimentation`.
QWidget *createFeedingScreen(const ScreenContext &context, QWidget *parent);

} // namespace veldra
