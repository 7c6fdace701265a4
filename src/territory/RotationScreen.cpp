/*
 * Shows the pastures in rotation with their herds, the overdue warning and the history of
 * occupations, and opens the entry, exit and deletion dialogs. What is displayed comes from one
 * RotationData, loaded in the constructor: showAll() derives the cards, warning, table and history
 * from it, and the column functions look back into it through a pointer. A submitted dialog goes
 * through rules() to a RotationRegister, which updates that data on success. take() then receives
 * the outcome, redraws if something changed, and reports it.
 */
#include "territory/RotationScreen.h"

#include "core/Collections.h"
#include "core/Dates.h"
#include "core/Numbers.h"
#include "territory/RotationRegister.h"
#include "ui/Banner.h"
#include "ui/FilterBar.h"
#include "ui/FormFlow.h"
#include "ui/HistorySection.h"
#include "ui/IndicatorRow.h"
#include "ui/RecordTable.h"
#include "ui/RegisterPage.h"
#include "ui/ScreenMessage.h"
#include "ui/Theme.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const RecordKey kId(u"id");
const RecordKey kCode(u"code");
const RecordKey kNom(u"nom");
const RecordKey kType(u"type");
const RecordKey kSuperficie(u"superficie");
const RecordKey kRepos(u"reposMinJours");
const RecordKey kPaturageId(u"paturageId");
const RecordKey kTroupeauId(u"troupeauId");
const RecordKey kDateEntree(u"dateEntree");
const RecordKey kDateSortiePrevue(u"dateSortiePrevue");
const RecordKey kDateSortie(u"dateSortie");
const RecordKey kObservations(u"observations");

// Lines of the pasture table in view at least; the page scrolls when the window is lower.
constexpr int kTableRows = 6;
// Height of the overdue line before it scrolls: about four lines.
constexpr int kOverdueHeight = 112;

QString orDash(const QString &value)
{
    return value.isEmpty() ? u"—"_s : value;
}

// What a line of the pasture table reads. The table's lines are the stored
// records themselves: a pasture without a herd, or each open rotation of a
// pasture (the pasture's block shown on its first).
struct Line
{
    // Null when a rotation names a pasture the data do not have, so the cells test it before
    // reading.
    const Record *pasture = nullptr;
    // Null on the line of a pasture without a herd.
    const Record *rotation = nullptr;
    // True on one line of each pasture shown. The pasture, state and load cells and the entry
    // button depend on it, so they are not repeated for every herd present.
    bool first = false;
};

bool isRotationLine(const Record &row)
{
    // The key's presence decides, not its content, so a rotation with an empty herd id is still
    // read as a rotation.
    return row.contains(kTroupeauId);
}

// The result points at `row` and into the data's lists, so it is for immediate use and must not be
// kept. For a pasture with open rotations R1 and R2, in that order, the line of R1 gets `first`
// and the line of R2 does not.
Line lineOf(const RotationData &data, const Record &row)
{
    if (!isRotationLine(row))
        return {&row, nullptr, true};
    const QString pastureId = row.text(kPaturageId);
    const QList<qsizetype> open = data.occupancy().openRotationsOf(pastureId);
    // Rows are matched by id because the table holds copies of the records, whose addresses differ
    // from those in the data.
    const bool first = !open.isEmpty() && data.rotations().at(open.first()).textEquals(kId, row.text(kId));
    return {data.pasture(pastureId), &row, first};
}

CellContent pastureCell(const Record &p)
{
    return CellContent::lines(p.text(kCode) + u" · "_s + p.text(kNom),
                              p.text(kType) + u" · "_s + formatNumber(p, kSuperficie) + u" ha · repos min. "_s
                                  + valueText(p, kRepos) + u" j"_s,
                              true);
}

CellContent loadCell(const RotationData &data, const Record &p)
{
    const PastureLoad load = data.occupancy().load(p.text(kId));
    // A zero capacity is shown as a dash, so a load of 3 reads "3 / — UBT" and not "3 / 0 UBT".
    // The alert does not depend on this text but on exceeds().
    const Decimal capacity = pastureCapacity(p);
    const CellContent cell = CellContent::text(load.text() + u" / "_s
                                               + (capacity.isZero() ? u"—"_s : capacity.toFrench()) + u" UBT"_s);
    return load.exceeds(p) ? cell.withTone(Tone::Danger).withExtra(u"Surpâturage"_s, Tone::Danger) : cell;
}

