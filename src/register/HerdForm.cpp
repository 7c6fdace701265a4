/*
 * Carries a herd's editable fields between records and the dialog, and holds the defaults and
 * choices of the form. A record is read into a form with fromRecord() and laid back with
 * applyTo(), which must cover the same keys for an edit to keep every field.
 */
#include "register/HerdForm.h"

#include "core/Numbers.h"
#include "register/HerdStatus.h"

using namespace Qt::StringLiterals;

namespace veldra {

HerdForm HerdForm::forNew(const RecordList &farms, const QString &today)
{
    HerdForm form;
    form.type = u"Troupeau"_s;
    form.espece = u"Bovin"_s;
    // Preselects the first farm in list order; the check is needed because first() must not be
    // called on an empty list.
    form.elevageId = farms.isEmpty() ? QString() : valueText(farms.first(), "id"_L1);
    form.objectif = u"Mixte"_s;
    form.dateConstitution = today;
    form.statut = HerdStatus::active;
    return form;
}

HerdForm HerdForm::fromRecord(const Record &herd)
{
    HerdForm form;
    form.nom = valueText(herd, "nom"_L1);
    form.type = valueText(herd, "type"_L1);
    form.espece = valueText(herd, "espece"_L1);
    form.elevageId = valueText(herd, "elevageId"_L1);
    form.objectif = valueText(herd, "objectif"_L1);
    form.responsable = valueText(herd, "responsable"_L1);
    form.dateConstitution = valueText(herd, "dateConstitution"_L1);
    form.statut = valueText(herd, "statut"_L1);
    form.observations = valueText(herd, "observations"_L1);
    return form;
}

// Writes only the form's nine keys, so others already in the record, such as `id`, are left alone.
// Only the name is trimmed; the remaining texts are stored as they are, blanks included.
void HerdForm::applyTo(Record &record) const
{
    record.insert(u"nom"_s, nom.trimmed());
    record.insert(u"type"_s, type);
    record.insert(u"espece"_s, espece);
    record.insert(u"elevageId"_s, elevageId);
    record.insert(u"objectif"_s, objectif);
    record.insert(u"responsable"_s, responsable);
    record.insert(u"dateConstitution"_s, dateConstitution);
    record.insert(u"statut"_s, statut);
    record.insert(u"observations"_s, observations);
}

const QStringList &HerdForm::types()
{
    static const QStringList list = {u"Troupeau"_s, u"Lot"_s};
    return list;
}

const QStringList &HerdForm::aims()
{
    static const QStringList list
        = {u"Lait"_s,  u"Viande / embouche"_s, u"Reproduction"_s, u"Renouvellement"_s, u"Laine"_s, u"Œufs"_s,
           u"Mixte"_s, u"Traction"_s,          u"Autre"_s};
    return list;
}

// Leaves out the "Tous" of HerdFilter::statusChoices(), which is a filter choice and not a status
// to store.
const QStringList &HerdForm::statuses()
{
    static const QStringList list = {HerdStatus::active, HerdStatus::dissolved};
    return list;
}

} // namespace veldra
