#pragma once

#include "territory/RotationData.h"
#include "territory/RotationIndicators.h"
#include "ui/ConfirmDialog.h"
#include "ui/FormDialog.h"
#include "ui/RegisterScreen.h"

#include <QPointer>

class QScrollArea;

namespace veldra {

class Banner;
class HistorySection;
class RotationRegister;

// The screen "Rotation des pâturages" (module `rotation`): the four cards,
// the overdue line, the pastures in rotation with one line per herd out on
// each, the history of every occupation, the entry and exit forms and the
// deletion of a wrong occupation. Self-contained: it reads the rotations,
// pastures, herds and animals when it is built, writes the rotations and the
// herds together through RotationRegister and reports in its screen message.
class RotationScreen : public RegisterScreen
{
    Q_OBJECT
public:
    explicit RotationScreen(const ScreenContext &context, QWidget *parent = nullptr);

    const RotationData &data() const { return m_data; }
    const RotationIndicators &figures() const { return m_figures; }
    const QString &today() const { return m_today; }
    Banner *overdueBanner() const { return m_overdue; }
    HistorySection *history() const { return m_history; }
    FormDialog *entryDialog() const { return m_entry; }
    FormDialog *exitDialog() const { return m_exit; }
    ConfirmDialog *deleteDialog() const { return m_confirm; }

public slots:
    // "+ Entrée d’un troupeau" (no pasture) and "Faire entrer" (its pasture).
    void openEntryForm(const QString &pastureId = {});
    // "Sortie {code}": the exit form of an open rotation, dated today.
    void openExitForm(const QString &rotationId);
    // "Supprimer" in the history.
    void askDeletion(const QString &rotationId);

private:
    void showAll();
    RotationRegister rules() const;
    void take(const Outcome &outcome);

    QString m_today;
    RotationData m_data;
    RotationIndicators m_figures;
    Banner *m_overdue;
    QScrollArea *m_overdueArea;
    HistorySection *m_history;
    QPointer<FormDialog> m_entry;
    QPointer<FormDialog> m_exit;
    QPointer<ConfirmDialog> m_confirm;
};

// The module's entry point for the shell (module id "rotation").
QWidget *createRotationScreen(const ScreenContext &context, QWidget *parent = nullptr);

} // namespace veldra
