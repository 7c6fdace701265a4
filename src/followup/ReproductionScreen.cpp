/*
 * Shows the breeding events of the herd as a register screen with four figures, a list of the
 * births expected soon and a table, and takes every change through ReproductionRegister. The
 * screen keeps one m_data, which the cards, both tables and the forms read. A change goes through
 * run(), which gives an Outcome, then take(), which puts the new event list in m_data before
 * redrawing and reports the result. Both forms read the animals again before they open, so their
 * choices and labels come from the current register. The columns hold a pointer to m_data rather
 * than a copy, so m_data has to stay at the same address as long as the screen lives.
 */
#include "followup/ReproductionScreen.h"

#include "core/Clock.h"
#include "core/Collections.h"
#include "core/Dates.h"
#include "core/Livestock.h"
#include "core/Numbers.h"
#include "core/Species.h"
#include "followup/ReproductionRegister.h"
#include "ui/ConfirmDialog.h"
#include "ui/FilterBar.h"
#include "ui/FormDialog.h"
#include "ui/RecordTable.h"
#include "ui/RecordTableModel.h"
#include "ui/RegisterPage.h"
#include "ui/ScreenMessage.h"
#include "ui/Section.h"
#include "ui/Theme.h"

#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

// Rows of the expected births in view before they scroll, in a window
// where the table keeps room for several rows below them.
constexpr int kExpectedRows = 4;
// Screen height above which the expected births may gain rows. fitExpected() counts the full row
// heights beyond it: two and a half give 2 rows, while a lower screen still keeps 1.
constexpr int kExpectedRoomFrom = 620;

QString text(const Record &record, const QString &key)
{
    return valueText(record, key);
}

QString orDash(const QString &value)
{
    return value.isEmpty() ? u"—"_s : value;
}

// The two diagnosis buttons go away once a diagnosis is recorded, even though a "Gestante" event
// stays pending. The "Mise bas" action asks only for a pending event, so an outcome can be entered
// without any diagnosis.
bool offersDiagnosis(const Record &event)
{
    return ReproductionRegister::isPending(event) && event.textEquals(u"diagnostic", u"Non fait");
}

// "Durées de gestation indicatives : bovin 283 j · …", from the species table.
QString gestationNote()
{
    // The return type is spelled out so that the lambda gives a finished QString, even where Qt's
    // + builds a lazy expression that refers to temporaries.
    const auto days = [](const QString &species) -> QString {
        return QString::number(gestationDays(species)) + u" j"_s;
    };
    // The "ovin/caprin" figure is looked up for "Ovin" alone, so the shared label holds only while
    // both species have the same length in the table.
    return u"Durées de gestation indicatives : bovin "_s + days(u"Bovin"_s) + u" · ovin/caprin "_s
        + days(u"Ovin"_s) + u" · camelin "_s + days(u"Camelin"_s) + u" · équin "_s + days(u"Équin"_s)
        + u" · asin "_s + days(u"Asin"_s) + u" · porcin "_s + days(u"Porcin"_s) + u" · lapin "_s
        + days(u"Lapin"_s) + u" · volaille (couvaison) "_s + days(u"Volaille"_s);
}