RegisterDeclaration declaration(const RotationData &data, const QString &today)
{
    // Only the address may be taken here. The constructor calls this function for its base class,
    // before m_data is built, so reading `data` outside the column functions would touch an object
    // that does not exist yet. The functions keep the pointer, so the data must stay at the same
    // place as long as the table uses them. `today` is copied into them instead.
    const RotationData *shown = &data;
    // One wording serves both for an empty collection and for no match, as the screen hides its
    // filter bar.
    const EmptyWording none{u"🔄"_s, u"Aucun pâturage actif"_s,
                            u"Créez vos pâturages et enclos dans le module Pâturages & enclos."_s, {}};
    return {
        .objectName = u"rotationScreen"_s,
        .heading = {u"GESTION PASTORALE"_s, u"Rotation des pâturages"_s,
                    u"Faites tourner les troupeaux entre pâturages et enclos : occupation, temps de repos de la "
                    u"végétation et charge animale."_s,
                    u"+ Entrée d’un troupeau"_s},
        .cards = {{u"Pâturages en rotation"_s, u"actifs (hors bâtiments)"_s, u"inRotationCard"_s},
                  {u"Occupés"_s, {}, u"occupiedCard"_s},
                  {u"En repos"_s, {}, u"restingCard"_s},
                  {u"Sorties dépassées"_s, u"date de sortie prévue passée"_s, u"overdueCard"_s}},
        .table = {u"rotationTable"_s, u"Pâturages en rotation"_s},
        .columns = {
            {u"Pâturage"_s,
             [shown](const Record &row) {
                 const Line line = lineOf(*shown, row);
                 return line.first && line.pasture ? pastureCell(*line.pasture) : CellContent();
             },
             200, true},
            {u"État"_s,
             [shown, today](const Record &row) {
                 const Line line = lineOf(*shown, row);
                 if (!line.first || !line.pasture)
                     return CellContent();
                 const PastureAvailability state = shown->occupancy().availability(*line.pasture, today);
                 return CellContent::badge(state.libelle, state.actif ? Tone::Success : Tone::Warning)
                     .withSecondary(state.detail);
             },
             RecordTable::KeptWidth, true},
            {u"Troupeau(x) présent(s)"_s,
             [shown](const Record &row) {
                 const Line line = lineOf(*shown, row);
                 // A pasture without a herd gets a dash here, while its entry and planned exit
                 // cells stay blank.
                 if (!line.rotation)
                     return CellContent::text(u"—"_s);
                 const QString herd = line.rotation->text(kTroupeauId);
                 return CellContent::lines(shown->herdName(*line.rotation),
                                           u"("_s + shown->occupancy().herdLoad(herd).text() + u" UBT)"_s);
             },
             170, true},
            {u"Depuis"_s,
             [shown, today](const Record &row) {
                 const Line line = lineOf(*shown, row);
                 if (!line.rotation)
                     return CellContent();
                 const QString entry = line.rotation->text(kDateEntree);
                 // Counts the days since the entry: in on the 3rd and seen on the 10th gives "(7
                 // j)". When the difference can't be worked out, 0 is shown.
                 return CellContent::lines(formatDate(entry),
                                           u"("_s + QString::number(daysBetween(entry, today).value_or(0))
                                               + u" j)"_s);
             },
             96},
            {u"Sortie prévue"_s,
             [shown, today](const Record &row) {
                 const Line line = lineOf(*shown, row);
                 if (!line.rotation)
                     return CellContent();
                 const CellContent cell = CellContent::text(formatDate(line.rotation->text(kDateSortiePrevue)));
                 // The same test feeds the overdue card and the warning line, so a date in red
                 // here is also counted and named there.
                 return RotationRegister::isOverdue(*line.rotation, today) ? cell.withTone(Tone::Danger) : cell;
             },
             RecordTable::KeptWidth},
            {u"Charge / capacité"_s,
             [shown](const Record &row) {
                 const Line line = lineOf(*shown, row);
                 return line.first && line.pasture ? loadCell(*shown, *line.pasture) : CellContent();
             },
             130},
        },
        .actions = {RowAction(u"enter"_s, u"Faire entrer"_s, RowAction::Primary)
                        .shownWhen([shown](const Record &row) { return lineOf(*shown, row).first; }),
                    RowAction(u"exit"_s, u"Sortie TRP-0000"_s)
                        .labelledBy(
                            [shown](const Record &row) -> QString {
                                // Several herds may share a pasture, one line each, so the button
                                // carries the code of the herd it takes out. If the herd is not
                                // found, the label is left without a code.
                                const Record *herd = shown->herd(row.text(kTroupeauId));
                                return u"Sortie "_s + (herd ? herd->text(kCode) : QString());
                            },
                            {u"Sortie TRP-00000"_s})
                        .shownWhen(isRotationLine)},
        .emptyCollection = none,
        .noMatch = none,
        .hint = u"Un troupeau ne pâture qu’un seul endroit à la fois : une nouvelle entrée clôt automatiquement "
                u"son occupation précédente (transfert). Le pâturage libéré entre en repos pour la durée "
                u"minimale définie dans sa fiche."_s,
        .reporting = RegisterDeclaration::Reporting::ScreenMessage,
    };
}

