/*
 * Opens the dialogs that create, edit and delete a breeder. Creating and editing share one form
 * declaration and one save function, told apart by whether editedId is empty. BreederRegister
 * works out each change from the shell's current lists, and the shell's commit takes the result
 * under the breeders' key, giving the Outcome that the dialog flow receives.
 */
#include "register/BreederDialogs.h"

#include "core/Collections.h"
#include "core/Keys.h"
#include "core/ShellState.h"
#include "register/BreederRegister.h"
#include "ui/FormDialog.h"
#include "ui/FormFlow.h"
#include "ui/ScreenContext.h"

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

FormDeclaration breederForm()
{
    // Each choice pairs the label shown with the value BreederRegister uses, in that order; the
    // labels can change without touching stored values.
    QList<FieldChoice> ageGroups;
    for (const QString &value : BreederRegister::ageGroups())
        ageGroups.append({BreederRegister::ageGroupLabel(value), value});
    return {
        u"breederDialog"_s,
        u"MODULE ÉLEVEURS"_s,
        u"Nouvel éleveur"_s,
        u"Modifier l’éleveur"_s,
        u"Créer l’éleveur"_s,
        u"Enregistrer les modifications"_s,
        {
            FieldSpec::text(u"prenom"_s, u"Prénom"_s).asRequired(),
            FieldSpec::text(u"nom"_s, u"Nom"_s).asRequired(),
            FieldSpec::choice(u"sexe"_s, u"Sexe"_s, BreederRegister::sexes()),
            FieldSpec::choice(u"categorieAge"_s, u"Tranche d’âge"_s, ageGroups),
            FieldSpec::text(u"telephone"_s, u"Téléphone"_s).withHint(u"Ex. 90 00 00 00"_s),
            FieldSpec::text(u"region"_s, u"Région"_s),
            FieldSpec::text(u"commune"_s, u"Commune"_s),
            FieldSpec::text(u"village"_s, u"Village / campement"_s),
            FieldSpec::choice(u"especePrincipale"_s, u"Espèce principale"_s, BreederRegister::mainSpecies()),
            FieldSpec::choice(u"statut"_s, u"Statut"_s, BreederRegister::statuses()).asFullWidth(),
        },
    };
}

FormDialog *openBreederForm(const ScreenContext &context, QWidget *over, const QString &editedId,
                            const Record &values)
{
    // Runs on submit, after this function has returned, so it keeps its own copies of the context
    // and the id. The list is read from the shell again at that moment, so changes made while the
    // form was open are kept.
    const auto save = [context, editedId](const Record &typed) {
        ShellState &shell = *context.shell;
        return shell.commit(Keys::eleveurs,
                            BreederRegister::save(shell.list(Keys::eleveurs), editedId, typed, *context.clock));
    };
    return FormFlow::open(over, breederForm(), values, !editedId.isEmpty(), save,
                          context.notifier());
}

} // namespace

FormDialog *openNewBreederDialog(const ScreenContext &context, QWidget *over)
{
    return openBreederForm(context, over, {}, BreederRegister::newForm(context.shell->profile()));
}

FormDialog *openEditBreederDialog(const ScreenContext &context, QWidget *over, const QString &breederId)
{
    const RecordList &breeders = context.shell->list(Keys::eleveurs);
    const qsizetype at = indexOfId(breeders, breederId);
    // An unknown id opens nothing, and callers have to expect null here as in openBreederDeletion.
    if (at < 0)
        return nullptr;
    return openBreederForm(context, over, breederId, BreederRegister::editForm(breeders.at(at)));
}

ConfirmDialog *openBreederDeletion(const ScreenContext &context, QWidget *over, const QString &breederId)
{
    const RecordList &breeders = context.shell->list(Keys::eleveurs);
    const qsizetype at = indexOfId(breeders, breederId);
    if (at < 0)
        return nullptr;
    // The question is built from the breeder as found now, but the removal reads both lists again
    // once confirmed, so that a farm linked to the breeder in the meantime is taken into account.
    const auto remove = [context, breederId] {
        ShellState &shell = *context.shell;
        // Farms that could not be read may still point to the breeder.
        if (const QString unread = shell.listError(Keys::elevages); !unread.isEmpty())
            return Outcome::refusal(unread);
        return shell.commit(Keys::eleveurs, BreederRegister::remove(shell.list(Keys::eleveurs),
                                                                    shell.list(Keys::elevages), breederId));
    };
    return FormFlow::confirm(over, u"breederDeletion"_s, u"Supprimer cet éleveur ?"_s,
                             BreederRegister::deletionQuestion(breeders.at(at)), remove,
                             context.notifier());
}

} // namespace veldra
