#pragma once

#include "followup/HealthData.h"
#include "followup/HealthFacts.h"
#include "followup/HealthIndicators.h"
#include "ui/ConfirmDialog.h"
#include "ui/FormDialog.h"
#include "ui/FormFlow.h"
#include "ui/RegisterScreen.h"

#include <QPointer>

#include <functional>

namespace veldra {

class Banner;
class HealthRegister;
class RecordTable;
class Section;

// The screen "Santé": the register of veterinary interventions with its
// cards, the health calendar (due reminders, planned interventions), the
// withdrawal warning, the filtered table, the intervention form and the
// deletion confirmation. Self-contained: it reads the interventions, animals
// and herds when it is built, writes the interventions (and an expense in
// the finances) and reports in its own screen message.
class HealthScreen : public RegisterScreen
{
    Q_OBJECT
public:
    explicit HealthScreen(const ScreenContext &context, QWidget *parent = nullptr);
    ~HealthScreen() override;

    const HealthData &data() const { return m_data; }
    const HealthIndicators &figures() const { return m_figures; }
    RecordTable *calendar() const { return m_calendar; }
    FormDialog *formDialog() const { return m_dialog; }
    ConfirmDialog *deleteDialog() const { return m_confirm; }

public slots:
    // "+ Nouvelle intervention" (status "Réalisé") and "+ Planifier".
    void openNewForm(const QString &status);
    void openEditForm(const QString &id);
    void openBoosterForm(const QString &id);
    void markDone(const QString &id);
    void askDeletion(const QString &id);

private:
    using Operation = std::function<Outcome(const HealthRegister &)>;

    void openForm(const Record &values, const QString &editedId);
    // The figures again; those of the animals under withdrawal are kept
    // unless `withdrawalsMoved`.
    void showFigures(bool withdrawalsMoved = true);
    Outcome run(const Operation &operation) const;
    void take(const Outcome &outcome);

    QString m_today;
    HealthData m_data;
    HealthFacts m_facts; // of m_data's interventions, for the figures
    HealthIndicators m_figures;
    Section *m_calendarSection;
    RecordTable *m_calendar;
    Banner *m_warning;
    QPointer<FormDialog> m_dialog;
    QPointer<ConfirmDialog> m_confirm;
};

// The module's entry point for the shell (module id "sante").
QWidget *createHealthScreen(const ScreenContext &context, QWidget *parent = nullptr);

} // namespace veldra