// Builds the table, cards and row actions for the base class. It is called while `data` is not yet
// constructed, so it may take its address but must not read it; the cell functions read it later,
// when rows are drawn. `today` is copied into the cells, so the day counts refer to the day given
// here.
RegisterDeclaration declaration(const ReproductionData &data, const QString &today)
{
    // A pointer, not a copy: after m_data takes new events or animals, the same cell functions
    // find the new names without the columns being declared again.
    const ReproductionData *shown = &data;
    const QString noEventText
        = u"Déclarez une saillie naturelle ou une insémination pour suivre la gestation."_s;
    return {
        .objectName = u"reproductionScreen"_s,
        .heading = {u"CHEPTEL · REPRODUCTION"_s, u"Reproduction"_s,
                    u"Saillies et inséminations, diagnostics de gestation, mises bas prévues et naissances : "
                    u"chaque petit vivant reçoit automatiquement sa fiche avec ses parents."_s,
                    u"+ Nouvelle saillie"_s},
        .cards = {{u"Gestations en cours"_s, {}},
                  {u"Mises bas sous 30 jours"_s, {}},
                  {u"Mises bas "_s + today.left(4), {}},
                  {u"Fertilité / prolificité"_s, {}}},
        .filters = {{u"evenements"_s, u"Filtrer les événements"_s}},
        .filterNote = gestationNote(),
        .table = {u"reproductionTable"_s, u"Registre des événements de reproduction"_s},
        .columns = {
            TableColumn{u"Code"_s, [](const Record &r) { return CellContent::strong(text(r, u"code"_s)); }, 108}
                .showingWhole(WholeCell::code(u"REP")),
            TableColumn{u"Femelle"_s,
                        [shown](const Record &r) {
                            // The lookup gives null when the animal is not in the register, hence
                            // the test before its species is read; the second line is then a dash.
                            const Record *female = shown->animal(r.text(u"femelleId"));
                            return CellContent::lines(animalLabel(female),
                                                      orDash(female ? text(*female, u"espece"_s) : QString()), true);
                        },
                        170, true}
                .showingWhole(WholeCell::identifier()),
            TableColumn{u"Reproducteur"_s,
                        [shown](const Record &r) {
                            // An event may have no male, as the form's first entry stores an empty
                            // id. That case shows a dash and is kept apart from an id whose animal
                            // has to be looked up.
                            const QString maleId = r.text(u"maleId");
                            return CellContent::lines(maleId.isEmpty() ? u"—"_s : animalLabel(shown->animal(maleId)),
                                                      text(r, u"methode"_s));
                        },
                        160, true}
                .showingWhole(CellContent::text(WholeCell::identifier().primary)),
            TableColumn{u"Saillie"_s,
                        [](const Record &r) { return CellContent::text(formatDate(text(r, u"dateSaillie"_s))); }, 104}
                .showingWhole(WholeCell::date()),
            {u"Diagnostic"_s,
             [](const Record &r) {
                 const QString diagnosis = text(r, u"diagnostic"_s);
                 // Only "Gestante" is coloured; "Vide", "Non fait" and a missing diagnosis, shown
                 // as a dash, stay neutral.
                 return CellContent::badge(orDash(diagnosis),
                                           diagnosis == u"Gestante" ? Tone::Success : Tone::Neutral);
             },
             104},
            {u"Mise bas prévue"_s,
             [today](const Record &r) {
                 const QString expected = text(r, u"dateMiseBasPrevue"_s);
                 // A closed event has nothing left to wait for, so it shows the planned date
                 // without a countdown.
                 if (!ReproductionRegister::isPending(r))
                     return CellContent::text(formatDate(expected));
                 // Counted from today to the planned date: five days ahead gives "dans 5 j", the
                 // day itself "dans 0 j", and the day after it "dépassée". When no difference can
                 // be worked out, the second line stays empty.
                 const std::optional<int> days = daysBetween(today, expected);
                 return CellContent::lines(formatDate(expected),
                                           !days ? QString()
                                               : *days >= 0 ? u"dans %1 j"_s.arg(*days)
                                                            : u"dépassée"_s,
                                           true);
             },
             // A date in bold keeps its width when the table is short of room.
             RecordTable::KeptWidth},
            {u"Issue"_s,
             [](const Record &r) {
                 const QString date = text(r, u"dateMiseBas"_s);
                 return CellContent::lines(text(r, u"issue"_s), date.isEmpty() ? QString() : formatDate(date));
             },
             130},
            {u"Petits"_s,
             [shown](const Record &r) {
                 // A pending or failed event has no birth to count, so it gets a dash instead of
                 // empty numbers around "vivant(s)".
                 if (ReproductionRegister::isPending(r) || r.textEquals(u"issue", u"Échec"))
                     return CellContent::text(u"—"_s);
                 QStringList identifiers;
                 for (const QString &id : ReproductionRegister::youngIds(r)) {
                     // Young whose animal record is no longer found are skipped, so fewer
                     // identifiants than the live count can be listed. The count itself comes from
                     // the event and does not change.
                     if (const Record *young = shown->animal(id))
                         identifiers.append(text(*young, u"identifiant"_s));
                 }
                 return CellContent::lines(
                     text(r, u"nbVivants"_s) + u" vivant(s) / "_s + text(r, u"nbNes"_s), identifiers.join(u", "_s));
             },
             130, true},
        },
        .actions = {RowAction(u"pregnant"_s, u"Gestante"_s).shownWhen(offersDiagnosis),
                    RowAction(u"empty"_s, u"Vide"_s).shownWhen(offersDiagnosis),
                    RowAction(u"birth"_s, u"Mise bas"_s, RowAction::Primary)
                        .shownWhen([](const Record &r) { return ReproductionRegister::isPending(r); }),
                    RowAction(u"delete"_s, u"Supprimer"_s, RowAction::Danger).shownWhen([](const Record &r) {
                        // The refusal text doubles as the test: an empty one means the event may
                        // be deleted. askDeletion() asks again, since the row may have been drawn
                        // before the event changed.
                        return ReproductionRegister::deletionRefusal(r).isEmpty();
                    })},
        .emptyCollection = {u"🐣"_s, u"Aucune saillie enregistrée"_s, noEventText, u"Nouvelle saillie"_s},
        .noMatch = {u"🐣"_s, u"Aucun événement dans ce filtre"_s, noEventText, {}},
        .reporting = RegisterDeclaration::Reporting::ScreenMessage,
    };
}

