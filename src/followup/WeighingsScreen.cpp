/*
 * Shows the animals present as the rows of a register page, described by declaration() and filled
 * from m_data. A button or row action opens a form, curve or confirmation; its callback hands the
 * change to run(), and the outcome comes back through take(), which brings m_data, the figures,
 * the rows and any open curve up to date before reporting. showTotals() works out what depends on
 * the whole herd and showListed() what follows the search, so the first has to run before the
 * second. The background search preparation reads m_data, so it is stopped before m_data changes
 * or is destroyed.
 */
#include "followup/WeighingsScreen.h"

#include "core/Clock.h"
#include "core/Collections.h"
#include "core/Dates.h"
#include "core/Livestock.h"
#include "core/Numbers.h"
#include "followup/WeighingDialogs.h"
#include "followup/WeighingRegister.h"
#include "ui/Banner.h"
#include "ui/FilterBar.h"
#include "ui/PageHeader.h"
#include "ui/RecordTable.h"
#include "ui/RecordTableModel.h"
#include "ui/RegisterPage.h"
#include "ui/ScreenMessage.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

// Animals named in the weight-loss warning; the others are counted.
constexpr qsizetype kWarningNames = 12;

// The column functions keep a pointer to `data`, so it must outlive the page and stay at the same
// address. The constructor calls this before m_data is built: only the address may be taken here,
// and nothing may be read from it until the functions run. `today` is copied, so the ages shown
// are those of the day the screen was made.
RegisterDeclaration declaration(const WeighingData &data, const QString &today)
{
    const WeighingData *shown = &data;
    // Stands in for an animal without figures. It is static because `growth` answers a reference,
    // which has to stay valid after the call.
    static const WeighingData::Figures never;
    // The explicit return type matters: without it the lambda would answer a copy of the figures
    // for each cell.
    const auto growth = [shown](const Record &animal) -> const WeighingData::Figures & {
        const WeighingData::Figures *figures = shown->figuresOf(animal);
        return figures ? *figures : never;
    };
    // Answers an optional record: the columns below test it before reading a date, weight or
    // score.
    const auto last = [shown](const WeighingData::Figures &figures) { return shown->lastOf(figures); };
    // One wording serves both the empty collection and a search that keeps no row.
    const EmptyWording noAnimal{u"⚖️"_s,
                                u"Aucun animal présent"_s,
                                u"Créez des fiches dans le module Animaux pour suivre leur croissance."_s,
                                {}};
    return {
        .objectName = u"weighingsScreen"_s,
        .heading = {u"CHEPTEL · CROISSANCE"_s, u"Pesées & croissance"_s,
                    u"Pesées individuelles ou de tout un troupeau, gain moyen quotidien (GMQ), note d’état "
                    u"corporel et courbes de croissance."_s,
                    u"+ Nouvelle pesée"_s},
        .cards = {{u"Pesées"_s, {}, u"weighingsCard"_s},
                  {u"GMQ moyen récent"_s, {}, u"meanGainCard"_s},
                  {u"Pertes de poids"_s, u"GMQ récent négatif"_s, u"lossesCard"_s},
                  {u"À peser"_s, u"jamais pesés ou pesée de plus de 90 jours"_s, u"toWeighCard"_s}},
        .search = {u"Rechercher un animal, une race, un troupeau…"_s, u"Rechercher un animal"_s},
        .table = {u"weighingsTable"_s, u"Croissance des animaux présents"_s},
        .columns = {
            TableColumn{u"Animal"_s,
                        [growth](const Record &r) {
                            return CellContent::lines(animalLabel(r), u"%1 pesée(s)"_s.arg(growth(r).count),
                                                      true);
                        },
                        180, true}
                .showingWhole(WholeCell::identifier()),
            {u"Espèce / âge"_s,
             [today](const Record &r) {
                 return CellContent::lines(r.text(u"espece"), r.text(u"sexe") + u" · "_s
                                                                  + formatAge(r.text(u"dateNaissance"), today));
             },
             110},
            {u"Troupeau"_s,
             [shown](const Record &r) {
                 const QString name = shown->herdName(r);
                 return CellContent::text(name.isEmpty() ? u"—"_s : name);
             },
             126, true},
            {u"Dernière pesée"_s,
             [growth, last](const Record &r) {
                 // An animal without a last weighing gets a warning badge here, while its weight
                 // and score columns show a dash.
                 const std::optional<Record> weighing = last(growth(r));
                 return weighing ? CellContent::text(formatDate(weighing->text(u"date")))
                             : CellContent::badge(u"Jamais pesé"_s, Tone::Warning);
             },
             // Kept whole, as the figures beside it.
             128, false, Qt::AlignRight | Qt::AlignVCenter},
            {u"Poids"_s,
             [growth, last](const Record &r) {
                 const std::optional<Record> weighing = last(growth(r));
                 return weighing ? CellContent::strong(formatNumber(*weighing, u"poids", 1) + u" kg"_s)
                             : CellContent::text(u"—"_s);
             },
             84, false, Qt::AlignRight | Qt::AlignVCenter},
            {u"GMQ récent"_s,
             [growth](const Record &r) {
                 // The sign is read only when there is a gain. A gain of -35 is shown in the
                 // danger tone, while 0 and a missing gain keep the plain one.
                 const std::optional<double> gain = growth(r).recentGain;
                 const CellContent cell = CellContent::text(gainText(gain));
                 return gain && *gain < 0 ? cell.withTone(Tone::Danger) : cell;
             },
             104, false, Qt::AlignRight | Qt::AlignVCenter},
            {u"GMQ global"_s,
             [growth](const Record &r) {
                 return CellContent::text(gainText(growth(r).overallGain));
             },
             104, false, Qt::AlignRight | Qt::AlignVCenter},
            {u"État corporel"_s,
             [growth, last](const Record &r) {
                 // The score can be missing in two ways, no weighing at all or a weighing without
                 // a noteEtat; both end as a dash.
                 const std::optional<Record> weighing = last(growth(r));
                 const std::optional<double> score = weighing ? weighing->number(u"noteEtat") : std::nullopt;
                 return CellContent::text(score ? formatNumber(*score, 1) + u" / 5"_s : u"—"_s);
             },
             116, false, Qt::AlignRight | Qt::AlignVCenter},
        },
        .actions = {RowAction(u"weigh"_s, u"Peser"_s, RowAction::Primary),
                    RowAction(u"curve"_s, u"Courbe"_s).enabledWhen([growth](const Record &r) {
                        // Matches the test in openCurve(), which does nothing for an animal
                        // without weighings.
                        return growth(r).count > 0;
                    })},
        .emptyCollection = noAnimal,
        .noMatch = noAnimal,
        .hint = u"GMQ = (poids final − poids initial) ÷ nombre de jours, en grammes par jour. Note d’état "
                u"corporel : 1 très maigre · 3 bon état · 5 très gras."_s,
        .reporting = RegisterDeclaration::Reporting::ScreenMessage,
    };
}

} // namespace