// As with the main table, the functions keep a pointer to `data` and a copy of `today`. Pasture
// and herd names are looked up through it, not stored in the rows.
QList<TableColumn> historyColumns(const RotationData &data, const QString &today)
{
    const RotationData *shown = &data;
    return {
        TableColumn{u"Code"_s, [](const Record &r) { return CellContent::strong(r.text(kCode)); }, 100}
            .showingWhole(WholeCell::code(u"ROT")),
        {u"Pâturage"_s, [shown](const Record &r) { return CellContent::text(shown->pastureName(r)); }, 180, true},
        {u"Troupeau"_s, [shown](const Record &r) { return CellContent::text(shown->herdName(r)); }, 150, true},
        {u"Entrée"_s, [](const Record &r) { return CellContent::text(formatDate(r.text(kDateEntree))); }, 100},
        {u"Sortie"_s,
         [](const Record &r) {
             const QString exit = r.text(kDateSortie);
             return exit.isEmpty() ? CellContent::badge(u"En cours"_s, Tone::Success)
                                   : CellContent::text(formatDate(exit));
         },
         100},
        {u"Durée"_s,
         [today](const Record &r) {
             const QString exit = r.text(kDateSortie);
             // An open rotation is measured up to today, a closed one up to its exit. In on the
             // 3rd and out on the 10th gives "7 j"; in and out on the same day gives "0 j".
             const int days = daysBetween(r.text(kDateEntree), exit.isEmpty() ? today : exit).value_or(0);
             return CellContent::text(QString::number(days) + u" j"_s);
         },
         80},
        {u"Observations"_s, [](const Record &r) { return CellContent::text(orDash(r.text(kObservations))); }, 200,
         true},
    };
}

// The pastures in rotation in register order: the pasture itself, or each of
// its open rotations.
RecordList tableRows(const RotationData &data)
{
    RecordList rows;
    // A starting guess of two lines per pasture; the list still grows if more herds are out.
    rows.reserve(data.pastures().size() * 2);
    for (const Record &pasture : data.pastures()) {
        // The id is required because open rotations are found by it and the line's buttons pass it
        // on.
        if (!RotationRegister::inRotation(pasture) || !pasture.hasText(kId))
            continue;
        // lineOf() asks for the same list and takes its first entry as the pasture's first line.
        // Adding the rows in this order puts the line that carries the pasture's block on top.
        const QList<qsizetype> open = data.occupancy().openRotationsOf(pasture.text(kId));
        if (open.isEmpty())
            rows.append(pasture);
        // Runs zero times for a pasture without a herd, which was added as itself just above.
        for (const qsizetype at : open)
            rows.append(data.rotations().at(at));
    }
    return rows;
}

// Every rotation by entry date, latest first; equal dates in stored order.
RecordList historyRows(const RotationData &data)
{
    const RecordList &rotations = data.rotations();
    // Small pairs of date and position are sorted in place of whole records. The views point into
    // the records of `rotations`, so that list must not change until the sort is done.
    std::vector<std::pair<QByteArrayView, qsizetype>> order; // dates as stored, read in place
    order.reserve(size_t(rotations.size()));
    for (qsizetype i = 0; i < rotations.size(); ++i)
        order.emplace_back(rotations.at(i).rawText(kDateEntree).value_or(QByteArrayView()), i);
    // Stored dates compare byte by byte in date order. A rotation without an entry date has an
    // empty view, which is smaller than any date, so it ends up last. The stable sort is what
    // keeps equal dates in stored order.
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    RecordList rows;
    rows.reserve(rotations.size());
    for (const auto &entry : order)
        rows.append(rotations.at(entry.second));
    return rows;
}

