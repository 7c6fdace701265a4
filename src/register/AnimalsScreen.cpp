/*
 * Shows the animal register as a table with cards and turns the user's actions into register
 * operations. The constructor loads the data, connects the actions by animal id and fills the
 * cards and the table. Forms and confirmations call back into run, which refuses everything while
 * the data has a read error and otherwise gives the operation a fresh AnimalRegister. The outcome
 * comes back through take, where a done one replaces the animals in m_data before the cards and
 * the table are filled again. The table's cells read that same m_data, so it has to be updated
 * first.
 */
#include "register/AnimalsScreen.h"

#include "core/Clock.h"
#include "core/Dates.h"
#include "core/Keys.h"
#include "core/Livestock.h"
#include "core/Numbers.h"
#include "core/ShellState.h"
#include "core/Species.h"
#include "register/AnimalDisplay.h"
#include "register/AnimalExit.h"
#include "register/AnimalFile.h"
#include "register/AnimalFileDialog.h"
#include "register/AnimalFormDialog.h"
#include "register/AnimalIndicators.h"
#include "register/AnimalRegister.h"
#include "ui/FormDialog.h"
#include "ui/RegisterPage.h"
#include "ui/ScreenMessage.h"
#include "ui/Theme.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

QString text(const Record &record, const QString &key)
{
    return valueText(record, key);
}

// Decides the badge's tone, the label of the "exit" action and what that action does. The label
// and the handler must keep using the same test, or "Réintégrer" could open the exit form.
bool isPresent(const Record &animal)
{
    return text(animal, u"statut"_s) == statusPresent;
}

// Without a shell the farm list is simply empty, and the screen can still be built.
RecordList farmsOf(const ScreenContext &context)
{
    return context.shell ? context.shell->list(Keys::elevages) : RecordList();
}

// The cells read the screen's data, made before the first row is shown.
RegisterDeclaration declaration(const AnimalRegisterData &data, const QString &today)
{
    // The cells copy this pointer, so it must lead to an object that lives as long as the table.
    // As setAnimals changes that object in place, the cells find the new animals without being
    // declared again.
    const AnimalRegisterData *shown = &data;
    return {
        .objectName = u"animalsScreen"_s,
        .heading = {u"CHEPTEL · IDENTIFICATION"_s, u"Animaux"_s,
                    u"Fiche individuelle de chaque animal : identifiant, race, sexe, naissance, parents, troupeau, "
                    u"santé, reproduction et croissance."_s,
                    u"+ Nouvel animal"_s},
        .cards = {{u"Cheptel présent"_s, {}}, {u"Femelles"_s, u"présentes"_s}, {u"Mâles"_s, u"présents"_s},
                  {u"Sorties"_s, {}}},
        .search = {u"Rechercher par identifiant, nom, race, troupeau…"_s, u"Rechercher un animal"_s},
        .filters = {{u"espece"_s, u"Filtrer par espèce"_s}, {u"statut"_s, u"Filtrer par statut"_s}},
        .table = {{}, u"Registre des animaux"_s},
        .columns = {
            TableColumn{u"Code"_s, [](const Record &r) { return CellContent::strong(text(r, u"code"_s)); }, 96}
                .showingWhole(WholeCell::code(u"ANI")),
            TableColumn{u"Animal"_s,
                        [](const Record &r) {
                            return CellContent::lines(text(r, u"identifiant"_s), AnimalDisplay::subtitle(r), true)
                                .withLeading(AnimalDisplay::speciesBadge(text(r, u"espece"_s)));
                        },
                        172}
                .showingWhole(WholeCell::identifier().withLeading(u"🐄"_s)),
            {u"Espèce / race"_s,
             [](const Record &r) {
                 const QString race = text(r, u"race"_s);
                 return CellContent::lines(text(r, u"espece"_s), race.isEmpty() ? u"—"_s : race);
             },
             140, true},
            {u"Sexe · âge"_s,
             [today](const Record &r) {
                 // The age is counted up to the day the screen was built: today is copied into the
                 // cell and does not move on at midnight while the screen stays open.
                 return CellContent::lines(text(r, u"sexe"_s), formatAge(text(r, u"dateNaissance"_s), today));
             },
             100},
            // The parents' identifiers give way before the animal's own.
            TableColumn{u"Parents"_s,
                        [shown](const Record &r) {
                            return CellContent::lines(AnimalDisplay::motherLine(*shown, r),
                                                      AnimalDisplay::fatherLine(*shown, r));
                        },
                        176},
            {u"Troupeau"_s,
             [shown](const Record &r) { return CellContent::text(AnimalDisplay::herdName(*shown, r)); }, 140,
             true},
            {u"Poids"_s,
             [shown](const Record &r) { return CellContent::strong(AnimalDisplay::lastWeight(*shown, r)); }, 88,
             false, Qt::AlignRight | Qt::AlignVCenter},
            TableColumn{u"Statut"_s,
                        [shown, today](const Record &r) {
                            const CellContent badge = CellContent::badge(
                                text(r, u"statut"_s), isPresent(r) ? Tone::Success : Tone::Neutral);
                            // The withdrawal line is added under the badge whatever the status;
                            // when it is empty the cell is the badge alone.
                            const QString withdrawal = AnimalDisplay::withdrawalLine(*shown, r, today);
                            return withdrawal.isEmpty() ? badge : badge.withExtra(withdrawal, Tone::Warning);
                        },
                        110}
                .showingWhole(CellContent::badge(u"Présent"_s, Tone::Success)
                                  .withExtra(u"Attente → "_s + WholeCell::date().primary, Tone::Warning)),
        },
        .actions = {RowAction(u"file"_s, u"Fiche"_s, RowAction::Primary),
                    RowAction(u"edit"_s, u"Modifier"_s),
                    RowAction(u"exit"_s, u"Sortie"_s) .labelledBy([](const Record &r) { return isPresent(r) ? u"Sortie"_s : u"Réintégrer"_s; }, {u"Réintégrer"_s}),
                    RowAction(u"delete"_s, u"Supprimer"_s, RowAction::Danger)},
        .emptyCollection = {u"🏷️"_s, u"Aucun animal enregistré"_s,
                            u"Créez la fiche de votre premier animal."_s, u"Nouvel animal"_s},
        .noMatch = {u"🏷️"_s, u"Aucun résultat"_s, u"Modifiez les filtres."_s, {}},
        .hint = u"Une vente se déclare dans Ventes & achats ; une mise bas enregistrée dans Reproduction crée "
        u"automatiquement les fiches des petits avec leurs parents."_s,
        .reporting = RegisterDeclaration::Reporting::ScreenMessage,
    };
}

} // namespace