// The base class is built first, from a reference to an m_data that does not exist yet; m_data is
// loaded afterwards, before the body runs. In the body, the totals and the rows have to be in
// place before showListed(), which reads both.
WeighingsScreen::WeighingsScreen(const ScreenContext &context, QWidget *parent)
    : RegisterScreen(context, declaration(m_data, context.clock->today()), WeighingRegister::index(m_data),
                     parent)
    , m_today(context.clock->today())
    , m_data(WeighingData::load(*context.store))
    , m_warning(new Banner(Tone::Warning))
{
    QPushButton *herd = page()->header()->addSecondaryAction(u"Pesée d’un troupeau"_s);
    herd->setObjectName(u"herdWeighingButton"_s);
    connect(herd, &QPushButton::clicked, this, &WeighingsScreen::openHerdForm);
    onCreate([this] { openNewForm(); });
    // Activating a row does the same as its "weigh" action. The ids given to onAction() have to be
    // those of the row actions in declaration().
    onActivated([this](const QString &id) { openNewForm(id); });
    onAction(u"weigh"_s, [this](const QString &id) { openNewForm(id); });
    onAction(u"curve"_s, [this](const QString &id) { openCurve(id); });
    // The mean gain, the losses and the warning follow the search; the
    // screen's list is refreshed first (the kit's connection comes first).
    connect(page()->filterBar(), &FilterBar::changed, this, &WeighingsScreen::showListed);

    m_warning->setObjectName(u"lossWarning"_s);
    page()->insertAboveFilters(m_warning);

    // Fills m_totals and m_allPresent, which showListed() reads below.
    showTotals();
    setRecords(m_data.presentAnimals());
    // The search texts read the herds' names from m_data, which stays as it is while they are made.
    prepareSearchInBackground();
    showListed();
    if (!m_data.readError().isEmpty())
        page()->message()->showMessage(m_data.readError(), Tone::Danger);
}

