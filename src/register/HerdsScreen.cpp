/*
 * Shows the herds as a filterable table with indicator cards, and opens the dialogs that create,
 * edit, compose, fill or delete a herd. reload() reads the store into the farm and pasture names,
 * the animals and their head counts, which the table cells then read by reference. Row actions
 * come in with a herd id, look the herd up in the current records and open a dialog. Changes go
 * through HerdRegister, and a successful outcome brings the new list, which showHerds() or
 * setAnimals() puts on screen without another read.
 */
#include "register/HerdsScreen.h"

#include "core/Collections.h"
#include "core/Keys.h"
#include "core/Numbers.h"
#include "core/ShellState.h"
#include "register/HerdAssignment.h"
#include "register/HerdAssignmentDialog.h"
#include "register/HerdCompositionDialog.h"
#include "register/HerdDialog.h"
#include "register/HerdDisplay.h"
#include "register/HerdIndicators.h"
#include "register/HerdRegister.h"
#include "register/HerdStatus.h"
#include "register/HerderSuggestions.h"
#include "ui/ConfirmDialog.h"
#include "ui/FormFlow.h"
#include "ui/RegisterPage.h"
#include "ui/ScreenMessage.h"

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

QString text(const Record &record, QLatin1String key)
{
    return valueText(record, key);
}

// Maps each id to its `nom`. If an id is repeated, the last record wins.
QHash<QString, QString> namesById(const RecordList &records)
{
    QHash<QString, QString> names;
    names.reserve(records.size());
    for (const Record &record : records)
        names.insert(text(record, "id"_L1), text(record, "nom"_L1));
    return names;
}

// Decides both the colour of the status badge and whether animals can be assigned.
bool isActive(const Record &herd)
{
    return herd.text("statut"_L1) == HerdStatus::active;
}

// The cells read the screen's farm and pasture names and head counts,
// current at each reload.
RegisterDeclaration declaration(const QHash<QString, QString> &farmNames,
                                const QHash<QString, QString> &pastureNames, const HerdHeadcounts &headcounts)
{
    return {
        .objectName = u"troupeauxScreen"_s,
        .heading = {u"CHEPTEL"_s, u"Troupeaux & lots"_s,
                    u"Constituez vos troupeaux et lots (engraissement, laitières, renouvellement…) et suivez "
                    u"leurs effectifs en temps réel."_s,
                    u"+ Nouveau troupeau"_s},
        .cards = {{u"Troupeaux & lots"_s, {}, u"herdCountCard"_s},
                  {u"Effectif"_s, u"animaux présents affectés"_s, u"headcountCard"_s},
                  {u"Charge"_s, u"unités bétail tropical"_s, u"loadCard"_s},
                  {u"Non affectés"_s, u"animaux sans troupeau"_s, u"unassignedCard"_s}},
        .search = {u"Rechercher par code, nom, espèce, objectif, berger..."_s, u"Rechercher un troupeau"_s},
        .filters = {{u"statut"_s, u"Filtrer par statut"_s}},
        .table = {u"herdTable"_s, u"Troupeaux et lots"_s},
        .columns = {
            TableColumn{u"Code"_s, [](const Record &r) { return CellContent::strong(text(r, "code"_L1)); }, 100}
                .showingWhole(WholeCell::code(u"TRP")),
            {u"Troupeau / lot"_s,
             [](const Record &r) {
                 // The name and the type with species share one cell, led by the badge of the
                 // species.
                 return CellContent::lines(text(r, "nom"_L1), HerdDisplay::typeAndSpecies(r), true)
                     .withLeading(HerdDisplay::speciesBadge(text(r, "espece"_L1)));
             },
             250, true},
            {u"Élevage"_s,
             [&farmNames](const Record &r) {
                 // An unknown farm id gives an empty text here, which orDash() handles like any
                 // missing value.
                 return CellContent::text(HerdDisplay::orDash(farmNames.value(text(r, "elevageId"_L1))));
             },
             116},
            {u"Effectif"_s,
             [&headcounts](const Record &r) {
                 // The counts are looked up when the cell is built, so a row needs no pass over
                 // the animals. A herd without present animals gets zeros.
                 const HerdHeadcounts::Counts counts = headcounts.of(text(r, "id"_L1));
                 return CellContent::lines(HerdDisplay::headcount(counts.present),
                                           HerdDisplay::sexSplit(counts.females, counts.others()), true);
             },
             106},
            {u"Pâturage actuel"_s,
             [&pastureNames](const Record &r) {
                 return CellContent::text(HerdDisplay::orDash(pastureNames.value(text(r, "paturageId"_L1))));
             },
             132},
            {u"Objectif"_s,
             [](const Record &r) { return CellContent::text(HerdDisplay::orDash(text(r, "objectif"_L1))); }, 100},
            {u"Berger / responsable"_s,
             [](const Record &r) { return CellContent::text(HerdDisplay::orDash(text(r, "responsable"_L1))); },
             170},
            {u"Statut"_s,
             [](const Record &r) {
                 return CellContent::badge(text(r, "statut"_L1), isActive(r) ? Tone::Success : Tone::Neutral);
             },
             76},
        },
        .actions = {RowAction(u"composition"_s, u"Composition"_s),
                    RowAction(u"assign"_s, u"Affecter"_s, RowAction::Primary).enabledWhen(isActive),
                    RowAction(u"edit"_s, u"Modifier"_s),
                    RowAction(u"delete"_s, u"Supprimer"_s, RowAction::Danger)},
        .emptyCollection = {u"🐄"_s, u"Aucun troupeau"_s,
                            u"Ajoutez votre premier troupeau ou lot, ou modifiez les filtres de recherche."_s,
                            u"+ Nouveau troupeau"_s},
        .noMatch = {u"🐄"_s, u"Aucun troupeau"_s,
                    u"Ajoutez votre premier troupeau ou lot, ou modifiez les filtres de recherche."_s,
                    u"+ Nouveau troupeau"_s},
        .hint = u"Le pâturage actuel est mis à jour par le module Rotation des pâturages. Un troupeau qui "
        u"possède un historique ne se supprime pas : passez-le en « Dissous »."_s,
        .reporting = RegisterDeclaration::Reporting::ScreenMessage,
    };
}

} // namespace