// The expected births: the mother and the event's line, then the badge.
QList<TableColumn> expectedColumns(const ReproductionData &data, const QString &today)
{
    // Same rule as in declaration(): the cells keep the address and look up the mother when they
    // are drawn.
    const ReproductionData *shown = &data;
    return {
        {u"Mise bas attendue"_s,
         [shown](const Record &r) {
             return CellContent::lines(animalLabel(shown->animal(r.text(u"femelleId"))),
                                       expectedBirthDetail(r), true)
                 .withLeading(u"🐣"_s, Tone::Warning);
         },
         320, true},
        {u"Échéance"_s,
         [today](const Record &r) {
             const DueBadge badge = dueBadge(text(r, u"dateMiseBasPrevue"_s), today);
             return CellContent::badge(badge.text, badge.active ? Tone::Success : Tone::Neutral);
         },
         150},
    };
}

// "{animalLabel} · {espece}" of the animals at those positions, made when shown.
ChoiceRows animalRows(const RecordList &animals, const QList<qsizetype> &positions)
{
    // Gives the number of rows, then a function for the label and one for the id of row i. Both
    // functions hold their own list and positions, because positions taken from one list would
    // point at other animals in a list read later.
    return {positions.size(),
            [animals, positions](qsizetype i) {
                const Record &animal = animals.at(positions.at(i));
                return QString(animalLabel(animal) + u" · "_s + animal.text(u"espece"));
            },
            [animals, positions](qsizetype i) {
                return animals.at(positions.at(i)).text(u"id");
            }};
}

// Label of the entry whose id is empty. With an artificial insemination it is a real answer, semen
// from outside; with a natural mating it only invites a choice.
QString maleFirstEntry(const QString &method)
{
    return method == u"Insémination artificielle" ? u"Semence extérieure (préciser en observation)"_s
                                                  : u"Choisir un mâle"_s;
}