// These figures depend on m_data and m_today but not on the search, so they are made at the start
// and after a write, not at each change of the filter. Keeping m_allPresent spares showListed()
// the work of going through the whole herd when no row is filtered out.
void WeighingsScreen::showTotals()
{
    m_totals = WeighingTotals::of(m_data, m_today);
    m_allPresent = ListedGrowth::ofAllPresent(m_data);
}

// Two scopes meet in the cards: the number of weighings, the animals weighed and those to weigh
// come from m_totals and ignore the search, while the mean gain, the losses and the warning come
// from m_listed and follow it. Call it after the totals and the rows have been refreshed.
void WeighingsScreen::showListed()
{
    // Over the positions of the rows the search keeps (the table's own),
    // without looking each animal up.
    const RecordTableModel *rows = page()->table()->recordModel();
    // The positions name the right animals only if the rows were set from the same
    // m_data.presentAnimals() list, which is why setRecords() or updateRecords() comes before this
    // call.
    m_listed = rows->showsEveryRecord() ? m_allPresent : ListedGrowth::ofPresent(m_data, rows->rowPositions());
    // A missing mean gives a dash, but a mean of exactly 0 is a real figure and is shown as "0
    // g/j".
    const QString mean
        = m_listed.meanRecentGain ? formatNumber(double(*m_listed.meanRecentGain), 0) + u" g/j"_s : u"—"_s;
    // The values follow the order of the cards in declaration(). The second list holds captions
    // for the first two cards only; the other two have theirs in the declaration.
    setCardValues({formatNumber(double(m_totals.weighings), 0), mean,
                   formatNumber(double(m_listed.losses.size()), 0), formatNumber(double(m_totals.toWeigh), 0)},
                  {u"%1 animal(aux) pesé(s)"_s.arg(formatNumber(double(m_totals.weighedAnimals), 0)),
                   u"%1 animal(aux) avec 2 pesées ou plus"_s.arg(formatNumber(double(m_listed.withRecentGain), 0))});
    // An empty text means there is nothing to warn about, and hides the banner.
    const QString warning = m_listed.lossWarning(kWarningNames);
    m_warning->setText(warning);
    m_warning->setVisible(!warning.isEmpty());
}

// The preparation has to be stopped in this body: m_data is destroyed right after it, before the
// base class destructor runs.
WeighingsScreen::~WeighingsScreen()
{
    // The search texts being made read m_data.
    stopSearchPreparation();
}

// Makes a register over the store and the clock for this one operation and drops it afterwards.
// The screen itself is not changed here; the outcome has to go through take() for that.
Outcome WeighingsScreen::run(const Operation &operation) const
{
    return operation(WeighingRegister(*context().store, *context().clock));
}

// An outcome that is not done skips the refresh and is only reported. For one that is done the
// order counts: data first, then totals, rows, cards and the open curve, each step reading what
// the one before it made.
void WeighingsScreen::take(const Outcome &outcome)
{
    if (outcome.isDone()) {
        // The background preparation reads m_data, which the next line changes. It is started
        // again once the rows are updated.
        stopSearchPreparation();
        m_data.take(outcome.records);
        showTotals();
        // The animals weighed move to the head of the list; the others keep
        // their places and their search texts.
        updateRecords(m_data.presentAnimals());
        prepareSearchInBackground();
        showListed();
        // m_curve is null once its dialog has been deleted. An open dialog is redrawn with the new
        // weighings, or closed when its animal has none left, as after deleting the only one.
        if (m_curve) {
            const WeighingData::Growth growth = m_data.growthOf(m_curve->animalId());
            if (growth.weighings.isEmpty())
                m_curve->close();
            else
                m_curve->setAnimal(m_curve->animalId(), m_curve->title(), growth.weighings);
        }
    }
    // The rows are animals: a weighing's id names none of them, and looking
    // for it would read every row.
    if (!outcome.recordId.isEmpty() && !m_data.animal(outcome.recordId)) {
        // Works on a copy, since the outcome is const; the message is still reported, only without
        // a row to select. openNewForm() has already put the animal's id in place of the
        // weighing's, so its outcome does not come this way.
        Outcome shown = outcome;
        shown.recordId.clear();
        report(shown);
        return;
    }
    report(outcome);
}