// The base class is built before this class's own members, so at this point the maps and the
// counts may only be bound by reference, not read. They get their content from the reload() at the
// end of the constructor.
HerdsScreen::HerdsScreen(const ScreenContext &context, QWidget *parent)
    : RegisterScreen(context, declaration(m_farmNames, m_pastureNames, m_headcounts),
                     HerdRegister::index(m_farmNames), parent)
{
    onCreate([this] { openNewHerd(); });
    onAction(u"composition"_s, [this](const QString &id) { openComposition(id); });
    onAction(u"assign"_s, [this](const QString &id) { openAssignment(id); });
    onAction(u"edit"_s, [this](const QString &id) { openEdit(id); });
    onAction(u"delete"_s, [this](const QString &id) { confirmDelete(id); });
    reload();
}

// Names, animals and counts are replaced before the herds are shown, because the search index and
// the cells read them when the records arrive. Showing the herds first would pair new rows with
// old names and counts.
void HerdsScreen::reload()
{
    const RecordStore &store = *context().store;
    m_farmNames = namesById(farms());
    m_pastureNames = namesById(readCollection(store, Keys::paturages));
    CollectionRead animals = readCollectionChecked(store, Keys::animaux);
    CollectionRead herds = HerdRegister::readHerds(store);
    // The herds' error takes precedence when both reads fail. A reload without failure empties
    // this text, which lets saving and deleting work again.
    m_readError = herds.failed() ? herds.error : animals.error;
    if (!m_readError.isEmpty())
        page()->message()->showMessage(m_readError, Tone::Danger);
    m_animals = std::move(animals.records);
    // The member is assigned in place, so the reference held by the cells stays valid.
    m_headcounts = HerdHeadcounts(m_animals);
    showHerds(herds.records);
}

void HerdsScreen::showHerds(const RecordList &herds)
{
    // The records go in first because showIndicators() computes from records().
    setRecords(herds);
    showIndicators();
}

// Takes a new list of animals while the herds stay the same. The counts must be redone before the
// cards and the rows, since both read them.
void HerdsScreen::setAnimals(const RecordList &animals)
{
    m_animals = animals;
    m_headcounts = HerdHeadcounts(m_animals);
    showIndicators();
    refresh();
}

void HerdsScreen::showIndicators()
{
    const HerdIndicators figures = HerdIndicators::compute(records(), m_headcounts);
    // The values follow the order of the cards in declaration(). Only the first card gets its
    // caption here, as the other three declare a fixed one.
    setCardValues({figures.herdsValue(), figures.headcountValue(), figures.livestockUnitsValue(),
                   figures.unassignedValue()},
                  {figures.activeCaption()});
}

// Built anew for each use: it holds only references to the store and the clock, which must both be
// present in the context.
HerdRegister HerdsScreen::operations() const
{
    return HerdRegister(*context().store, *context().clock);
}

const RecordList &HerdsScreen::farms() const
{
    // Without a shell the function still has to return a reference, so an empty list that outlives
    // the call stands in.
    static const RecordList none;
    return context().shell ? context().shell->list(Keys::elevages) : none;
}

void HerdsScreen::openNewHerd()
{
    // The empty record is what marks a creation; openEdit() never passes one.
    openHerdDialog(Record());
}

