/*
 * Builds the health page: figure cards, a calendar of due reminders and planned care, a withdrawal
 * warning and the searchable table of interventions. The screen holds the loaded data together
 * with the facts and figures derived from it. User actions go through run, which hands a
 * HealthRegister to the operation, and the Outcome comes back to take, which replaces the
 * interventions, recomputes the figures and refreshes the rows. The search texts are prepared in
 * the background from the same data, so that work is stopped before the data changes and started
 * again afterwards.
 */
#include "followup/HealthScreen.h"

#include "core/Clock.h"
#include "core/Collections.h"
#include "core/Dates.h"
#include "core/Livestock.h"
#include "core/Numbers.h"
#include "core/Species.h"
#include "followup/HealthRegister.h"
#include "followup/HealthReminders.h"
#include "ui/Banner.h"
#include "ui/ConfirmDialog.h"
#include "ui/FormDialog.h"
#include "ui/PageHeader.h"
#include "ui/RecordTable.h"
#include "ui/RegisterPage.h"
#include "ui/ScreenMessage.h"
#include "ui/Section.h"
#include "ui/Theme.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const QString kRealised = u"Réalisé"_s;
const QString kPlanned = u"Planifié"_s;

// Animals named in the withdrawal warning; the others are counted.
constexpr qsizetype kWarningNames = 6;
// Rows of the calendar in view before it scrolls.
constexpr int kCalendarRows = 2;
// Height of a table's header row.
constexpr int kHeaderHeight = 44;

QString text(const Record &record, const QString &key)
{
    return valueText(record, key);
}

QString orDash(const QString &value)
{
    return value.isEmpty() ? u"—"_s : value;
}

bool isPlanned(const Record &r)
{
    return r.textEquals(u"statut", kPlanned);
}

// Types without a colour of their own, including any added later to the register's list, show as
// neutral.
Tone typeTone(const QString &type)
{
    if (type == u"Vaccination")
        return Tone::Success;
    if (type == u"Traitement")
        return Tone::Warning;
    if (type == u"Déparasitage")
        return Tone::Info;
    return Tone::Neutral;
}

// "{motif, else produit, else —}"
QString subject(const Record &r)
{
    const QString motif = text(r, u"motif"_s);
    if (!motif.isEmpty())
        return motif;
    return orDash(text(r, u"produit"_s));
}

