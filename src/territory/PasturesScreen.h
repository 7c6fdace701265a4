#pragma once

#include "territory/PastureData.h"
#include "territory/PastureIndicators.h"
#include "ui/ConfirmDialog.h"
#include "ui/FormDialog.h"
#include "ui/RegisterScreen.h"

#include <QPointer>

namespace veldra {

class PastureRegister;

// The screen "Pâturages & enclos" (module `paturages`): the four cards, the
// searched register of pastures with their load and occupancy, the pasture
// form and the deletion confirmation. Self-contained: it reads the pastures,
// rotations and animals when it is built (the farms from the shell), writes
// the pastures through PastureRegister and reports in its screen message.
class PasturesScreen : public RegisterScreen
{
    Q_OBJECT
public:
    explicit PasturesScreen(const ScreenContext &context, QWidget *parent = nullptr);

    const PastureData &data() const { return m_data; }
    const PastureIndicators &figures() const { return m_figures; }
    const QString &today() const { return m_today; }
    FormDialog *formDialog() const { return m_dialog; }
    ConfirmDialog *deleteDialog() const { return m_confirm; }

public slots:
    void openNewForm();
    void openEditForm(const QString &id);
    // "Supprimer": the links are counted now, and again on confirmation.
    void askDeletion(const QString &id);

private:
    void openForm(const Record &values, const QString &editedId);
    void showFigures();
    PastureRegister rules() const;
    void take(const Outcome &outcome);

    QString m_today;
    PastureData m_data;
    PastureIndicators m_figures;
    QPointer<FormDialog> m_dialog;
    QPointer<ConfirmDialog> m_confirm;
};

// The module's entry point for the shell (module id "paturages").
QWidget *createPasturesScreen(const ScreenContext &context, QWidget *parent = nullptr);

} // namespace veldra