void HerdsScreen::openEdit(const QString &herdId)
{
    const Record herd = findById(records(), herdId);
    if (!herd.isEmpty())
        openHerdDialog(herd);
}

// Serves both creation and editing. An id is taken from the dialog at opening, and save() creates
// a herd when that id is empty.
void HerdsScreen::openHerdDialog(const Record &edited)
{
    auto *dialog = new HerdDialog(this, farms(), herderSuggestions(*context().store), edited,
                                  context().clock->today());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The id is copied into the closure, so saving does not have to ask the dialog for it later.
    const auto save = [this, editedId = dialog->editedId()](const Record &values) {
        // After a failed read the lists on screen may be incomplete, and saving writes the whole
        // collection: the herds that were not read would be lost.
        if (!m_readError.isEmpty())
            return Outcome::refusal(m_readError);
        // The lists are those held at the moment of saving, not at the opening of the dialog, so a
        // reload in between is taken into account.
        Outcome outcome = operations().save(records(), m_animals, editedId, HerdForm::fromRecord(values));
        if (outcome.isDone())
            showHerds(outcome.records);
        return outcome;
    };
    // A failed write closes the dialog too, the list left as it was.
    FormFlow::run(dialog, save, reporter(), FormFlow::OnWriteFailure::Close);
}

void HerdsScreen::openComposition(const QString &herdId)
{
    const Record herd = findById(records(), herdId);
    if (herd.isEmpty())
        return;
    // The composition works from the animals already held here, without reading the store again.
    auto *dialog = new HerdCompositionDialog(this, herd, m_animals, context().clock->today());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void HerdsScreen::openAssignment(const QString &herdId)
{
    const Record herd = findById(records(), herdId);
    // The row action is enabled by the same test, repeated here because this method can only rely
    // on the id it receives.
    if (herd.isEmpty() || !isActive(herd))
        return;
    // Other screens may have changed the animals since this one was built.
    // A store that hands back the very list held here has nothing new.
    const RecordList animals = readCollection(*context().store, Keys::animaux);
    // Comparing the data address and the size costs nothing however many animals there are. When
    // both match, the recount and the redraw are skipped.
    if (animals.constData() != m_animals.constData() || animals.size() != m_animals.size())
        setAnimals(animals);
    // Gives the dialog the code of each herd by its id, for all the herds of the register and not
    // just the one being filled.
    QHash<QString, QString> herdCodes;
    herdCodes.reserve(records().size());
    for (const Record &each : records())
        herdCodes.insert(text(each, "id"_L1), text(each, "code"_L1));
    // The candidates are chosen after the refresh above, so they come from the same animals as the
    // counts on screen.
    auto *dialog = new HerdAssignmentDialog(this, herd, HerdAssignment::candidates(herd, m_animals),
                                            herdCodes, context().clock->today());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Unlike a form, the dialog stays open on a failed write, for another try.
    connect(dialog, &HerdAssignmentDialog::assignRequested, this,
            [this, dialog, herd](const QStringList &ids) {
                // The herd is a copy captured at opening, because this runs after openAssignment()
                // has returned. The animals, by contrast, are read again inside assign().
                const Outcome outcome = operations().assign(herd, ids);
                // The outcome holds all the animals, not just those moved, so it can replace the
                // list as it is.
                if (outcome.isDone())
                    setAnimals(outcome.records);
                if (report(outcome))
                    dialog->close();
                else
                    dialog->setError(outcome.message);
            });
    dialog->open();
}

void HerdsScreen::confirmDelete(const QString &herdId)
{
    const Record herd = findById(records(), herdId);
    if (herd.isEmpty())
        return;
    // Only the id is captured. The list it is removed from is the one on screen when the user
    // confirms.
    const auto remove = [this, herdId] {
        // As when saving, a list that was not fully read must not be written back.
        if (!m_readError.isEmpty())
            return Outcome::refusal(m_readError);
        Outcome outcome = operations().remove(records(), herdId);
        // The head counts are not redone: a herd is deleted only when no animal points to it, so
        // they still hold.
        if (outcome.isDone())
            showHerds(outcome.records);
        return outcome;
    };
    // The code and the name shown in the question are those of the herd when it was opened.
    ConfirmDialog *dialog
        = FormFlow::confirm(this, u"deleteHerdDialog"_s, u"Supprimer %1 ?"_s.arg(text(herd, "code"_L1)),
                            u"Le troupeau %1 sera supprimé de cet ordinateur."_s.arg(text(herd, "nom"_L1)),
                            remove, reporter(), u"Supprimer"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setCloseOnBackdrop(false);
}

QWidget *createHerdsScreen(const ScreenContext &context, QWidget *parent)
{
    return new HerdsScreen(context, parent);
}

} // namespace veldra