// The base class is built before m_data, so declaration may take the address of m_data but must
// not read it. m_today and m_data follow in the order of their declaration in the class, and the
// records are passed to the table only in the body, once the data is loaded.
AnimalsScreen::AnimalsScreen(const ScreenContext &context, QWidget *parent)
    : RegisterScreen(context, declaration(m_data, context.clock->today()), AnimalRegister::index(m_data),
                     parent)
    , m_today(context.clock->today())
    , m_data(AnimalRegisterData::load(*context.store, farmsOf(context)))
{
    onCreate([this] { openNewForm(); });
    onActivated([this](const QString &id) { openFile(id); });
    onAction(u"file"_s, [this](const QString &id) { openFile(id); });
    onAction(u"edit"_s, [this](const QString &id) { openEditForm(id); });
    onAction(u"exit"_s, [this](const QString &id) {
        // The status is read at the moment of the click, from the current data. An id that is no
        // longer found also goes to reenter, where the register gives the answer.
        const Record *animal = m_data.animal(id);
        if (animal && isPresent(*animal))
            openExitForm(id);
        else
            reenter(id);
    });
    onAction(u"delete"_s, [this](const QString &id) { askDeletion(id); });
    showCards();
    setRecords(m_data.animals());
    // The lists may be incomplete at this point, yet they are still shown; the same text is the
    // refusal that run gives to every attempt to write.
    if (!m_data.readError().isEmpty())
        page()->message()->showMessage(m_data.readError(), Tone::Danger);
}

void AnimalsScreen::showCards()
{
    const AnimalIndicators &figures = m_data.indicators();
    // The values and captions follow the order of the cards in declaration: present, females,
    // males, exits. The two captions left empty belong to the cards whose caption is a fixed text
    // there.
    setCardValues({formatNumber(figures.present, 0), formatNumber(figures.presentFemales, 0),
                   formatNumber(figures.presentMales, 0), formatNumber(figures.exits, 0)},
                  {figures.presentCaption(), QString(), QString(), figures.exitsCaption()});
}

Outcome AnimalsScreen::run(const Operation &operation) const
{
    // Nothing is written from lists that could not be read.
    if (!m_data.readError().isEmpty())
        return Outcome::refusal(m_data.readError());
    // The AnimalRegister lives only for this call, so an operation must not keep the reference it
    // receives.
    return operation(AnimalRegister(*context().store, *context().clock));
}

// A wrong exit date, refused on the field "date", is reported here and also returned for the form.
// A refusal without a field is only returned, so that it is not reported from here as well.
Outcome AnimalsScreen::runForm(const Operation &operation)
{
    const Outcome outcome = run(operation);
    // The form shows a field's refusal under it; the screen message shows every refusal.
    if (outcome.isRefused() && !outcome.field.isEmpty())
        report(outcome);
    return outcome;
}

void AnimalsScreen::take(const Outcome &outcome)
{
    if (outcome.isDone()) {
        // The data comes first because showCards and setRecords read it. After a refusal or a
        // failed write this block is skipped, and cards and table stay as they were.
        m_data.setAnimals(outcome.records);
        showCards();
        setRecords(m_data.animals());
    }
    report(outcome);
}

Report AnimalsScreen::follow()
{
    return [this](const Outcome &outcome) {
        take(outcome);
    };
}

void AnimalsScreen::openNewForm()
{
    openForm(AnimalForm::blank(m_data.farms(), m_today), {});
}