// The two choice lists are empty here; openEntryForm() fills them from the current data. The field
// names must stay those that newEntryForm() writes and RotationRegister::enter() reads.
QList<FieldSpec> entryFields()
{
    return {
        FieldSpec::choice(u"troupeauId"_s, u"Troupeau"_s, QList<FieldChoice>{}).asRequiredByRules(),
        FieldSpec::choice(u"paturageId"_s, u"Pâturage"_s, QList<FieldChoice>{}).asRequiredByRules(),
        FieldSpec::date(u"dateEntree"_s, u"Date d’entrée"_s).asRequiredByRules(),
        FieldSpec::date(u"dateSortiePrevue"_s, u"Sortie prévue"_s),
        FieldSpec::check(RotationRegister::confirmationField(), u"Je confirme l’entrée malgré un repos insuffisant"_s)
            .asFullWidth(),
        FieldSpec::multiLine(u"observations"_s, u"Observations"_s)
            .withHint(u"Ex. état de la végétation, point d’eau, berger présent"_s)
            .asFullWidth(),
    };
}

} // namespace

// The base class is built before the members, so declaration() receives a reference to m_data
// while it is not yet loaded and may do no more than keep its address.
RotationScreen::RotationScreen(const ScreenContext &context, QWidget *parent)
    : RegisterScreen(context, declaration(m_data, context.clock->today()), RegisterIndex(), parent)
    , m_today(context.clock->today())
    , m_data(RotationData::load(*context.store))
    , m_overdue(new Banner(Tone::Danger))
    , m_history(new HistorySection(u"Historique des occupations"_s, u"Aucune occupation enregistrée."_s))
{
    page()->filterBar()->hide(); // no search nor filter
    page()->indicators()->wrapCaptions();
    RecordTable *table = page()->table();
    // Room for the header and six rows plus 4 pixels: with rows of 40 and a header of 30 this
    // makes 6 × 40 + 30 + 4 = 274.
    table->setMinimumHeight(kTableRows * Theme::RowHeight + table->horizontalHeader()->sizeHint().height() + 4);
    // Every overdue herd is named; a long line scrolls in a few lines' height.
    m_overdue->setObjectName(u"overdueWarning"_s);
    m_overdueArea = new QScrollArea;
    m_overdueArea->setObjectName(u"overdueArea"_s);
    m_overdueArea->setFrameShape(QFrame::NoFrame);
    // The banner takes the width of the area, and the horizontal bar is off, so a long warning
    // scrolls in height alone.
    m_overdueArea->setWidgetResizable(true);
    m_overdueArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_overdueArea->setMaximumHeight(kOverdueHeight);
    // The scroll area becomes the owner of the banner.
    m_overdueArea->setWidget(m_overdue);
    page()->insertAboveFilters(m_overdueArea);
    m_history->setObjectName(u"historySection"_s);
    m_history->table()->setObjectName(u"historyTable"_s);
    m_history->table()->setAccessibleName(u"Historique des occupations"_s);
    // Unlike declaration(), this runs when m_data and m_today are both ready.
    m_history->table()->setColumns(historyColumns(m_data, m_today));
    m_history->table()->setActions({RowAction(u"delete"_s, u"Supprimer"_s, RowAction::Danger)});
    page()->addBelowTable(m_history);
    // The action's name is ignored because deletion is the history table's single action.
    connect(m_history->table(), &RecordTable::actionTriggered, this,
            [this](const QString &, const QString &id) { askDeletion(id); });

    onCreate([this] { openEntryForm(); });
    // A line is known by its record's id: a pasture's, or an open rotation's.
    onAction(u"enter"_s, [this](const QString &id) {
        // On an occupied pasture the button sits on a rotation's line, so the id leads to the
        // pasture through that rotation. An id that matches no rotation is taken as the pasture's
        // own.
        const Record *rotation = m_data.rotation(id);
        openEntryForm(rotation ? rotation->text(kPaturageId) : id);
    });
    onAction(u"exit"_s, [this](const QString &id) { openExitForm(id); });
    showAll();
    // The screen is filled even after a failed reading, with the error shown beside it. While the
    // data carry that error, the register's operations do not write.
    if (!m_data.readError().isEmpty())
        page()->message()->showMessage(m_data.readError(), Tone::Danger);
}