// Called while the base class is being built, before the data member exists. Taking its address is
// allowed at that point, reading it is not, so the cells reach it through the pointer when they
// are drawn.
RegisterDeclaration declaration(const HealthData &data)
{
    const HealthData *shown = &data;
    return {
        .objectName = u"healthScreen"_s,
        .heading = {u"SANTÉ ANIMALE"_s, u"Santé"_s,
                    u"Vaccinations, traitements, déparasitages et visites vétérinaires : rappels, délais d’attente "
                    u"et coûts."_s,
                    u"+ Nouvelle intervention"_s},
        .cards = {{u"Interventions"_s, {}},
                  {u"Rappels"_s, {}},
                  {u"Délai d’attente"_s, u"animaux non commercialisables"_s},
                  {u"Coût sanitaire"_s, u"interventions réalisées"_s}},
        .search = {u"Rechercher par maladie, produit, vétérinaire, animal, troupeau…"_s,
                   u"Rechercher une intervention"_s},
        .filters = {{u"type"_s, u"Filtrer par type d’intervention"_s}},
        .table = {u"healthTable"_s, u"Registre des interventions sanitaires"_s},
        .columns = {
            TableColumn{u"Code"_s, [](const Record &r) { return CellContent::strong(text(r, u"code"_s)); }, 96}
                .showingWhole(WholeCell::code(u"SAN")),
            {u"Date"_s,
             [](const Record &r) {
                 const CellContent date = CellContent::text(formatDate(text(r, u"date"_s)));
                 // A done care shows its date alone; the extra mark keeps a planned one from being
                 // taken for it.
                 return isPlanned(r) ? date.withExtra(u"planifiée"_s, Tone::Warning) : date;
             },
             RecordTable::KeptWidth},
            {u"Intervention"_s,
             [](const Record &r) {
                 const QString type = text(r, u"type"_s);
                 return CellContent::badge(type, typeTone(type)).withSecondary(orDash(text(r, u"motif"_s)));
             },
             170, true},
            {u"Cible"_s, [shown](const Record &r) { return CellContent::text(shown->targetLabel(r)); }, 170, true},
            {u"Produit / dose"_s,
             [](const Record &r) {
                 // Empty parts are skipped so that no lone separator appears: "2 ml" and "Orale"
                 // give "2 ml · Orale", and a missing dose leaves "Orale".
                 QStringList details;
                 for (const QString &key : {u"dose"_s, u"voie"_s}) {
                     if (const QString part = text(r, key); !part.isEmpty())
                         details.append(part);
                 }
                 return CellContent::lines(orDash(text(r, u"produit"_s)), details.join(u" · "_s));
             },
             170, true},
            {u"Vétérinaire"_s, [](const Record &r) { return CellContent::text(orDash(text(r, u"veterinaire"_s))); },
             130, true},
            TableColumn{u"Attente"_s, [](const Record &r) { return CellContent::text(withdrawalCell(r)); }, 128}
                .showingWhole(CellContent::text(u"00 j → "_s + WholeCell::date().primary)),
            {u"Rappel"_s,
             [](const Record &r) { return CellContent::text(orDash(formatDate(text(r, u"prochainRappel"_s)))); },
             RecordTable::KeptWidth},
            TableColumn{u"Coût"_s,
             [](const Record &r) {
                 // The number serves just to tell a zero or missing cost, shown as a dash, from an
                 // amount.
                 const double cost = numberOr0(r, u"cout");
                 const CellContent cell = CellContent::strong(
                     cost == 0 ? u"—"_s : formatNumber(r, u"cout", 0) + u" FCFA"_s);
                 // The finance link is the same field that makes save refuse a new cost and remove
                 // refuse the deletion.
                 return r.hasText(u"financeId") ? cell.withSecondary(u"✓ comptabilisé"_s) : cell;
             },
             132, false, Qt::AlignRight | Qt::AlignVCenter}
                .showingWhole(WholeCell::amount(7)),
        },
        .actions = {RowAction(u"done"_s, u"Réalisée"_s, RowAction::Primary).shownWhen(isPlanned),
                    RowAction(u"edit"_s, u"Modifier"_s),
                    RowAction(u"delete"_s, u"Supprimer"_s, RowAction::Danger)},
        .emptyCollection = {u"💉"_s, u"Aucune intervention enregistrée"_s,
                            u"Enregistrez une vaccination, un traitement ou une visite vétérinaire."_s,
                            u"Nouvelle intervention"_s},
        .noMatch = {u"💉"_s, u"Aucun résultat"_s,
                    u"Enregistrez une vaccination, un traitement ou une visite vétérinaire."_s, {}},
        .hint = u"Une intervention sur un troupeau s’applique à tous ses animaux présents (effectif enregistré au "
                u"moment du soin) et apparaît dans chaque fiche animal. Les délais d’attente bloquent la vente "
                u"d’animaux concernés dans Ventes & achats."_s,
        .reporting = RegisterDeclaration::Reporting::ScreenMessage,
    };
}

// The calendar: due reminders (realised records) then planned
// interventions, each row read from its record's status.
QList<TableColumn> calendarColumns(const HealthData &data, const QString &today)
{
    // The cells keep this pointer, so the data must live as long as the table; today is copied
    // into its cell.
    const HealthData *shown = &data;
    return {
        {u"Échéance"_s,
         [](const Record &r) {
             // Planned rows fall due on their own date, reminders on the booster date of a care
             // already done.
             return CellContent::strong(formatDate(text(r, isPlanned(r) ? u"date"_s : u"prochainRappel"_s)));
         },
         RecordTable::KeptWidth},
        {u"Intervention"_s,
         [](const Record &r) {
             const QString type = text(r, u"type"_s);
             // A due reminder of type "Vaccination" with reason "Gale" reads "Rappel vaccination ·
             // Gale", while a planned one starts with the type itself.
             const QString what = isPlanned(r) ? type : u"Rappel "_s + type.toLower();
             return CellContent::text(what + u" · "_s + subject(r));
         },
         240, true},
        {u"Cible"_s, [shown](const Record &r) { return CellContent::text(shown->targetLabel(r)); }, 200,
         true},
        {u"État"_s,
         [today](const Record &r) {
             if (isPlanned(r)) {
                 // A care planned for today is not late yet.
                 return text(r, u"date"_s) < today
                     ? CellContent::badge(u"Planifiée, dépassée"_s, Tone::Danger)
                     : CellContent::badge(u"Planifiée"_s, Tone::Info);
             }
             // The reminders given to this table already lie in the window, so whatever is not
             // overdue is upcoming.
             return reminderState(text(r, u"prochainRappel"_s), today) == ReminderState::Overdue
                 ? CellContent::badge(u"En retard"_s, Tone::Danger)
                 : CellContent::badge(u"À venir"_s, Tone::Warning);
         },
         150},
    };
}

