/*
 * Sets up the herd form for creating or editing, which differ only in their texts and starting
 * values. The field list is built first for the base class, then filled from a HerdForm made of
 * either the defaults or the stored record. The field keys are the record's own keys, which ties
 * this dialog to HerdForm.
 */
#include "register/HerdDialog.h"

#include "core/Numbers.h"
#include "core/Species.h"
#include "register/HerdDisplay.h"
#include "register/HerdForm.h"

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

QList<FieldSpec> herdFields(const RecordList &farms, const QStringList &herders)
{
    // The first entry carries an empty value, the same one HerdForm::forNew() gives when there is
    // no farm, so that case has a matching choice.
    QList<FieldChoice> farmChoices = {{u"Sélectionner un élevage"_s, QString()}};
    for (const Record &farm : farms)
        farmChoices.append({HerdDisplay::codeAndName(farm), valueText(farm, "id"_L1)});
    return {
        FieldSpec::text(u"nom"_s, u"Nom"_s).withHint(u"Ex. Vaches laitières de saison sèche"_s),
        FieldSpec::choice(u"type"_s, u"Type"_s, HerdForm::types()),
        FieldSpec::choice(u"espece"_s, u"Espèce"_s, speciesNames()),
        FieldSpec::choice(u"elevageId"_s, u"Élevage"_s, farmChoices),
        FieldSpec::choice(u"objectif"_s, u"Objectif de production"_s, HerdForm::aims()),
        FieldSpec::suggest(u"responsable"_s, u"Berger / responsable"_s, herders).withHint(u"Facultatif"_s),
        FieldSpec::date(u"dateConstitution"_s, u"Date de constitution"_s),
        FieldSpec::choice(u"statut"_s, u"Statut"_s, HerdForm::statuses()),
        FieldSpec::multiLine(u"observations"_s, u"Observations"_s).withHint(u"Facultatif"_s).asFullWidth(),
    };
}

} // namespace

HerdDialog::HerdDialog(QWidget *host, const RecordList &farms, const QStringList &herders,
                       const Record &edited, const QString &today)
    : FormDialog(host, herdFields(farms, herders))
    , m_editedId(valueText(edited, "id"_L1))
{
    setObjectName(u"herdDialog"_s);
    setHeading(u"TROUPEAUX & LOTS"_s);
    // The id alone decides the mode: a record holding other fields but no id opens as a new herd,
    // and its fields are ignored.
    const bool editing = !m_editedId.isEmpty();
    setTitle(editing ? u"Modifier le troupeau"_s : u"Nouveau troupeau"_s);
    setSubmitText(editing ? u"Enregistrer les modifications"_s : u"Enregistrer"_s);

    const HerdForm form = editing ? HerdForm::fromRecord(edited) : HerdForm::forNew(farms, today);
    // Each key here must equal a key in herdFields(), since the values find their fields by key. A
    // new herd field therefore has to be added in both places and in HerdForm.
    setValues(QJsonObject{{u"nom"_s, form.nom},
                          {u"type"_s, form.type},
                          {u"espece"_s, form.espece},
                          {u"elevageId"_s, form.elevageId},
                          {u"objectif"_s, form.objectif},
                          {u"responsable"_s, form.responsable},
                          {u"dateConstitution"_s, form.dateConstitution},
                          {u"statut"_s, form.statut},
                          {u"observations"_s, form.observations}});
    // Applies to editing as well: without farms there is only the empty choice to select.
    if (farms.isEmpty()) {
        setWarning(u"Créez d’abord un élevage dans le module Élevages."_s);
        setSubmitEnabled(false);
    }
}

} // namespace veldra
