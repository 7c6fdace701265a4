#include "register/FarmDialogs.h"

#include "core/Collections.h"
#include "core/Keys.h"
#include "core/ShellState.h"
#include "register/FarmRegistry.h"
#include "ui/ConfirmDialog.h"
#include "ui/FormDialog.h"
#include "ui/ScreenContext.h"

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

QList<FieldChoice> breederChoices(const RecordList &breeders)
{
    QList<FieldChoice> choices;
    choices.reserve(breeders.size() + 1);
    choices.append({u"Sélectionner un éleveur"_s, QString()});
    for (const Record &breeder : breeders)
        choices.append({FarmRegistry::breederChoiceLabel(breeder), breeder.text("id"_L1)});
    return choices;
}

QList<FieldSpec> farmFields(const RecordList &breeders)
{
    return {
        FieldSpec::text(u"nom"_s, u"Nom de l’élevage"_s).withHint(u"Ex. Campement de Dakoro"_s).asRequired(),
        FieldSpec::choice(u"eleveurId"_s, u"Éleveur responsable"_s, breederChoices(breeders)).asRequired(),
        FieldSpec::choice(u"type"_s, u"Type"_s, FarmRegistry::types()),
        FieldSpec::choice(u"systeme"_s, u"Système d’élevage"_s, FarmRegistry::systems()),
        FieldSpec::decimal(u"superficie"_s, u"Surface pastorale (ha)"_s).withMinimum(0).withStep(0.01),
        FieldSpec::choice(u"orientation"_s, u"Orientation principale"_s, FarmRegistry::orientations()),
        FieldSpec::text(u"region"_s, u"Région"_s),
        FieldSpec::text(u"departement"_s, u"Département"_s),
        FieldSpec::text(u"commune"_s, u"Commune"_s),
        FieldSpec::text(u"village"_s, u"Village / campement"_s),
        FieldSpec::choice(u"statut"_s, u"Statut"_s, FarmRegistry::statuses()).asFullWidth(),
    };
}

void notify(const ScreenContext &context, const QString &text)
{
    if (context.showNotice)
        context.showNotice(text);
}

FormDialog *openFarmForm(const ScreenContext &context, QWidget *over, const QString &editedId, Record values)
{
    const RecordList &breeders = context.shell->list(Keys::eleveurs);
    // A farm whose breeder is gone (restored data) asks for a breeder again
    // rather than showing an unknown id.
    if (indexOfId(breeders, values.text("eleveurId"_L1)) < 0)
        values.insert(u"eleveurId"_s, QString());

    auto *form = new FormDialog(over, farmFields(breeders));
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setObjectName(u"farmDialog"_s);
    form->setHeading(u"MODULE ÉLEVAGES"_s);
    form->setTitle(editedId.isEmpty() ? u"Nouvel élevage"_s : u"Modifier l’élevage"_s);
    form->setSubmitText(editedId.isEmpty() ? u"Créer l’élevage"_s : u"Enregistrer les modifications"_s);
    form->setValues(values);
    if (breeders.isEmpty()) {
        form->setWarning(FarmRegistry::noBreederWarning());
        form->setSubmitEnabled(false);
    }

    QObject::connect(form, &FormDialog::submitted, form, [form, context, editedId] {
        ShellState &shell = *context.shell;
        const Record typed = form->values();
        if (const auto refusal = FarmRegistry::checkForm(typed, shell.list(Keys::eleveurs))) {
            form->showFieldError(refusal->field, refusal->message);
            return;
        }
        const RegistryOutcome outcome = FarmRegistry::save(
            shell.list(Keys::elevages), shell.list(Keys::eleveurs), editedId, typed, *context.clock);
        const RegistryCommit commit = commitToShell(shell, Keys::elevages, outcome);
        notify(context, commit.notice);
        if (commit.saved)
            form->close();
        else
            form->setError(commit.notice); // the typed fields stay for another try
    });
    form->open();
    return form;
}

} // namespace

FormDialog *openNewFarmDialog(const ScreenContext &context, QWidget *over)
{
    return openFarmForm(context, over, {},
                        FarmRegistry::newForm(context.shell->profile(), context.shell->list(Keys::eleveurs)));
}

FormDialog *openEditFarmDialog(const ScreenContext &context, QWidget *over, const QString &farmId)
{
    const RecordList &farms = context.shell->list(Keys::elevages);
    const qsizetype at = indexOfId(farms, farmId);
    if (at < 0)
        return nullptr;
    return openFarmForm(context, over, farmId, FarmRegistry::editForm(farms.at(at)));
}

ConfirmDialog *openFarmDeletion(const ScreenContext &context, QWidget *over, const QString &farmId)
{
    const RecordList &farms = context.shell->list(Keys::elevages);
    const qsizetype at = indexOfId(farms, farmId);
    if (at < 0)
        return nullptr;
    auto *confirm
        = new ConfirmDialog(over, u"Supprimer cet élevage ?"_s, FarmRegistry::deletionQuestion(farms.at(at)));
    confirm->setAttribute(Qt::WA_DeleteOnClose);
    confirm->setObjectName(u"farmDeletion"_s);
    QObject::connect(confirm, &ConfirmDialog::confirmed, confirm, [context, farmId] {
        ShellState &shell = *context.shell;
        const RegistryOutcome outcome
            = FarmRegistry::remove(shell.list(Keys::elevages), shell.store(), farmId);
        notify(context, commitToShell(shell, Keys::elevages, outcome).notice);
    });
    confirm->open();
    return confirm;
}

} // namespace veldra