// "+ Planifier" titles its form after the status field.
QString formTitle(const QString &editedId, const QString &status)
{
    // Editing comes first: the title then stays the same whatever status is chosen.
    if (!editedId.isEmpty())
        return u"Modifier l’intervention"_s;
    return status == kPlanned ? u"Planifier une intervention"_s : u"Nouvelle intervention"_s;
}

QList<FieldChoice> herdChoices(const HealthData &data, const QString &chosen)
{
    // The first entry has an empty value, which stands for no herd chosen and matches the empty id
    // of a form without one.
    QList<FieldChoice> choices{{u"Choisir un troupeau"_s, QString()}};
    for (const Record &herd : data.herds()) {
        const QString id = herd.text(u"id");
        // Inactive herds are hidden, except the one the record already names; without that
        // exception an old intervention would open without its target. The empty id is ruled out
        // so that it cannot match an empty choice.
        if (!herd.textEquals(u"statut", u"Actif") && (id.isEmpty() || id != chosen))
            continue;
        choices.append({herd.text(u"code") + u" · "_s + herd.text(u"nom") + u" ("_s
                            + QString::number(data.presentIn(id)) + u" têtes)"_s,
                        id});
    }
    return choices;
}

QList<FieldChoice> animalChoices(const HealthData &data, const QString &chosen)
{
    QList<FieldChoice> choices{{u"Choisir un animal"_s, QString()}};
    choices.reserve(data.animals().size() + 1);
    for (const Record &animal : data.animals()) {
        // As for the herds: an animal no longer present is offered only when the form already
        // points to it, so its past care can still be edited.
        if (!animal.textEquals(u"statut", statusPresent)
            && !(animal.textEquals(u"id", chosen) && !chosen.isEmpty()))
            continue;
        choices.append({animalLabel(animal) + u" · "_s + animal.text(u"espece"), animal.text(u"id")});
    }
    return choices;
}

} // namespace

// The base class comes first and receives functions that merely hold the address of m_data.
// Members are initialised in their order of declaration, so m_data must be declared before
// m_facts, which reads its interventions. The day set here serves the figures and the prefilled
// forms, while the register asks the clock itself when it saves.
HealthScreen::HealthScreen(const ScreenContext &context, QWidget *parent)
    : RegisterScreen(context, declaration(m_data), HealthRegister::index(m_data), parent)
    , m_today(context.clock->today())
    , m_data(HealthData::load(*context.store))
    , m_facts(m_data.interventions())
    , m_calendarSection(new Section(u"Calendrier sanitaire"_s))
    , m_calendar(new RecordTable)
    , m_warning(new Banner(Tone::Warning))
{
    QPushButton *plan = page()->header()->addSecondaryAction(u"+ Planifier"_s);
    plan->setObjectName(u"planButton"_s);
    // The planning button and the main one open the same form; only the starting status differs.
    connect(plan, &QPushButton::clicked, this, [this] { openNewForm(kPlanned); });
    onCreate([this] { openNewForm(kRealised); });
    onActivated([this](const QString &id) { openEditForm(id); });
    onAction(u"done"_s, [this](const QString &id) { markDone(id); });
    onAction(u"edit"_s, [this](const QString &id) { openEditForm(id); });
    onAction(u"delete"_s, [this](const QString &id) { askDeletion(id); });

    m_calendarSection->setObjectName(u"healthCalendar"_s);
    QLabel *subtitle = Theme::label(u"Rappels et interventions planifiées"_s, Theme::Text::Muted);
    m_calendarSection->bodyLayout()->addWidget(subtitle);
    m_calendar->setObjectName(u"calendarTable"_s);
    m_calendar->setAccessibleName(u"Calendrier sanitaire"_s);
    m_calendar->setColumns(calendarColumns(m_data, m_today));
    // One action serves both kinds of row, so its label is worked out for each record. The handler
    // below applies the same isPlanned test, and the two must agree for the button to do what it
    // says.
    m_calendar->setActions({RowAction(u"calendar"_s, u"Enregistrer le rappel"_s, RowAction::Primary)
                                .labelledBy(
                                    [](const Record &r) {
                                        return isPlanned(r) ? u"Marquer réalisée"_s
                                                            : u"Enregistrer le rappel"_s;
                                    },
                                    {u"Marquer réalisée"_s})},
                           u"Action"_s);
    m_calendarSection->bodyLayout()->addWidget(m_calendar);
    connect(m_calendar, &RecordTable::actionTriggered, this, [this](const QString &, const QString &id) {
        const Record *record = nullptr;
        // The click gives an id only, so the row's record is looked up among those the calendar
        // shows, to learn its kind.
        for (const Record &r : m_calendar->records()) {
            if (r.textEquals(u"id", id)) {
                record = &r;
                break;
            }
        }
        // A planned care is completed at once, whereas a reminder opens a form, since its booster
        // is a new record still to be filled in.
        if (record && isPlanned(*record))
            markDone(id);
        else if (record)
            openBoosterForm(id);
    });
    m_warning->setObjectName(u"withdrawalWarning"_s);
    page()->insertAboveFilters(m_calendarSection);
    page()->insertAboveFilters(m_warning);

    showFigures();
    setRecords(m_data.interventions());
    // The search texts read the targets' labels from m_data, which stays as it is while they are made.
    prepareSearchInBackground();
    // The page still opens with whatever was loaded; later operations are turned down with this
    // same text.
    if (!m_data.readError().isEmpty())
        page()->message()->showMessage(m_data.readError(), Tone::Danger);
}

