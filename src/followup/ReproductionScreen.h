#pragma once

#include "followup/ReproductionData.h"
#include "followup/ReproductionIndicators.h"
#include "ui/ConfirmDialog.h"
#include "ui/FormDialog.h"
#include "ui/FormFlow.h"
#include "ui/RegisterScreen.h"

#include <QPointer>

#include <functional>

namespace veldra {

class RecordTable;
class ReproductionRegister;
class Section;

// The screen "Reproduction": the breeding events with their cards, the
// births expected within 30 days, the filtered table, the mating dialog, the
// outcome dialog that creates the young's animal records, and the deletion
// confirmation. Self-contained: it reads the events and the animal register
// when it is built (the register again when a dialog opens), writes the
// events (and the young with them) and reports in its own screen message.
class ReproductionScreen : public RegisterScreen
{
    Q_OBJECT
public:
    explicit ReproductionScreen(const ScreenContext &context, QWidget *parent = nullptr);

    const ReproductionData &data() const { return m_data; }
    const ReproductionIndicators &figures() const { return m_data.figures(); }
    RecordTable *expectedTable() const { return m_expected; }
    FormDialog *matingDialog() const { return m_matingDialog; }
    FormDialog *birthDialog() const { return m_birthDialog; }
    ConfirmDialog *deleteDialog() const { return m_confirm; }

public slots:
    // "+ Nouvelle saillie".
    void openMatingForm();
    // "Mise bas" on a pending event, or a click on an expected birth.
    void openBirthForm(const QString &eventId);
    // "Gestante" (pregnant) and "Vide".
    void diagnose(const QString &eventId, bool pregnant);
    void askDeletion(const QString &eventId);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    using Operation = std::function<Outcome(const ReproductionRegister &)>;

    void showFigures();
    void fitExpected();
    void showEvents();
    Outcome run(const Operation &operation) const;
    void take(const Outcome &outcome);
    // Reads the animal register again for a dialog; false (and the error
    // shown) when it cannot be read.
    bool refreshAnimals();

    QString m_today;
    ReproductionData m_data;
    Section *m_expectedSection;
    RecordTable *m_expected;
    QPointer<FormDialog> m_matingDialog;
    QPointer<FormDialog> m_birthDialog;
    QPointer<ConfirmDialog> m_confirm;
};

// The module's entry point for the shell (module id "reproduction").
QWidget *createReproductionScreen(const ScreenContext &context, QWidget *parent = nullptr);

} // namespace veldra