// An empty animalId opens the form with no animal chosen. The dialog gets two callbacks: `save`
// tries the write and answers its outcome, `taken` passes an outcome on to the screen.
void WeighingsScreen::openNewForm(const QString &animalId)
{
    const auto save = [this](const Record &form) {
        // Capturing by reference is enough for the inner function, because run() calls it before
        // returning.
        const Outcome outcome
            = run([&](const WeighingRegister &weighings) { return weighings.save(m_data, form); });
        // A refusal about a field shows under it and in the screen message.
        if (outcome.isRefused() && !outcome.field.isEmpty())
            report(outcome);
        return outcome;
    };
    const auto taken = [this](const Outcome &outcome) {
        // The row of the animal weighed is selected and brought into view
        // (it moved to the head of the list).
        Outcome shown = outcome;
        // The outcome names the weighing, but the rows are animals. If weighing P7 belongs to
        // animal A3, recordId becomes A3, which take() finds in m_data and keeps.
        if (outcome.isDone())
            shown.recordId = findById(outcome.records, outcome.recordId).text(u"animalId");
        take(shown);
    };
    m_form = openWeighingForm(this, m_data, WeighingRegister::newForm(m_today, animalId), save, taken);
}

void WeighingsScreen::openHerdForm()
{
    const auto save = [this](const Record &form, const QList<WeighingRegister::Entry> &entries) {
        const Outcome outcome = run(
            [&](const WeighingRegister &weighings) { return weighings.saveHerd(m_data, form, entries); });
        // Only a refusal about the date is repeated in the screen message; the other outcomes just
        // go back to the dialog.
        if (outcome.isRefused() && outcome.field == u"date")
            report(outcome);
        return outcome;
    };
    // The outcome goes to take() with its id unchanged: if that id names no animal, take() clears
    // it before reporting.
    m_herdForm = openHerdWeighingForm(this, m_data, m_today, WeighingRegister::herdForm(m_data, m_today),
                                      save, [this](const Outcome &outcome) { take(outcome); });
}

void WeighingsScreen::openCurve(const QString &animalId)
{
    const Record *animal = m_data.animal(animalId);
    const WeighingData::Growth growth = m_data.growthOf(animalId);
    // The row button is disabled in the second case, but this is a public slot and can be called
    // with any id.
    if (!animal || growth.weighings.isEmpty())
        return;
    // One curve at a time: m_curve can follow a single dialog, the one take() refreshes.
    if (m_curve)
        m_curve->close();
    auto *dialog = new GrowthCurveDialog(this);
    // Closing deletes the dialog, which sets the QPointer m_curve back to null.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAnimal(animalId, animalLabel(animal), growth.weighings);
    // The circle closes here: askDeletion() ends in take(), which redraws or closes this same
    // dialog.
    connect(dialog, &GrowthCurveDialog::deleteRequested, this, &WeighingsScreen::askDeletion);
    m_curve = dialog;
    dialog->open();
}

void WeighingsScreen::askDeletion(const QString &weighingId)
{
    // An id that matches no weighing gives an empty record, and no question is asked.
    const Record weighing = findById(m_data.weighings(), weighingId);
    if (weighing.isEmpty())
        return;
    // weighingId is captured by value, so the callback does not depend on the caller's string
    // still existing when the user answers.
    m_confirm = FormFlow::confirm(
        this, u"weighingDeleteDialog"_s, u"Supprimer cette pesée ?"_s,
        WeighingRegister::deletionQuestion(weighing),
        [this, weighingId] {
            return run(
                [&](const WeighingRegister &weighings) { return weighings.remove(m_data, weighingId); });
        },
        [this](const Outcome &outcome) { take(outcome); }, u"OK"_s);
}

// Given a parent, Qt deletes the screen with it; without one, the caller has to.
QWidget *createWeighingsScreen(const ScreenContext &context, QWidget *parent)
{
    return new WeighingsScreen(context, parent);
}

} // namespace veldra