RotationRegister RotationScreen::rules() const
{
    // The register holds two references and no state of its own, so a new one for each operation
    // costs little and has nothing to keep in step.
    return RotationRegister(*context().store, *context().clock);
}

void RotationScreen::showAll()
{
    m_figures = RotationIndicators::of(m_data, m_today);
    // Values and captions are matched to the cards by position: in rotation, occupied, resting,
    // overdue. A change of order in declaration() must be made here too.
    setCardValues({QString::number(m_figures.inRotation), QString::number(m_figures.occupied),
                   QString::number(m_figures.resting), QString::number(m_figures.overdue)},
                  {u"actifs (hors bâtiments)"_s, QString::number(m_figures.openRotations) + u" troupeau(x) en pâture"_s,
                   QString::number(m_figures.available) + u" disponible(s)"_s, u"date de sortie prévue passée"_s});
    const QString overdue = RotationRegister::overdueWarning(m_data, m_today);
    m_overdue->setText(overdue);
    // The whole area is hidden, not just the banner in it, so that no empty frame is left above
    // the table.
    m_overdueArea->setVisible(!overdue.isEmpty());
    // Both tables hold copies of the records. They must be refilled after every change of m_data,
    // or lineOf() would compare old rows with new lists.
    setRecords(tableRows(m_data));
    m_history->setRecords(historyRows(m_data));
}

void RotationScreen::take(const Outcome &outcome)
{
    if (outcome.isDone()) {
        // The redraw comes before the report, so the message appears over the lists it speaks of.
        showAll();
        Outcome shown = outcome;
        shown.recordId.clear(); // a rotation, not a line of the table
        report(shown);
        return;
    }
    // After a refusal or a failed write the data are unchanged, so there is nothing to redraw.
    report(outcome);
}