// Members are destroyed before the base class part, so the stop cannot be left to the base: the
// background work would by then be reading data that is gone.
HealthScreen::~HealthScreen()
{
    // The search texts being made read m_data.
    stopSearchPreparation();
}

// Refreshes the cards, the calendar and the warning from the present data and facts.
void HealthScreen::showFigures(bool withdrawalsMoved)
{
    // The withdrawals of the previous call are used again when the facts report that none moved,
    // which spares the search through the animals. This holds because the animals and the day stay
    // the same between two calls: take replaces the interventions alone.
    const QList<HealthIndicators::Withdrawal> known = m_figures.withdrawals;
    m_figures = HealthIndicators::of(m_data, m_facts, m_today, withdrawalsMoved ? nullptr : &known);
    setCardValues({formatNumber(m_figures.realised, 0), formatNumber(double(m_figures.reminders.size()), 0),
                   formatNumber(double(m_figures.withdrawals.size()), 0), m_figures.cost},
                  {u"%1 planifiée(s)"_s.arg(m_figures.planned),
                   u"%1 en retard · 15 jours à venir"_s.arg(m_figures.overdue), QString(), QString()});

    // Reminders first, then planned care, each group already sorted by date; the two are not
    // merged into one order.
    RecordList calendar = m_figures.reminders;
    calendar.append(m_figures.plannedList);
    m_calendar->setRecords(calendar);
    m_calendarSection->setVisible(!calendar.isEmpty());
    // Five entries give two rows of height and a scroll bar for the rest; a single entry gives one
    // row, so no blank space is left under it.
    const int rows = int(std::min<qsizetype>(calendar.size(), kCalendarRows));
    m_calendar->setFixedHeight(kHeaderHeight + rows * Theme::RowHeight + 2);

    const QString warning = m_figures.withdrawalWarning(kWarningNames);
    m_warning->setText(warning);
    // An empty text means no present animal is under withdrawal, and the banner then disappears
    // altogether.
    m_warning->setVisible(!warning.isEmpty());
}

// The register holds two references and no state, so a new one is made for every operation.
// Nothing on the screen changes here; that is left to take.
Outcome HealthScreen::run(const Operation &operation) const
{
    return operation(HealthRegister(*context().store, *context().clock));
}

// Applies the result of an operation to the screen. A refusal or a failed write leaves the data
// and the rows alone and is merely reported.
void HealthScreen::take(const Outcome &outcome)
{
    if (outcome.isDone()) {
        // Must come before the interventions are replaced, as the background work may be reading
        // them.
        stopSearchPreparation();
        m_data.setInterventions(outcome.records);
        // The facts are brought up to date from the new list first, and their answer tells
        // showFigures whether the withdrawals must be worked out again.
        showFigures(m_facts.update(m_data.interventions()));
        updateRecords(m_data.interventions());
        prepareSearchInBackground();
    }
    report(outcome);
}

