/*
 * Builds the windows for entering and viewing weighings: a form for one animal, a form for a whole
 * herd, and a growth window with a chart and a table. The two form functions set up the fields,
 * fill them from the given record, wire the live updates and hand the dialog with its save
 * callback to FormFlow::run, so nothing here writes to storage itself. Both forms keep a pointer
 * to the WeighingData they are given, which must outlive the dialog. The growth window holds no
 * such pointer: its caller passes the weighings to setAnimal and acts on deleteRequested.
 */
#include "followup/WeighingDialogs.h"

#include "core/Dates.h"
#include "core/Decimal.h"
#include "core/Livestock.h"
#include "core/Numbers.h"
#include "core/Species.h"
#include "followup/WeighingData.h"
#include "ui/EntryList.h"
#include "ui/FormDialog.h"
#include "ui/GrowthChartWidget.h"
#include "ui/RecordTable.h"
#include "ui/Section.h"
#include "ui/Theme.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

// Rows of the curve's table in view before it scrolls.
constexpr int kCurveRows = 6;

// "{animalLabel} · {espece}" of the present animals in register order,
// made when shown.
ChoiceRows animalRows(const WeighingData &data)
{
    const RecordList animals = data.animals();
    const std::vector<qsizetype> &present = data.presentInRegister();
    // Both callbacks outlive this call, so they hold the animals and positions by value. The
    // shared pointer lets them and their copies use one vector.
    const auto positions = std::make_shared<const std::vector<qsizetype>>(present);
    // Row i goes through the positions to reach its animal: with positions {4, 0, 2}, row 1 shows
    // the animal stored at 0.
    return {qsizetype(present.size()),
            [animals, positions](qsizetype i) {
                const Record &animal = animals.at((*positions)[size_t(i)]);
                return QString(animalLabel(animal) + u" · "_s + animal.text(u"espece"));
            },
            [animals, positions](qsizetype i) { return animals.at((*positions)[size_t(i)]).text(u"id"); }};
}

// The leading choice carries an empty id and stands for no herd. Only "Actif" herds follow, the
// same test WeighingRegister::herdForm uses to preselect one, so its pick is found in this list.
QList<FieldChoice> herdChoices(const WeighingData &data)
{
    QList<FieldChoice> choices{{u"Choisir un troupeau"_s, QString()}};
    for (const Record &herd : data.herds()) {
        if (herd.textEquals(u"statut", u"Actif"))
            choices.append({herd.text(u"code") + u" · "_s + herd.text(u"nom"), herd.text(u"id")});
    }
    return choices;
}

// "{animalLabel} · {sexe} · {age}", and " · dernier : {weight} kg" once weighed.
QList<EntryList::Line> herdLines(const WeighingData &data, const QString &herdId, const QString &today)
{
    QList<EntryList::Line> lines;
    for (const Record &animal : data.presentIn(herdId)) {
        QString text = animalLabel(animal) + u" · "_s + animal.text(u"sexe") + u" · "_s
            + formatAge(animal.text(u"dateNaissance"), today);
        const WeighingData::Figures *figures = data.figuresOf(animal);
        // An animal without figures and one without a last weighing both end up as nullopt here,
        // and their line then stops after the age.
        if (const std::optional<Record> last = figures ? data.lastOf(*figures) : std::nullopt)
            text += u" · dernier : "_s + formatNumber(*last, u"poids", 1) + u" kg"_s;
        // The id is what filled() later returns beside the typed text, and what showError takes to
        // point at this line.
        lines.append({text, animal.text(u"id"), u"Poids de "_s + animal.text(u"identifiant")});
    }
    return lines;
}

} // namespace