void RotationScreen::openEntryForm(const QString &pastureId)
{
    auto *dialog = new FormDialog(this, entryFields());
    dialog->setObjectName(u"entryDialog"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setHeading(u"ROTATION"_s);
    dialog->setTitle(u"Entrée d’un troupeau"_s);
    dialog->setSubmitText(u"Enregistrer l’entrée"_s);

    // The choice functions below may be called after this method has returned, so they hold the
    // pointer, the day and the positions by value and no reference to a local.
    const RotationData *data = &m_data;
    const QString today = m_today;
    // These are positions in the data's current list, not ids. They hold as long as m_data keeps
    // the same lists; after setLists() the same position may be another herd.
    const QList<qsizetype> herds = RotationRegister::offeredHerds(m_data);
    // The first choice has an empty value, which matches the empty herd id that newEntryForm()
    // gives when no herd is free.
    dialog->setChoices(u"troupeauId"_s, {{u"Choisir un troupeau"_s, QString()}},
                       ChoiceRows{herds.size(),
                                  [data, herds](qsizetype i) {
                                      return RotationRegister::herdChoiceText(*data, data->herds().at(herds.at(i)));
                                  },
                                  [data, herds](qsizetype i) { return data->herds().at(herds.at(i)).text(kId); }});
    const QList<qsizetype> pastures = RotationRegister::offeredPastures(m_data, m_today);
    dialog->setChoices(u"paturageId"_s, {{u"Choisir un pâturage"_s, QString()}},
                       ChoiceRows{pastures.size(),
                                  [data, pastures, today](qsizetype i) {
                                      return RotationRegister::pastureChoiceText(
                                          *data, data->pastures().at(pastures.at(i)), today);
                                  },
                                  [data, pastures](qsizetype i) {
                                      return data->pastures().at(pastures.at(i)).text(kId);
                                  }});
    // Set after the choices, so that the herd and the pasture to select are already in their
    // lists.
    dialog->setValues(RotationRegister::newEntryForm(m_data, pastureId, m_today));

    // The confirmation shows for a resting pasture; the load warning follows the choices.
    const auto follow = [this, dialog](const QString &key) {
        const QString pastureId = dialog->value(u"paturageId"_s).toString();
        // A confirmation applies to the pasture it was given for. Changing the pasture clears the
        // box, so a tick made for one resting pasture can't serve for the next. The first call
        // passes an empty key and clears nothing.
        if (key == u"paturageId")
            dialog->setValue(RotationRegister::confirmationField(), false);
        const Record *pasture = m_data.pasture(pastureId);
        const bool resting
            = pasture && m_data.occupancy().availability(*pasture, m_today).libelle == u"En repos";
        // This runs whatever field has changed, so visibility is touched only when it has to
        // switch.
        if (dialog->isFieldVisible(RotationRegister::confirmationField()) != resting)
            dialog->setFieldVisible(RotationRegister::confirmationField(), resting);
        const QString warning
            = RotationRegister::loadWarning(m_data, dialog->value(u"troupeauId"_s).toString(), pastureId);
        // The dialog remembers its last warning in a property. Before the first one the property
        // is unset and reads as an empty string, so a form that opens without a warning sets
        // nothing.
        if (warning != dialog->property("loadWarning").toString()) {
            dialog->setProperty("loadWarning", warning);
            dialog->setWarning(warning);
        }
    };
    // Called once by hand because the values above were set before the connection existed; without
    // it, a form opened on a resting pasture would not show the box until a field changed.
    follow(QString());
    // The dialog is also the context object, so the connection ends with it and the function can't
    // run on a deleted dialog.
    connect(dialog, &FormDialog::fieldChanged, dialog, follow);
    m_entry = dialog;
    // The first function tries the entry and changes m_data on success; the second shows the
    // result through take().
    FormFlow::run(dialog, [this](const Record &typed) { return rules().enter(m_data, typed); },
                  [this](const Outcome &outcome) { take(outcome); });
}

void RotationScreen::openExitForm(const QString &rotationId)
{
    const Record *rotation = m_data.rotation(rotationId);
    // The rotation may no longer be in the data; no dialog is opened then.
    if (!rotation)
        return;
    auto *dialog = new FormDialog(this, {FieldSpec::date(u"dateSortie"_s, u"Date de sortie"_s).asRequiredByRules()});
    dialog->setObjectName(u"exitDialog"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setHeading(u"ROTATION"_s);
    dialog->setTitle(u"Sortie de "_s + m_data.herdName(*rotation));
    dialog->setSubmitText(u"Enregistrer la sortie"_s);
    // Today is proposed, which is also the latest date exit() accepts. The hint below gives the
    // entry date, the earliest one.
    dialog->setValue(u"dateSortie"_s, m_today);
    QLabel *hint = Theme::label(u"Pâturage : "_s + m_data.pastureName(*rotation) + u" · entrée le "_s
                                    + formatDate(rotation->text(kDateEntree)) + u"."_s,
                                Theme::Text::Muted);
    hint->setObjectName(u"exitHint"_s);
    hint->setWordWrap(true);
    dialog->bodyLayout()->addWidget(hint);
    m_exit = dialog;
    // The functions keep the id and not the `rotation` pointer, which setLists() would leave
    // dangling; exit() looks the rotation up again. Unlike the entry form, this one asks to be
    // closed when the write fails.
    FormFlow::run(
        dialog,
        [this, rotationId](const Record &typed) {
            return rules().exit(m_data, rotationId, typed.text(RecordKey(u"dateSortie")));
        },
        [this](const Outcome &outcome) { take(outcome); }, FormFlow::OnWriteFailure::Close);
}

void RotationScreen::askDeletion(const QString &rotationId)
{
    const Record *rotation = m_data.rotation(rotationId);
    if (!rotation)
        return;
    // The code is read now for the question, while the deletion itself works from the id and finds
    // the rotation again when confirmed.
    m_confirm = FormFlow::confirm(
        this, u"rotationDeleteDialog"_s, u"Supprimer l’occupation"_s,
        u"Supprimer l’occupation "_s + rotation->text(kCode) + u" (saisie erronée) ?"_s,
        [this, rotationId] { return rules().remove(m_data, rotationId); },
        [this](const Outcome &outcome) { take(outcome); }, u"Supprimer"_s);
    m_confirm->setHeading(u"ROTATION"_s);
}

QWidget *createRotationScreen(const ScreenContext &context, QWidget *parent)
{
    // The parent owns the new screen; with a null parent the caller must delete it.
    return new RotationScreen(context, parent);
}

} // namespace veldra