void HealthScreen::openNewForm(const QString &status)
{
    // The empty id makes save create a record.
    openForm(HealthRegister::newForm(m_data, status, m_today), {});
}

void HealthScreen::openEditForm(const QString &id)
{
    const qsizetype at = indexOfId(m_data.interventions(), id);
    // An id that is no longer in the list opens nothing.
    if (at >= 0)
        openForm(HealthRegister::editForm(m_data.interventions().at(at)), id);
}

void HealthScreen::openBoosterForm(const QString &id)
{
    const qsizetype at = indexOfId(m_data.interventions(), id);
    // Opened as a creation, so the reminded care keeps its booster date. Its reminder leaves the
    // calendar once a done care of the same type and target carries a later date.
    if (at >= 0)
        openForm(HealthRegister::boosterForm(m_data.interventions().at(at), m_today), {});
}

// One dialog serves creation, edit and booster; an empty editedId means a new record. Its field
// keys are the keys of the stored record, apart from the expense check box, so the typed values
// can go to save as they are.
void HealthScreen::openForm(const Record &values, const QString &editedId)
{
    const bool editing = !editedId.isEmpty();
    const qsizetype at = editing ? indexOfId(m_data.interventions(), editedId) : -1;
    // Locks the cost field in advance, in line with save, which refuses a new cost or status for a
    // posted intervention.
    const bool posted = at >= 0 && m_data.interventions().at(at).hasText(u"financeId");
    const QString vetExample = u"Ex. Dr Moussa Abdou, service vétérinaire"_s;
    auto *dialog = new FormDialog(
        this,
        {
            FieldSpec::choice(u"type"_s, u"Type d’intervention"_s, HealthRegister::types()),
            FieldSpec::choice(u"statut"_s, u"Statut"_s, QStringList{kRealised, kPlanned}),
            FieldSpec::date(u"date"_s, u"Date"_s).asRequiredByRules(),
            FieldSpec::choice(u"cible"_s, u"Cible"_s, QStringList{u"Troupeau"_s, u"Animal"_s}),
            FieldSpec::choice(u"animalId"_s, u"Animal"_s, QList<FieldChoice>{}).asRequiredByRules(),
            FieldSpec::choice(u"troupeauId"_s, u"Troupeau"_s, QList<FieldChoice>{})
                .asRequiredByRules()
                .inPlaceOfPrevious(),
            FieldSpec::suggest(u"motif"_s, u"Maladie / motif"_s, HealthRegister::reasons())
                .withHint(u"Choisir ou saisir"_s),
            FieldSpec::text(u"produit"_s, u"Produit / vaccin"_s).withHint(u"Ex. Pastovax, Ivermectine 1 %"_s),
            FieldSpec::text(u"dose"_s, u"Dose"_s).withHint(u"Ex. 2 ml / animal"_s),
            FieldSpec::choice(u"voie"_s, u"Voie d’administration"_s, HealthRegister::routes()),
            FieldSpec::text(u"veterinaire"_s, u"Vétérinaire / agent"_s).withHint(vetExample),
            FieldSpec::integer(u"cout"_s, u"Coût (FCFA)"_s).withMinimum(0),
            FieldSpec::integer(u"delaiAttenteJours"_s, u"Délai d’attente lait/viande (jours)"_s)
                .withMinimum(0),
            FieldSpec::date(u"prochainRappel"_s, u"Prochain rappel"_s),
            FieldSpec::check(HealthRegister::postExpenseField(),
                             u"Enregistrer le coût en dépense dans Finances"_s),
            FieldSpec::multiLine(u"observations"_s, u"Observations"_s).asFullWidth(),
        });
    dialog->setObjectName(u"healthDialog"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setHeading(u"MODULE SANTÉ"_s);
    dialog->setSubmitText(editing ? u"Enregistrer les modifications"_s : u"Enregistrer"_s);
    // The herds are filled in before the values, so the form's herd is already among the choices
    // when it is set. The animals wait until they are needed.
    dialog->setChoices(u"troupeauId"_s, herdChoices(m_data, values.text(u"troupeauId")));
    dialog->setValues(values);
    dialog->setFieldReadOnly(u"cout"_s, posted);

    // The target's field, the check box and the title follow the choices.
    auto follow = [this, dialog, editedId, editing, animalsOffered = false](const QString &key) mutable {
        const bool onAnimal = dialog->value(u"cible"_s).toString() == u"Animal";
        // The animal list can be long, so it is built once, the first time the target is an
        // animal; a form about a herd never builds it. The empty key is the opening call. Other
        // fields do not start it, not even animalId, which the lines below set themselves.
        if (onAnimal && !animalsOffered && (key.isEmpty() || key == u"cible")) {
            // Read before the choices are replaced and set again afterwards, so that the animal of
            // an edited record or a booster stays selected.
            const QString chosen = dialog->value(u"animalId"_s).toString();
            dialog->setChoices(u"animalId"_s, animalChoices(m_data, chosen));
            dialog->setValue(u"animalId"_s, chosen);
            animalsOffered = true;
        }
        // The two target fields share one place in the form, so exactly one of them is visible.
        dialog->setFieldVisible(u"animalId"_s, onAnimal);
        dialog->setFieldVisible(u"troupeauId"_s, !onAnimal);
        const QString status = dialog->value(u"statut"_s).toString();
        // An expense is offered only for a new care that is done, the one case where save posts
        // it.
        dialog->setFieldVisible(HealthRegister::postExpenseField(), !editing && status == kRealised);
        dialog->setTitle(formTitle(editedId, status));
    };
    // This call comes before connect on purpose: connect stores a copy of the function, along with
    // its note of whether the animals are already offered. Connected first, the copy would not
    // know of this call and would build the list a second time.
    follow(QString());
    connect(dialog, &FormDialog::fieldChanged, dialog, follow);
    m_dialog = dialog;

    const auto save = [this, editedId, dialog](const Record &typed) {
        Record form = typed;
        // The check box counts only while it is offered.
        if (!dialog->isFieldVisible(HealthRegister::postExpenseField()))
            form.insert(HealthRegister::postExpenseField(), false);
        const Outcome outcome
            = run([&](const HealthRegister &health) { return health.save(m_data, editedId, form); });
        // A refusal about a field shows under it and in the screen message.
        if (outcome.isRefused() && !outcome.field.isEmpty())
            report(outcome);
        return outcome;
    };
    // The save function answers the dialog, and take then brings a completed save to the page.
    FormFlow::run(dialog, save, [this](const Outcome &outcome) { take(outcome); });
}

void HealthScreen::markDone(const QString &id)
{
    // There is no confirmation; a refusal, for instance when the care is already done, reaches the
    // user through take.
    take(run([&](const HealthRegister &health) { return health.markDone(m_data, id); }));
}

void HealthScreen::askDeletion(const QString &id)
{
    const qsizetype at = indexOfId(m_data.interventions(), id);
    if (at < 0)
        return;
    const Record &intervention = m_data.interventions().at(at);
    // Asked before the dialog opens, so nobody confirms a deletion that would then be refused.
    if (const QString refusal = HealthRegister::deletionRefusal(intervention); !refusal.isEmpty()) {
        report(Outcome::refusal(refusal));
        return;
    }
    const RichText question{
        {u"L’intervention "_s},
        {text(intervention, u"type"_s), true},
        {u" du "_s + formatDate(text(intervention, u"date"_s)) + u" sera supprimée de cet ordinateur."_s}};
    // The answer comes after this method has returned, so the outer functions keep their own copy
    // of the id. The inner one may use references, because run calls it at once.
    m_confirm = FormFlow::confirm(
        this, u"healthDeleteDialog"_s, u"Supprimer %1 ?"_s.arg(text(intervention, u"code"_s)), question,
        [this, id] { return run([&](const HealthRegister &health) { return health.remove(m_data, id); }); },
        [this](const Outcome &outcome) {
            // The record is gone: no row to select, and looking for one
            // would read every row.
            Outcome removed = outcome;
            removed.recordId.clear();
            take(removed);
        });
}

QWidget *createHealthScreen(const ScreenContext &context, QWidget *parent)
{
    // A parent, when given, owns the screen as with any Qt widget; without one the caller has to
    // delete it.
    return new HealthScreen(context, parent);
}

} // namespace veldra