FormDialog *openWeighingForm(QWidget *over, const WeighingData &data, const Record &values,
                             FormFlow::Save save, Report report)
{
    const QString girth = WeighingRegister::girthField();
    auto *dialog = new FormDialog(
        over,
        {
            FieldSpec::choice(u"animalId"_s, u"Animal"_s, QList<FieldChoice>{}).asRequiredByRules(),
            FieldSpec::date(u"date"_s, u"Date de pesée"_s).asRequiredByRules(),
            FieldSpec::choice(u"methode"_s, u"Méthode"_s, WeighingRegister::methods()),
            FieldSpec::decimal(girth, u"Périmètre thoracique (cm)"_s).withMinimum(0).withStep(0.5),
            FieldSpec::decimal(u"poids"_s, u"Poids (kg)"_s).asRequiredByRules(),
            FieldSpec::decimal(u"noteEtat"_s, u"Note d’état corporel (1 à 5)"_s).withStep(0.5),
            FieldSpec::multiLine(u"observations"_s, u"Observations"_s).asFullWidth(),
        });
    dialog->setObjectName(u"weighingDialog"_s);
    // Qt deletes the dialog once it closes, so a caller must not use a plain pointer to it after
    // that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setHeading(u"MODULE PESÉES"_s);
    dialog->setTitle(u"Nouvelle pesée"_s);
    dialog->setSubmitText(u"Enregistrer la pesée"_s);
    // The rows are set before setValues so that an animal preselected in `values` has a row to
    // match.
    dialog->setChoices(u"animalId"_s, {{u"Choisir un animal"_s, QString()}}, animalRows(data));
    dialog->setValues(values);
    QLabel *note
        = Theme::label(u"Bovins : le poids est proposé par la formule de Crevat (80 × périmètre³, en "
                       u"mètres). Valeur indicative, à corriger si besoin. Pour les autres espèces, "
                       u"saisissez le poids lu sur le ruban adapté."_s,
                       Theme::Text::Muted);
    note->setObjectName(u"crevatNote"_s);
    dialog->bodyLayout()->addWidget(note);

    // Takes the key of the field that changed. `data` is captured as a pointer because naming the
    // reference parameter in a by-value capture would copy the whole WeighingData.
    const auto follow = [dialog, note, girth, data = &data](const QString &key) {
        const bool tape = dialog->value(u"methode"_s).toString() == WeighingRegister::tapeMethod();
        dialog->setFieldVisible(girth, tape);
        note->setVisible(tape);
        // Only a change of girth may overwrite the weight. Changing the animal, the method or the
        // weight itself stops here, which also ends any call caused by the setValue below.
        if (key != girth)
            return;
        // The weight is proposed at each change of the girth; the user may
        // write over it.
        const std::optional<Decimal> proposed
            = WeighingRegister::proposedWeight(data->animal(dialog->value(u"animalId"_s).toString()),
                                               Decimal::fromRecord(dialog->values(), girth));
        // Without a proposal (no animal, another species, a girth not above 0) the weight field
        // keeps what it holds.
        if (proposed)
            dialog->setValue(u"poids"_s, proposed->inputText());
    };
    // The empty key differs from the girth's, so this first call sets what is visible for the
    // initial method and leaves the weight from `values` alone.
    follow(QString());
    QObject::connect(dialog, &FormDialog::fieldChanged, dialog, follow);
    return FormFlow::run(dialog, std::move(save), std::move(report), FormFlow::OnWriteFailure::Close);
}

