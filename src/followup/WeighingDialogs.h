#pragma once

#include "core/Outcome.h"
#include "core/Record.h"
#include "followup/WeighingRegister.h"
#include "ui/FormFlow.h"
#include "ui/OverlayDialog.h"

#include <functional>

namespace veldra {

class EntryList;
class FormDialog;
class GrowthChartWidget;
class RecordTable;
class WeighingData;

// The new-weighing form over `over`, filled with `values` (see
// WeighingRegister::newForm): the girth field and its note only with the
// tape, and for cattle each change of the girth proposes the weight.
FormDialog *openWeighingForm(QWidget *over, const WeighingData &data, const Record &values,
                             FormFlow::Save save, Report report);

// The herd form: herd, date and method, then one weight entry per present
// animal of the herd (cleared when another herd is chosen). The entries go
// to `save` in the order they were first filled. A failed write keeps the
// dialog open with what was typed.
using HerdSave = std::function<Outcome(const Record &form, const QList<WeighingRegister::Entry> &entries)>;
FormDialog *openHerdWeighingForm(QWidget *over, const WeighingData &data, const QString &today,
                                 const Record &values, HerdSave save, Report report);
// The entry list of a herd form.
EntryList *herdEntries(const FormDialog *dialog);

// One animal's growth: the growth chart over its weighings and their table,
// latest date first, each with "Supprimer".
class GrowthCurveDialog : public OverlayDialog
{
    Q_OBJECT
public:
    explicit GrowthCurveDialog(QWidget *host);

    void setAnimal(const QString &animalId, const QString &label, const RecordList &weighings);
    const QString &animalId() const { return m_animalId; }
    GrowthChartWidget *chart() const { return m_chart; }
    RecordTable *table() const { return m_table; }

signals:
    void deleteRequested(const QString &weighingId);

private:
    QString m_animalId;
    GrowthChartWidget *m_chart;
    RecordTable *m_table;
};

} // namespace veldra
