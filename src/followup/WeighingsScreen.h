#pragma once

#include "followup/WeighingData.h"
#include "followup/WeighingDialogs.h"
#include "followup/WeighingIndicators.h"
#include "ui/ConfirmDialog.h"
#include "ui/FormDialog.h"
#include "ui/RegisterScreen.h"

#include <QPointer>

#include <functional>

namespace veldra {

class Banner;
class WeighingRegister;

// The screen "Pesées & croissance": the present animals with their last
// weight and daily gains, the cards, the weight-loss warning, the
// new-weighing and herd-weighing forms and each animal's growth curve, from
// which a weighing is deleted. Self-contained: it reads the weighings,
// animals and herds when it is built, writes the weighings and reports in
// its own screen message.
class WeighingsScreen : public RegisterScreen
{
    Q_OBJECT
public:
    explicit WeighingsScreen(const ScreenContext &context, QWidget *parent = nullptr);
    ~WeighingsScreen() override;

    const WeighingData &data() const { return m_data; }
    const WeighingTotals &totals() const { return m_totals; }
    const ListedGrowth &listed() const { return m_listed; }
    FormDialog *weighingDialog() const { return m_form; }
    FormDialog *herdDialog() const { return m_herdForm; }
    GrowthCurveDialog *curveDialog() const { return m_curve; }
    ConfirmDialog *deleteDialog() const { return m_confirm; }

public slots:
    // "+ Nouvelle pesée" (no animal) and "Peser" (that animal).
    void openNewForm(const QString &animalId = {});
    void openHerdForm();
    void openCurve(const QString &animalId);
    void askDeletion(const QString &weighingId);

private:
    using Operation = std::function<Outcome(const WeighingRegister &)>;

    Outcome run(const Operation &operation) const;
    // Takes what an operation wrote into the screen, then reports it.
    void take(const Outcome &outcome);
    void showTotals();
    void showListed();

    QString m_today;
    WeighingData m_data;
    WeighingTotals m_totals;
    ListedGrowth m_listed;
    ListedGrowth m_allPresent; // of every present animal, made again when the weighings change
    Banner *m_warning;
    QPointer<FormDialog> m_form;
    QPointer<FormDialog> m_herdForm;
    QPointer<GrowthCurveDialog> m_curve;
    QPointer<ConfirmDialog> m_confirm;
};

// The module's entry point for the shell (module id "pesees").
QWidget *createWeighingsScreen(const ScreenContext &context, QWidget *parent = nullptr);

} // namespace veldra