FormDialog *openHerdWeighingForm(QWidget *over, const WeighingData &data, const QString &today,
                                 const Record &values, HerdSave save, Report report)
{
    auto *dialog = new FormDialog(
        over,
        {
            FieldSpec::choice(u"troupeauId"_s, u"Troupeau"_s, herdChoices(data)),
            FieldSpec::date(u"date"_s, u"Date"_s).asRequiredByRules(),
            FieldSpec::choice(u"methode"_s, u"Méthode"_s, WeighingRegister::methods()).asFullWidth(),
        });
    dialog->setObjectName(u"herdWeighingDialog"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setHeading(u"PESÉE DE TROUPEAU"_s);
    dialog->setTitle(u"Saisie groupée des poids"_s);
    dialog->setSubmitText(u"Enregistrer les pesées"_s);
    dialog->setValues(values);

    auto *entries = new EntryList;
    entries->setObjectName(u"herdEntries"_s);
    entries->setAccessibleName(u"Poids des animaux du troupeau"_s);
    entries->setPlaceholder(u"kg"_s);
    entries->setEmptyText(u"Aucun animal présent dans ce troupeau."_s);
    // The list is made without a parent; adding it to the layout gives it to the dialog, which
    // then deletes it.
    dialog->bodyLayout()->addWidget(entries);
    // Tab goes from the method through the weights to the buttons.
    entries->placeInTabOrder(dialog->fieldWidget(u"methode"_s),
                             dialog->findChild<QPushButton *>(u"cancelButton"_s));
    // Reads the herd from the form at each call, so the lines follow the current choice. setLines
    // replaces the entries, hence the care below about when this runs.
    const auto showHerd = [dialog, entries, today, data = &data] {
        entries->setLines(herdLines(*data, dialog->value(u"troupeauId"_s).toString(), today));
    };
    // Fills the list for the herd that setValues selected; the signal is connected only afterwards
    // and would not do it.
    showHerd();
    // Only a new herd rebuilds the lines. Doing so for a change of date or method would discard
    // the weights already typed.
    QObject::connect(dialog, &FormDialog::fieldChanged, dialog, [showHerd](const QString &key) {
        if (key == u"troupeauId")
            showHerd();
    });
    QObject::connect(entries, &EntryList::submitted, dialog, &FormDialog::submit);

    // Wraps the caller's save: adds the typed weights to the form record, then shows a refusal on
    // the animal's line. The texts are passed on as typed, since saveHerd does the parsing.
    const auto saveAll = [entries, save = std::move(save)](const Record &form) {
        QList<WeighingRegister::Entry> typed;
        for (const auto &[animalId, text] : entries->filled())
            typed.append({animalId, text});
        const Outcome outcome = save(form, typed);
        // With an empty id, entryField gives just its prefix. Cutting it off leaves the animal's
        // id: "poids:A7" marks the line of A7. A refusal about another field, such as the date,
        // skips this and is still returned to FormFlow.
        const QString prefix = WeighingRegister::entryField({});
        if (outcome.isRefused() && outcome.field.startsWith(prefix))
            entries->showError(outcome.field.mid(prefix.size()));
        return outcome;
    };
    // A batch typed by hand is not thrown away by a failed write.
    return FormFlow::run(dialog, saveAll, std::move(report), FormFlow::OnWriteFailure::KeepOpen);
}

// Looks the list up by the object name set in openHerdWeighingForm, so the two names must stay the
// same. Gives null for a null dialog or one without such a list.
EntryList *herdEntries(const FormDialog *dialog)
{
    return dialog ? dialog->findChild<EntryList *>(u"herdEntries"_s) : nullptr;
}

// The chart and the table start empty and without a parent; the body layout takes them into the
// dialog. Nothing is shown about an animal until setAnimal is called.
GrowthCurveDialog::GrowthCurveDialog(QWidget *host)
    : OverlayDialog(host)
    , m_chart(new GrowthChartWidget)
    , m_table(new RecordTable)
{
    setObjectName(u"growthCurveDialog"_s);
    setHeading(u"COURBE DE CROISSANCE"_s);
    setPanelWidth(WideWidth);
    bodyLayout()->addWidget(m_chart);
    m_table->setObjectName(u"curveTable"_s);
    m_table->setAccessibleName(u"Pesées de l’animal"_s);
    m_table->setColumns({
        TableColumn{u"Code"_s, [](const Record &r) { return CellContent::strong(r.text(u"code")); }, 100}
            .showingWhole(WholeCell::code(u"PES")),
        {u"Date"_s, [](const Record &r) { return CellContent::text(formatDate(r.text(u"date"))); }, 100},
        {u"Poids"_s,
         [](const Record &r) { return CellContent::strong(formatNumber(r, u"poids", 1) + u" kg"_s); }, 100},
        {u"Méthode"_s, [](const Record &r) { return CellContent::text(r.text(u"methode")); }, 150},
        {u"État"_s,
         [](const Record &r) { return CellContent::text(formatNumber(r, u"noteEtat", 1) + u"/5"_s); }, 70},
        {u"Observations"_s,
         [](const Record &r) {
             const QString observations = r.text(u"observations");
             return CellContent::text(observations.isEmpty() ? u"—"_s : observations);
         },
         200, true},
    });
    m_table->setActions({RowAction(u"delete"_s, u"Supprimer"_s, RowAction::Danger)});
    bodyLayout()->addWidget(m_table);
    // Passes on the weighing's id and removes nothing. The rows stay as they are until setAnimal
    // is called again with the new list.
    connect(m_table, &RecordTable::actionTriggered, this, [this](const QString &action, const QString &id) {
        if (action == u"delete")
            emit deleteRequested(id);
    });
    addButton(u"Fermer"_s, Theme::Button::Secondary, true)->setObjectName(u"closeCurveButton"_s);
}

// Replaces all that the window shows. The chart receives the weighings in the order given, while
// the table gets its own sorted copy.
void GrowthCurveDialog::setAnimal(const QString &animalId, const QString &label, const RecordList &weighings)
{
    m_animalId = animalId;
    setTitle(label);
    m_chart->setWeighings(weighings);
    // Latest date first; weighings of one day in stored order.
    RecordList rows = weighings;
    // Dates are compared as text, which follows the calendar for year-month-day dates. The
    // comparison must stay strict: with <=, two weighings of one day would each come before the
    // other, which the sort does not allow.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Record &a, const Record &b) { return b.text(u"date") < a.text(u"date"); });
    m_table->setRecords(rows);
    // Keeps the height between 1 and kCurveRows rows: 0 weighings take the room of 1 row, 4 take
    // 4, and 20 take 6 and scroll.
    const int shown = int(std::min<qsizetype>(std::max<qsizetype>(rows.size(), 1), kCurveRows));
    m_table->setFixedHeight(m_table->horizontalHeader()->sizeHint().height() + shown * Theme::RowHeight + 4);
}

} // namespace veldra
