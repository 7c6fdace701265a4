/*
 * Describes the breeders screen as data and connects it to the shell's breeder list. The
 * declaration supplies texts, columns and row actions, and the constructor ties the screen's
 * events to the breeder dialogs. Those handlers do not refresh the screen themselves: a change of
 * the shell's list triggers reload, which renews the cards and the rows together.
 */
#include "register/BreedersScreen.h"

#include "core/Keys.h"
#include "core/Numbers.h"
#include "core/ShellState.h"
#include "register/BreederDialogs.h"
#include "register/BreederRegister.h"
#include "register/RegistryNames.h"

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

QString text(const Record &record, const char *key)
{
    return valueText(record, QLatin1String(key));
}

// Two orders and names here are used elsewhere: the cards must stay in the order in which reload
// passes their values, and the ids "edit" and "delete" must match the onAction calls in the
// constructor. The designated initializers must also follow the order of the members in
// RegisterDeclaration.
RegisterDeclaration declaration()
{
    return {
        .objectName = u"breedersScreen"_s,
        .heading = {u"REGISTRE MÉTIER"_s, u"Éleveurs"_s,
                    u"Gérez les éleveurs, leurs coordonnées et les principales espèces qu’ils élèvent."_s,
                    u"+ Ajouter un éleveur"_s},
        .cards = {{u"Total"_s, u"fiches enregistrées"_s},
                  {u"Actifs"_s, u"éleveurs suivis"_s},
                  {u"Femmes"_s, u"dans le registre"_s},
                  {u"Régions"_s, u"couverture actuelle"_s}},
        .search = {u"Rechercher par nom, code, téléphone, commune…"_s, u"Rechercher un éleveur"_s},
        .filters = {{u"statut"_s, u"Filtrer par statut"_s}},
        .table = {u"breedersTable"_s, u"Registre des éleveurs"_s},
        .columns = {
            TableColumn{u"Code"_s, [](const Record &r) { return CellContent::strong(text(r, "code")); }, 100}
                .showingWhole(WholeCell::code(u"ELV")),
            {u"Éleveur"_s,
             [](const Record &r) {
                 return CellContent::lines(RegistryNames::fullName(r), text(r, "sexe"), true)
                     .withLeading(BreederRegister::initials(r));
             },
             210, true},
            {u"Contact"_s, [](const Record &r) { return CellContent::text(BreederRegister::contact(r)); }, 118},
            {u"Localisation"_s, [](const Record &r) { return CellContent::text(BreederRegister::location(r)); },
             190, true},
            {u"Espèce principale"_s,
             [](const Record &r) { return CellContent::text(text(r, "especePrincipale")); }, 180, true},
            {u"Statut"_s,
             [](const Record &r) {
                 const QString status = text(r, "statut");
                 // A status other than "Actif", even an empty one, gets the neutral tone.
                 return CellContent::badge(status, status == "Actif"_L1 ? Tone::Success : Tone::Neutral);
             },
             84},
        },
        .actions = {RowAction(u"edit"_s, u"Modifier"_s), RowAction(u"delete"_s, u"Supprimer"_s, RowAction::Danger)},
        .emptyCollection = {u"🧑🏾"_s, u"Votre registre est vide"_s,
                            u"Enregistrez votre premier éleveur pour commencer."_s, u"Ajouter un éleveur"_s},
        .noMatch = {u"🧑🏾"_s, u"Aucun résultat"_s, u"Modifiez les critères de recherche."_s, {}},
    };
}

} // namespace

BreedersScreen::BreedersScreen(const ScreenContext &context, QWidget *parent)
    : RegisterScreen(context, declaration(), BreederRegister::index(), parent)
{
    // Activating a row and choosing its "edit" action lead to the same form.
    onCreate([this] { openNewForm(); });
    onActivated([this](const QString &id) { openEditForm(id); });
    onAction(u"edit"_s, [this](const QString &id) { openEditForm(id); });
    // Inside the constructor the plain name `context` means the parameter, so `this->` is needed
    // to reach the accessor, which still works when the action runs later.
    onAction(u"delete"_s, [this](const QString &id) { openBreederDeletion(this->context(), this, id); });
    // Covers changes made outside this screen as well, such as a breeder saved from the dashboard.
    followShellLists({Keys::eleveurs}, [this] { reload(); });
    // The first fill; later ones come through the subscription above.
    reload();
}

void BreedersScreen::openNewForm()
{
    openNewBreederDialog(context(), this);
}

void BreedersScreen::openEditForm(const QString &breederId)
{
    // If the breeder has left the list meanwhile, the call returns nullptr and no form opens. The
    // pointer can be dropped, as the dialog deletes itself.
    openEditBreederDialog(context(), this, breederId);
}

void BreedersScreen::reload()
{
    const RecordList &breeders = context().shell->list(Keys::eleveurs);
    context().noticeUnreadLists({Keys::eleveurs});
    // The figures come from the whole list, so searching or filtering the table does not change
    // the cards.
    const BreederIndicators figures = BreederRegister::indicators(breeders);
    // Values go by position: total, active, women, regions, as the cards are declared.
    setCardValues({formatNumber(figures.total, 0), formatNumber(figures.active, 0),
                   formatNumber(figures.women, 0), formatNumber(figures.regions, 0)});
    setRecords(breeders);
}

QWidget *createBreedersScreen(const ScreenContext &context, QWidget *parent)
{
    // The parent owns the screen; without a parent, the caller must delete it.
    return new BreedersScreen(context, parent);
}

} // namespace veldra