// The young of the outcome form: the first `shown` identifier and sex
// fields, the others hidden. The fields of a place are built when the list
// first reaches it, not the twenty places up front.
class YoungFields
{
public:
    // The prefix is fixed when the form opens, so each proposal made while the form is open starts
    // with the same text.
    YoungFields(FormDialog *dialog, QString prefix)
        : m_dialog(dialog)
        , m_prefix(std::move(prefix))
    { }

    const QString &prefix() const { return m_prefix; }

    // Reads the shown places only, so text left in a hidden place is not part of the list. Field
    // names count from 1, while the list counts from 0.
    QList<Young> current() const
    {
        QList<Young> young;
        for (int k = 1; k <= m_shown; ++k)
            young.append({m_dialog->value(ReproductionRegister::youngIdentifierField(k)).toString(),
                          m_dialog->value(ReproductionRegister::youngSexField(k)).toString()});
        return young;
    }

    // Shows the list: places already shown keep what was typed, new places
    // take the list's values.
    void show(const QList<Young> &young)
    {
        // The cap keeps the number of fields bounded whatever list is passed in.
        const int n = int(std::min<qsizetype>(young.size(), ReproductionRegister::MaxYoung));
        build(n);
        // Runs over every built place, not just the first n, so that places beyond a shortened
        // list get hidden.
        for (int k = 1; k <= m_built; ++k) {
            const QString id = ReproductionRegister::youngIdentifierField(k);
            const QString sex = ReproductionRegister::youngSexField(k);
            // Only a place that was hidden until now is filled. Going from 2 to 4 young fills
            // places 3 and 4 and leaves 1 and 2 as typed; going down to 1 and back to 2 fills
            // place 2 again from the list, over the text left in its hidden field.
            if (k <= n && k > m_shown) {
                m_dialog->setValue(id, young.at(k - 1).identifiant);
                m_dialog->setValue(sex, young.at(k - 1).sexe);
            }
            m_dialog->setFieldVisible(id, k <= n);
            m_dialog->setFieldVisible(sex, k <= n);
        }
        m_shown = n;
    }

private:
    // Adds the missing places up to `count` in one call. When enough places exist the loop does
    // not run and m_built stays as it is, so built fields are reused and no name is added twice.
    void build(int count)
    {
        QList<FieldSpec> fields;
        for (int k = m_built + 1; k <= count; ++k) {
            fields.append(FieldSpec::text(ReproductionRegister::youngIdentifierField(k),
                                          u"Identifiant du petit n° %1"_s.arg(k)));
            fields.append(FieldSpec::choice(ReproductionRegister::youngSexField(k),
                                            u"Sexe du petit n° %1"_s.arg(k),
                                            QStringList{u"Femelle"_s, u"Mâle"_s}));
        }
        if (fields.isEmpty())
            return;
        m_dialog->addFields(fields);
        m_built = count;
    }

    // Not owned. The dialog deletes itself on closing, so this object must not be used after that.
    FormDialog *m_dialog;
    QString m_prefix;
    // Places whose fields exist; it only grows. 0 <= m_shown <= m_built <= MaxYoung holds after
    // each show(), because build() runs before m_shown is set.
    int m_built = 0;
    int m_shown = 0;
};

} // namespace