void AnimalsScreen::openEditForm(const QString &animalId)
{
    if (const Record *animal = m_data.animal(animalId))
        openForm(AnimalForm::fromRecord(*animal), animalId);
}

void AnimalsScreen::openForm(const AnimalForm &form, const QString &editedId)
{
    auto *dialog = new AnimalFormDialog(this, m_data, form, editedId);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Runs when the form is submitted, after openForm has returned, so editedId is captured by
    // value. The animals and herds are read from m_data at that moment and not as they were when
    // the form opened.
    const auto save = [this, editedId](const Record &typed) {
        return runForm([&](const AnimalRegister &animals) {
            return animals.save(m_data.animals(), m_data.herds(), AnimalForm::fromRecord(typed), editedId);
        });
    };
    FormFlow::run(dialog, save, follow(), FormFlow::OnWriteFailure::Close);
}

void AnimalsScreen::openFile(const QString &animalId)
{
    const std::optional<AnimalFile> file = AnimalFile::build(m_data, animalId, m_today);
    if (!file)
        return;
    auto *dialog = new AnimalFileDialog(this, *file);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // A parent's or descendant's file takes the place of this one.
    connect(dialog, &AnimalFileDialog::animalRequested, this, [this, dialog](const QString &id) {
        // With WA_DeleteOnClose, close() leaves the deletion to the event loop, so the dialog and
        // the id sent with its signal still exist when the next file is opened.
        dialog->close();
        openFile(id);
    });
    connect(dialog, &AnimalFileDialog::editRequested, this, &AnimalsScreen::openEditForm);
    dialog->open();
}

// Does not look at the animal's status: the "exit" action does so before coming here, and for any
// other caller the check is left to recordExit.
void AnimalsScreen::openExitForm(const QString &animalId)
{
    const Record *animal = m_data.animal(animalId);
    if (!animal)
        return;
    // The date is checked by the register's rules, which refuse it with their own text.
    auto *dialog = new FormDialog(
        this,
        {
            FieldSpec::choice(u"statut"_s, u"Motif de sortie"_s, AnimalExit::offeredReasons()),
            FieldSpec::date(u"date"_s, u"Date"_s).asRequiredByRules(),
            FieldSpec::text(u"details"_s, u"Précisions"_s)
                .withHint(u"Ex. maladie, accident, autoconsommation, réforme pour âge"_s)
                .asFullWidth(),
        });
    dialog->setObjectName(u"animalExitDialog"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setHeading(u"SORTIE DU CHEPTEL"_s);
    dialog->setTitle(animalLabel(*animal));
    dialog->setSubmitText(u"Enregistrer la sortie"_s);
    const AnimalExit defaults{u"Mort"_s, m_today, {}};
    // These keys have to match the names of the fields above, and the save function reads the
    // typed values under the same three names.
    dialog->setValues(
        Record{{u"statut"_s, defaults.statut}, {u"date"_s, defaults.date}, {u"details"_s, defaults.details}});
    QLabel *note = Theme::label(
        u"La fiche et tout son historique sont conservés. Pour une vente, utilisez Ventes & achats."_s,
        Theme::Text::Muted);
    note->setObjectName(u"exitNote"_s);
    dialog->bodyLayout()->addWidget(note);
    // Captures the id and not the animal pointer, because the list it leads into can be replaced
    // while the dialog is open.
    const auto save = [this, animalId](const Record &typed) {
        const AnimalExit exit{text(typed, u"statut"_s), text(typed, u"date"_s), text(typed, u"details"_s)};
        return runForm([&](const AnimalRegister &animals) {
            return animals.recordExit(m_data.animals(), animalId, exit);
        });
    };
    FormFlow::run(dialog, save, follow(), FormFlow::OnWriteFailure::Close);
}

// There is no form here, so the operation runs at once. It uses run and not runForm because take
// reports every outcome, and a field's refusal would otherwise be reported twice.
void AnimalsScreen::reenter(const QString &animalId)
{
    take(run([&](const AnimalRegister &animals) { return animals.reenter(m_data.animals(), animalId); }));
}

void AnimalsScreen::askDeletion(const QString &animalId)
{
    const Record *animal = m_data.animal(animalId);
    if (!animal)
        return;
    // Asked directly from the register because the answer is a text and not an Outcome. Data with
    // a read error is therefore not refused at this step but after the confirmation, when the
    // removal goes through run.
    const QString refusal = AnimalRegister(*context().store, *context().clock).deletionRefusal(animalId);
    if (!refusal.isEmpty()) {
        report(Outcome::refusal(refusal));
        return;
    }
    const auto remove = [this, animalId] {
        return run([&](const AnimalRegister &animals) { return animals.remove(m_data.animals(), animalId); });
    };
    FormFlow::confirm(this, u"animalDeleteConfirm"_s, u"Supprimer cette fiche ?"_s,
                      AnimalRegister::deletionQuestion(*animal), remove, follow());
}

QWidget *createAnimalsScreen(const ScreenContext &context, QWidget *parent)
{
    return new AnimalsScreen(context, parent);
}

void prepareAnimalsScreen(const RecordStore &store)
{
    AnimalRegisterData::readAhead(store);
}

} // namespace veldra
