/*
 * Opens the farm dialogs and links them to FarmRegister and the shell. New and edit share
 * openFarmForm, where an empty edited id means a new farm. Opening a dialog only prepares its
 * values; on submit or confirmation a stored function runs the register's rule on the shell's
 * current lists and hands the Outcome to commit.
 */
#include "register/FarmDialogs.h"

#include "core/Collections.h"
#include "core/Keys.h"
#include "core/ShellState.h"
#include "register/FarmRegister.h"
#include "ui/FormDialog.h"
#include "ui/FormFlow.h"
#include "ui/ScreenContext.h"

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

QList<FieldChoice> breederChoices(const RecordList &breeders)
{
    QList<FieldChoice> choices;
    choices.reserve(breeders.size() + 1);
    // The first choice carries an empty id, so "no breeder chosen" can be shown;
    // FarmRegister::checkForm refuses that value.
    choices.append({u"Sélectionner un éleveur"_s, QString()});
    for (const Record &breeder : breeders)
        choices.append({FarmRegister::breederChoiceLabel(breeder), breeder.text("id"_L1)});
    return choices;
}

// The field keys must match FarmRegister::formKeys, because save ignores a key that is not listed
// there.
FormDeclaration farmForm(const RecordList &breeders)
{
    return {
        u"farmDialog"_s,
        u"MODULE ÉLEVAGES"_s,
        u"Nouvel élevage"_s,
        u"Modifier l’élevage"_s,
        u"Créer l’élevage"_s,
        u"Enregistrer les modifications"_s,
        {
            FieldSpec::text(u"nom"_s, u"Nom de l’élevage"_s).withHint(u"Ex. Campement de Dakoro"_s).asRequired(),
            FieldSpec::choice(u"eleveurId"_s, u"Éleveur responsable"_s, breederChoices(breeders)).asRequired(),
            FieldSpec::choice(u"type"_s, u"Type"_s, FarmRegister::types()),
            FieldSpec::choice(u"systeme"_s, u"Système d’élevage"_s, FarmRegister::systems()),
            FieldSpec::decimal(u"superficie"_s, u"Surface pastorale (ha)"_s).withMinimum(0).withStep(0.01),
            FieldSpec::choice(u"orientation"_s, u"Orientation principale"_s, FarmRegister::orientations()),
            FieldSpec::text(u"region"_s, u"Région"_s),
            FieldSpec::text(u"departement"_s, u"Département"_s),
            FieldSpec::text(u"commune"_s, u"Commune"_s),
            FieldSpec::text(u"village"_s, u"Village / campement"_s),
            FieldSpec::choice(u"statut"_s, u"Statut"_s, FarmRegister::statuses()).asFullWidth(),
        },
    };
}

// The values are taken by copy, so clearing the breeder below changes the form's starting values
// and not the stored farm.
FormDialog *openFarmForm(const ScreenContext &context, QWidget *over, const QString &editedId, Record values)
{
    const RecordList &breeders = context.shell->list(Keys::eleveurs);
    // A farm whose breeder is gone (restored data) asks for a breeder again
    // rather than showing an unknown id.
    if (indexOfId(breeders, values.text("eleveurId"_L1)) < 0)
        values.insert(u"eleveurId"_s, QString());

    // This runs on submit, after openFarmForm has returned, so it captures the context and the id
    // by copy. The lists are fetched from the shell at that moment: a breeder deleted while the
    // form was open is then missing and the save is refused, rather than checked against old data.
    const auto save = [context, editedId](const Record &typed) {
        ShellState &shell = *context.shell;
        return shell.commit(Keys::elevages, FarmRegister::save(shell.list(Keys::elevages),
                                                               shell.list(Keys::eleveurs), editedId, typed,
                                                               *context.clock));
    };
    // A non-empty id selects the edit title and button text.
    FormDialog *form = FormFlow::open(over, farmForm(breeders), values, !editedId.isEmpty(), save,
                                      context.notifier());
    // Without breeders checkForm would refuse every save, so submitting is blocked from the start.
    // This applies to the edit form too.
    if (breeders.isEmpty()) {
        form->setWarning(FarmRegister::noBreederWarning());
        form->setSubmitEnabled(false);
    }
    return form;
}

} // namespace

FormDialog *openNewFarmDialog(const ScreenContext &context, QWidget *over)
{
    // The empty id makes save create a farm instead of changing one.
    return openFarmForm(context, over, {},
                        FarmRegister::newForm(context.shell->profile(), context.shell->list(Keys::eleveurs)));
}

FormDialog *openEditFarmDialog(const ScreenContext &context, QWidget *over, const QString &farmId)
{
    const RecordList &farms = context.shell->list(Keys::elevages);
    const qsizetype at = indexOfId(farms, farmId);
    if (at < 0)
        return nullptr;
    return openFarmForm(context, over, farmId, FarmRegister::editForm(farms.at(at)));
}

ConfirmDialog *openFarmDeletion(const ScreenContext &context, QWidget *over, const QString &farmId)
{
    const RecordList &farms = context.shell->list(Keys::elevages);
    const qsizetype at = indexOfId(farms, farmId);
    if (at < 0)
        return nullptr;
    // The confirmation may come much later, so the farm is passed by id and looked up again by
    // FarmRegister::remove; the position found above could be out of date. The store goes along
    // because the linked animals, herds and pastures are read from it.
    const auto remove = [context, farmId] {
        ShellState &shell = *context.shell;
        return shell.commit(Keys::elevages,
                            FarmRegister::remove(shell.list(Keys::elevages), shell.store(), farmId));
    };
    // The question is built now, from the farm as it stands when the dialog opens.
    return FormFlow::confirm(over, u"farmDeletion"_s, u"Supprimer cet élevage ?"_s,
                             FarmRegister::deletionQuestion(farms.at(at)), remove,
                             context.notifier());
}

} // namespace veldra
