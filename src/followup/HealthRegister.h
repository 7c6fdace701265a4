#pragma once

#include "core/Clock.h"
#include "core/Outcome.h"
#include "core/Record.h"
#include "core/RecordStore.h"
#include "core/RegisterIndex.h"

#include <QString>
#include <QStringList>

namespace veldra {

class HealthData;

// The register of veterinary interventions (collection "sante"): each one
// aims at one animal or one whole herd, done ("Réalisé") or planned
// ("Planifié"). Every operation checks, writes the whole collection and
// gives its Outcome (done: the new list and the intervention concerned); on
// a refusal or a failed write nothing stored changes. A realised creation
// with a cost may post its expense to the finance register: both are then
// written in one atomic write.
class HealthRegister
{
public:
    HealthRegister(RecordStore &store, const Clock &clock);

    static const QStringList &types(); // "Vaccination", … in their order
    static const QStringList &routes(); // "Injectable intramusculaire", …
    static const QStringList &reasons(); // suggestions for `motif`
    // The form's check box: post the cost as an expense.
    static QString postExpenseField() { return QStringLiteral("depenseFinances"); }

    // A new intervention's form: defaults of the register, the given status,
    // today's date and the first "Actif" herd; the check box ticked.
    static Record newForm(const HealthData &data, const QString &status, const QString &today);
    // The fields of an intervention the form edits.
    static Record editForm(const Record &intervention);
    // The form that records the booster of a due reminder.
    static Record boosterForm(const Record &reminded, const QString &today);

    // Creates (editedId empty) or changes an intervention from the form.
    // Checks run in order and the first failure is the refusal, on its field.
    Outcome save(const HealthData &data, const QString &editedId, const Record &form) const;
    // "Marquer réalisée": a planned intervention becomes done, dated the
    // earlier of its date and today, its head count taken again.
    Outcome markDone(const HealthData &data, const QString &id) const;
    // The refusal shown instead of the confirmation, or "".
    static QString deletionRefusal(const Record &intervention);
    // Deletes after the confirmation.
    Outcome remove(const HealthData &data, const QString &id) const;

    // The table's list: type filter ("Tous" or one type), the search over
    // code, type, motif, produit, veterinaire and the target label, by date
    // descending (equal dates keep stored order). It reads `data`, which must
    // outlive it.
    static RegisterIndex index(const HealthData &data);

private:
    Outcome write(const RecordList &interventions, const QString &message, const QString &id) const;
    // The head count a save stores: 1, or the present animals of the herd.
    static int headCount(const HealthData &data, const Record &form);

    RecordStore &m_store;
    const Clock &m_clock;
};

} // namespace veldra
