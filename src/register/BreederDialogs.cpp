#include "register/BreederDialogs.h"

#include "core/Collections.h"
#include "core/Keys.h"
#include "core/ShellState.h"
#include "register/BreederRegistry.h"
#include "ui/ConfirmDialog.h"
#include "ui/FormDialog.h"
#include "ui/ScreenContext.h"

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

QList<FieldSpec> breederFields()
{
    QList<FieldChoice> ageGroups;
    for (const QString &value : BreederRegistry::ageGroups())
        ageGroups.append({BreederRegistry::ageGroupLabel(value), value});
    return {
        FieldSpec::text(u"prenom"_s, u"Prénom"_s).asRequired(),
        FieldSpec::text(u"nom"_s, u"Nom"_s).asRequired(),
        FieldSpec::choice(u"sexe"_s, u"Sexe"_s, BreederRegistry::sexes()),
        FieldSpec::choice(u"categorieAge"_s, u"Tranche d’âge"_s, ageGroups),
        FieldSpec::text(u"telephone"_s, u"Téléphone"_s).withHint(u"Ex. 90 00 00 00"_s),
        FieldSpec::text(u"region"_s, u"Région"_s),
        FieldSpec::text(u"commune"_s, u"Commune"_s),
        FieldSpec::text(u"village"_s, u"Village / campement"_s),
        FieldSpec::choice(u"especePrincipale"_s, u"Espèce principale"_s, BreederRegistry::mainSpecies()),
        FieldSpec::choice(u"statut"_s, u"Statut"_s, BreederRegistry::statuses()).asFullWidth(),
    };
}

void notify(const ScreenContext &context, const QString &text)
{
    if (context.showNotice)
        context.showNotice(text);
}

FormDialog *openBreederForm(const ScreenContext &context, QWidget *over, const QString &editedId,
                            const Record &values)
{
    auto *form = new FormDialog(over, breederFields());
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setObjectName(u"breederDialog"_s);
    form->setHeading(u"MODULE ÉLEVEURS"_s);
    form->setTitle(editedId.isEmpty() ? u"Nouvel éleveur"_s : u"Modifier l’éleveur"_s);
    form->setSubmitText(editedId.isEmpty() ? u"Créer l’éleveur"_s : u"Enregistrer les modifications"_s);
    form->setValues(values);

    QObject::connect(form, &FormDialog::submitted, form, [form, context, editedId] {
        const Record typed = form->values();
        if (const auto refusal = BreederRegistry::checkForm(typed)) {
            form->showFieldError(refusal->field, refusal->message);
            return;
        }
        ShellState &shell = *context.shell;
        const RegistryOutcome outcome
            = BreederRegistry::save(shell.list(Keys::eleveurs), editedId, typed, *context.clock);
        const RegistryCommit commit = commitToShell(shell, Keys::eleveurs, outcome);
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

FormDialog *openNewBreederDialog(const ScreenContext &context, QWidget *over)
{
    return openBreederForm(context, over, {}, BreederRegistry::newForm(context.shell->profile()));
}

FormDialog *openEditBreederDialog(const ScreenContext &context, QWidget *over, const QString &breederId)
{
    const RecordList &breeders = context.shell->list(Keys::eleveurs);
    const qsizetype at = indexOfId(breeders, breederId);
    if (at < 0)
        return nullptr;
    return openBreederForm(context, over, breederId, BreederRegistry::editForm(breeders.at(at)));
}

ConfirmDialog *openBreederDeletion(const ScreenContext &context, QWidget *over, const QString &breederId)
{
    const RecordList &breeders = context.shell->list(Keys::eleveurs);
    const qsizetype at = indexOfId(breeders, breederId);
    if (at < 0)
        return nullptr;
    auto *confirm = new ConfirmDialog(over, u"Supprimer cet éleveur ?"_s,
                                      BreederRegistry::deletionQuestion(breeders.at(at)));
    confirm->setAttribute(Qt::WA_DeleteOnClose);
    confirm->setObjectName(u"breederDeletion"_s);
    QObject::connect(confirm, &ConfirmDialog::confirmed, confirm, [context, breederId] {
        ShellState &shell = *context.shell;
        // Farms that could not be read may still point to the breeder.
        const QString unread = shell.listError(Keys::elevages);
        const RegistryOutcome outcome = !unread.isEmpty()
            ? RegistryOutcome::refusal(unread)
            : BreederRegistry::remove(shell.list(Keys::eleveurs), shell.list(Keys::elevages), breederId);
        notify(context, commitToShell(shell, Keys::eleveurs, outcome).notice);
    });
    confirm->open();
    return confirm;
}

} // namespace veldra