// The base class is constructed before m_data, so declaration() receives a reference to a member
// that does not exist yet and only keeps its address. The data is loaded with the clock's date
// rather than m_today, so it does not depend on the order in which those two members are
// initialised.
ReproductionScreen::ReproductionScreen(const ScreenContext &context, QWidget *parent)
    : RegisterScreen(context, declaration(m_data, context.clock->today()), ReproductionRegister::index(),
                     parent)
    , m_today(context.clock->today())
    , m_data(ReproductionData::load(*context.store, context.clock->today()))
    , m_expectedSection(new Section(u"Mises bas attendues"_s))
    , m_expected(new RecordTable)
{
    onCreate([this] { openMatingForm(); });
    // These ids have to match the RowAction ids in declaration(); a handler under another name
    // would not answer its button.
    onAction(u"pregnant"_s, [this](const QString &id) { diagnose(id, true); });
    onAction(u"empty"_s, [this](const QString &id) { diagnose(id, false); });
    onAction(u"birth"_s, [this](const QString &id) { openBirthForm(id); });
    onAction(u"delete"_s, [this](const QString &id) { askDeletion(id); });

    m_expectedSection->setObjectName(u"expectedBirths"_s);
    m_expectedSection->setSubtitle(u"30 prochains jours"_s);
    m_expected->setObjectName(u"expectedTable"_s);
    m_expected->setAccessibleName(u"Mises bas attendues"_s);
    m_expected->setColumns(expectedColumns(m_data, m_today));
    m_expected->horizontalHeader()->hide();
    m_expected->setCursor(Qt::PointingHandCursor);
    m_expected->setToolTip(u"Cliquez pour enregistrer la mise bas"_s);
    // A click or Enter on a line opens its outcome form.
    const auto openLine = [this](const QModelIndex &index) {
        // One gesture can send both clicked and activated, depending on the platform's settings.
        // The visible dialog blocks the second signal, which would otherwise open a second form
        // for the same event.
        if (index.isValid() && !(m_birthDialog && m_birthDialog->isVisible()))
            openBirthForm(m_expected->recordModel()->idAt(index.row()));
    };
    connect(m_expected, &QAbstractItemView::clicked, this, openLine);
    connect(m_expected, &QAbstractItemView::activated, this, openLine);
    // The layout gives the table its parent, as it was created without one; the section gets its
    // own place when it is inserted in the page.
    m_expectedSection->bodyLayout()->addWidget(m_expected);
    page()->insertAboveFilters(m_expectedSection);

    showFigures();
    showEvents();
    // A failed load does not stop the screen from being built; the message tells the user why its
    // content may be lacking.
    if (!m_data.readError().isEmpty())
        page()->message()->showMessage(m_data.readError(), Tone::Danger);
}

// The values and their detail lines follow the order of the cards in declaration(), so a card
// moved there must be moved in both lists here.
void ReproductionScreen::showFigures()
{
    const ReproductionIndicators &figures = m_data.figures();
    setCardValues({formatNumber(figures.running, 0), formatNumber(double(figures.expected.size()), 0),
                   formatNumber(figures.birthsThisYear, 0), figures.fertility()},
                  {formatNumber(figures.confirmed, 0) + u" confirmée(s) par diagnostic"_s,
                   formatNumber(figures.overdue, 0) + u" en dépassement"_s,
                   formatNumber(figures.aliveThisYear, 0) + u" petit(s) vivant(s)"_s, figures.prolificacy()});

    m_expected->setRecords(figures.expected);
    m_expectedSection->setVisible(!figures.expected.isEmpty());
    // Has to come after setRecords(), because the height depends on the number of records now in
    // the table.
    fitExpected();
}

// The expected births give up rows to the table in a low window.
void ReproductionScreen::fitExpected()
{
    // Below kExpectedRoomFrom the division gives zero or less, and the clamp brings it back to 1,
    // so one birth stays in view. The upper limit makes longer lists scroll.
    const int room = std::clamp((height() - kExpectedRoomFrom) / Theme::RowHeight, 1, kExpectedRows);
    // A short list takes only the rows it needs: 2 births with room for 4 get a height of 2 rows.
    const int rows = int(std::min<qsizetype>(m_expected->recordCount(), room));
    m_expected->setFixedHeight(rows * Theme::RowHeight + 4);
}

void ReproductionScreen::resizeEvent(QResizeEvent *event)
{
    RegisterScreen::resizeEvent(event);
    fitExpected();
}

void ReproductionScreen::showEvents()
{
    setRecords(m_data.tableOrder());
}

// The register lives only for the duration of the call, so an operation must return its Outcome
// and not keep a reference to the register.
Outcome ReproductionScreen::run(const Operation &operation) const
{
    return operation(ReproductionRegister(*context().store, *context().clock));
}

// Common end of matings, births, diagnoses and deletions. A refused or failed operation leaves the
// figures and rows as they are and is only reported.
void ReproductionScreen::take(const Outcome &outcome)
{
    if (outcome.isDone()) {
        // The outcome carries the whole new list, not just the changed event. It must be stored
        // first, since the figures and the table order are both read from m_data.
        m_data.setEvents(outcome.records);
        showFigures();
        showEvents();
    }
    report(outcome);
}

// Reads the animals again and tells whether a form may open. On a read error the user gets the
// message and the caller stops, so no form is filled from an incomplete register.
bool ReproductionScreen::refreshAnimals()
{
    m_data.refreshAnimals(*context().store);
    if (m_data.readError().isEmpty())
        return true;
    report(Outcome::writeFailure(m_data.readError()));
    return false;
}

void ReproductionScreen::openMatingForm()
{
    if (!refreshAnimals())
        return;
    auto *dialog = new FormDialog(
        this,
        {
            FieldSpec::choice(u"femelleId"_s, u"Femelle"_s, QList<FieldChoice>{}).asRequiredByRules(),
            FieldSpec::choice(u"methode"_s, u"Méthode"_s, ReproductionRegister::methods()),
            FieldSpec::choice(u"maleId"_s, u"Reproducteur (mâle)"_s, QList<FieldChoice>{}),
            FieldSpec::date(u"dateSaillie"_s, u"Date de saillie"_s).asRequiredByRules(),
            FieldSpec::text(u"prevue"_s, u"Mise bas prévue (calculée)"_s),
            FieldSpec::multiLine(u"observations"_s, u"Observations"_s)
                .withHint(u"Ex. chaleurs observées, référence de la semence, inséminateur"_s)
                .asFullWidth(),
        });
    dialog->setObjectName(u"matingDialog"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setHeading(u"MODULE REPRODUCTION"_s);
    dialog->setTitle(u"Nouvelle saillie ou insémination"_s);
    dialog->setSubmitText(u"Enregistrer la saillie"_s);
    dialog->setChoices(u"femelleId"_s, {{u"Choisir une femelle"_s, QString()}},
                       animalRows(m_data.animals(), m_data.presentFemales()));
    dialog->setFieldReadOnly(u"prevue"_s, true);

    // The males follow the female and the method; the expected date follows
    // the female and the date.
    const auto offerMales = [this, dialog] {
        // With no female chosen yet the pointer may be null, and presentMales() is asked with it
        // as it stands.
        const Record *female = m_data.animal(dialog->value(u"femelleId"_s).toString());
        dialog->setChoices(u"maleId"_s, {{maleFirstEntry(dialog->value(u"methode"_s).toString()), QString()}},
                           animalRows(m_data.animals(), m_data.presentMales(female)));
    };
    const auto showExpected = [this, dialog] {
        dialog->setValue(
            u"prevue"_s,
            ReproductionRegister::expectedBirthLine(m_data.animal(dialog->value(u"femelleId"_s).toString()),
                                                    dialog->value(u"dateSaillie"_s).toString()));
    };
    // The choices are put in before the values, so that the form has its list of males when
    // setValues() runs. The change handler is connected after both, so filling in the defaults
    // does not trigger it.
    offerMales();
    dialog->setValues(ReproductionRegister::matingForm(m_today));
    showExpected();
    connect(dialog, &FormDialog::fieldChanged, dialog,
            [dialog, offerMales, showExpected](const QString &key) {
                if (key == u"femelleId") {
                    // The males offered depend on the female, so a male chosen for the previous
                    // one must not stay selected. A change of method only renews the list and its
                    // first entry.
                    dialog->setValue(u"maleId"_s, QString());
                    offerMales();
                } else if (key == u"methode") {
                    offerMales();
                }
                if (key == u"femelleId" || key == u"dateSaillie")
                    showExpected();
            });
    m_matingDialog = dialog;

    const auto save = [this](const Record &typed) {
        const Outcome outcome
            = run([&](const ReproductionRegister &r) { return r.createMating(m_data, typed); });
        // A refusal about a field shows under it and in the screen message.
        if (outcome.isRefused() && !outcome.field.isEmpty())
            report(outcome);
        return outcome;
    };
    FormFlow::run(
        dialog, save, [this](const Outcome &outcome) { take(outcome); }, FormFlow::OnWriteFailure::Close);
}

void ReproductionScreen::openBirthForm(const QString &eventId)
{
    const qsizetype at = indexOfId(m_data.events(), eventId);
    // The order matters: the store is read only when the event exists and is still pending. An
    // event closed since its row was drawn opens nothing.
    if (at < 0 || !ReproductionRegister::isPending(m_data.events().at(at)) || !refreshAnimals())
        return;
    const Record event = m_data.events().at(at);
    // Use this pointer only while the form is being built. The save step below reads the animals
    // again, which can replace the records, so the lambdas keep the prefix and the event's id
    // instead.
    const Record *mother = m_data.animal(event.text(u"femelleId"));
    // The identifiants the young will be checked against are gathered while
    // the form is filled in.
    m_data.prepareIdentifiers();

    const QList<FieldSpec> fields{
        FieldSpec::date(u"dateMiseBas"_s, u"Date de mise bas"_s).asRequiredByRules(),
        FieldSpec::choice(u"issue"_s, u"Issue"_s, ReproductionRegister::birthOutcomes()),
        FieldSpec::integer(u"nbNes"_s, u"Nombre de nés (vivants et morts)"_s)
            .withMaximum(ReproductionRegister::MaxYoung)
            .asRequiredByRules(),
        FieldSpec::integer(u"nbVivants"_s, u"Nombre de petits vivants"_s)
            .withMinimum(0)
            .withMaximum(ReproductionRegister::MaxYoung),
    };
    auto *dialog = new FormDialog(this, fields);
    dialog->setObjectName(u"birthDialog"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setHeading(u"MISE BAS · "_s + event.text(u"code"));
    dialog->setTitle(animalLabel(mother));
    dialog->setSubmitText(u"Enregistrer la mise bas"_s);
    QLabel *note
        = Theme::label(u"Chaque petit vivant reçoit une fiche dans Animaux : même espèce, race et troupeau "
                       u"que sa mère, parents renseignés, origine « Né sur place »."_s,
                       Theme::Text::Muted);
    note->setObjectName(u"birthNote"_s);
    dialog->bodyLayout()->addWidget(note);

    const QString prefix = ReproductionRegister::youngPrefix(mother, m_today);
    // Shared by the change handler and the save step, which both outlive this function and must
    // see the same shown places.
    auto young = std::make_shared<YoungFields>(dialog, prefix);
    dialog->setValues(Record{{u"dateMiseBas"_s, m_today},
                             {u"issue"_s, ReproductionRegister::birthOutcomes().constFirst()},
                             {u"nbNes"_s, 1},
                             {u"nbVivants"_s, 1}});
    // One proposal, to agree with the live count of 1 set just above. With the prefix "V7-2025"
    // the first field reads "V7-2025-1".
    young->show({ReproductionRegister::proposedYoung(prefix, 1)});

    // The live count resizes the list; the outcome hides the counts and
    // empties or starts the list.
    connect(dialog, &FormDialog::fieldChanged, dialog, [dialog, young](const QString &key) {
        if (key == u"nbVivants") {
            const QJsonValue typed = dialog->value(u"nbVivants"_s);
            // An empty field is not a number and becomes -1. Such a value, a negative one or a
            // fraction such as 2.5 leaves the list alone, so typed identifiants survive while the
            // count is being edited.
            const double count = typed.toDouble(-1);
            if (typed.isDouble() && count >= 0 && count == std::floor(count))
                young->show(ReproductionRegister::resizedYoung(
                    young->current(), int(std::min<double>(count, 100)), young->prefix()));
        } else if (key == u"issue") {
            const QString outcome = dialog->value(u"issue"_s).toString();
            const QList<Young> list
                = ReproductionRegister::youngForOutcome(young->current(), outcome, young->prefix());
            // Keeps the count in step with the list. With 3 young, "Avortement" empties the list
            // and sets 0; going back to "Mise bas normale" starts again with one proposal and sets
            // 1. The count is not touched when the size is unchanged.
            if (list.size() != young->current().size())
                dialog->setValue(u"nbVivants"_s, int(list.size()));
            // Called even after the count was set: if that already resized the list, no place is
            // new here and nothing typed is overwritten.
            young->show(list);
            // The two fields are hidden separately because "Mort-né" still asks for the number
            // born but not for the live young.
            dialog->setFieldVisible(u"nbNes"_s, ReproductionRegister::asksBorn(outcome));
            dialog->setFieldVisible(u"nbVivants"_s, ReproductionRegister::asksYoung(outcome));
        }
    });
    m_birthDialog = dialog;

    const auto save = [this, eventId, young](const Record &typed) {
        // The live count is not passed on: the list of young stands for it. The number born goes
        // as the raw field value, so an empty field (null) stays distinct from 0.
        const BirthForm form{typed.text(u"dateMiseBas"), typed.text(u"issue"), typed.value(u"nbNes"),
                             young->current()};
        const Outcome outcome
            = run([&](const ReproductionRegister &r) { return r.recordBirth(m_data, eventId, form); });
        // Done before the outcome is returned, so that the redraw finds the new records; without
        // them the "Petits" column would skip their identifiants.
        if (outcome.isDone()) {
            // The young are in the register now: read it again for the rows.
            m_data.refreshAnimals(*context().store);
        } else if (outcome.isRefused() && !outcome.field.isEmpty()) {
            report(outcome);
        }
        return outcome;
    };
    FormFlow::run(dialog, save, [this](const Outcome &outcome) { take(outcome); });
}

// Writes at once, without a confirmation. A refusal, for instance for an event diagnosed in the
// meantime, reaches the user through take().
void ReproductionScreen::diagnose(const QString &eventId, bool pregnant)
{
    take(run([&](const ReproductionRegister &r) { return r.diagnose(m_data, eventId, pregnant); }));
}

void ReproductionScreen::askDeletion(const QString &eventId)
{
    const qsizetype at = indexOfId(m_data.events(), eventId);
    if (at < 0)
        return;
    // A reference into the current list, good only within this function. The confirmed step keeps
    // the id instead, as the list may have been replaced by the time the user answers.
    const Record &event = m_data.events().at(at);
    // An event that must be kept gets its reason straight away instead of a question. The check is
    // made again by remove() after the confirmation.
    if (const QString refusal = ReproductionRegister::deletionRefusal(event); !refusal.isEmpty()) {
        report(Outcome::refusal(refusal));
        return;
    }
    const RichText question{{u"L’événement de reproduction de "_s},
                            {animalLabel(m_data.animal(event.text(u"femelleId"))), true},
                            {u" sera supprimé de cet ordinateur."_s}};
    m_confirm = FormFlow::confirm(
        this, u"reproductionDeleteDialog"_s, u"Supprimer %1 ?"_s.arg(text(event, u"code"_s)), question,
        [this, eventId] {
            return run([&](const ReproductionRegister &r) { return r.remove(m_data, eventId); });
        },
        [this](const Outcome &outcome) { take(outcome); });
}

// Lets callers create the screen as a plain QWidget. The parent owns it; with a null parent the
// caller has to delete it.
QWidget *createReproductionScreen(const ScreenContext &context, QWidget *parent)
{
    return new ReproductionScreen(context, parent);
}

} // namespace veldra
