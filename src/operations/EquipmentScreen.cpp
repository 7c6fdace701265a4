/*
 * Builds the equipment page: a form to add or edit equipment, the filtered register, a maintenance
 * form and the maintenance history. m_data is the shared state behind them all: EquipmentRegister
 * updates it when a write succeeds, and the screen then refreshes the parts that depend on it.
 * m_editedCode decides whether the equipment form adds (empty) or modifies (a code). Counts are
 * refreshed after the records or the filter have changed, because they read the rows then shown.
 */
#include "operations/EquipmentScreen.h"

#include "core/Numbers.h"
#include "operations/EquipmentRegister.h"
#include "ui/FilterBar.h"
#include "ui/FormFields.h"
#include "ui/HistorySection.h"
#include "ui/IndicatorRow.h"
#include "ui/PageForm.h"
#include "ui/PageHeader.h"
#include "ui/RecordTable.h"
#include "ui/RegisterPage.h"
#include "ui/ScreenMessage.h"
#include "ui/Section.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

// Rows of the register in view at least; the page scrolls when the window is lower.
constexpr int kRegisterRows = 5;

QString text(const Record &record, const char16_t *key)
{
    return valueText(record, RecordKey(key));
}

// "Hors service" and any unknown condition fall through to the neutral tone.
Tone conditionTone(const QString &condition)
{
    if (condition == u"Disponible")
        return Tone::Success;
    if (condition == u"En service")
        return Tone::Info;
    if (condition == u"En panne")
        return Tone::Danger;
    return Tone::Neutral;
}

// "Prévue" and any unknown status fall through to the neutral tone.
Tone statusTone(const QString &status)
{
    if (status == u"Terminée")
        return Tone::Success;
    if (status == u"En cours")
        return Tone::Info;
    return Tone::Neutral;
}

// Serves both the empty register and a search without result, so the two cases read the same.
const EmptyWording kNoEquipment{u"🛠️"_s, u"Aucun équipement ne correspond aux critères."_s, {}, {}};

// Describes the register for the base class. The cards are filled by position in showFigures, so
// reordering or adding one here means changing that list as well. The "etat" filter goes with the
// one of the same name in EquipmentRegister::index().
RegisterDeclaration declaration()
{
    return {
        .objectName = u"equipmentScreen"_s,
        .heading = {u"Gestion du matériel d’élevage"_s, u"Équipements & maintenance"_s,
                    u"Inventaire, affectations et suivi des interventions"_s, {}},
        .cards = {{u"Équipements enregistrés"_s, {}, u"equipmentCard"_s},
                  {u"Disponibles"_s, {}, u"availableCard"_s},
                  {u"En service"_s, {}, u"inServiceCard"_s},
                  {u"En panne"_s, {}, u"brokenCard"_s},
                  {u"Maintenances non terminées"_s, {}, u"openMaintenancesCard"_s}},
        .search = {u"Rechercher par nom, code, catégorie ou affectation…"_s, u"Rechercher un équipement"_s},
        .filters = {{u"etat"_s, u"Filtrer par état"_s}},
        .table = {u"equipmentTable"_s, u"Registre du matériel"_s},
        .columns = {
            TableColumn{u"Code"_s, [](const Record &r) { return CellContent::strong(text(r, u"code")); },
             RecordTable::KeptWidth}
                .showingWhole(WholeCell::code(u"EQP")),
            {u"Équipement"_s, [](const Record &r) { return CellContent::text(text(r, u"nom")); }, 200, true},
            {u"Catégorie"_s, [](const Record &r) { return CellContent::text(text(r, u"categorie")); }, 150, true},
            {u"État"_s,
             [](const Record &r) {
                 const QString condition = text(r, u"etat");
                 return CellContent::badge(condition, conditionTone(condition));
             },
             RecordTable::KeptWidth},
            {u"Affectation"_s,
             [](const Record &r) {
                 // A dash marks equipment assigned to nobody, so that the cell does not look like
                 // a display fault.
                 const QString assignment = text(r, u"affectation");
                 return CellContent::text(assignment.isEmpty() ? u"—"_s : assignment);
             },
             170, true},
        },
        .actions = {RowAction(u"edit"_s, u"Modifier"_s)},
        .emptyCollection = kNoEquipment,
        .noMatch = kNoEquipment,
        .reporting = RegisterDeclaration::Reporting::ScreenMessage,
    };
}

QList<TableColumn> historyColumns(const EquipmentData &data)
{
    // The column keeps a pointer, not a copy, so that names follow later changes to the equipment.
    // `data` must therefore outlive the columns; the screen passes its own member m_data.
    const EquipmentData *shown = &data;
    return {
        {u"Référence"_s, [](const Record &r) { return CellContent::strong(text(r, u"code")); },
         RecordTable::KeptWidth},
        {u"Équipement"_s, [shown](const Record &r) { return CellContent::text(shown->equipmentName(r)); }, 180,
         true},
        {u"Date"_s, [](const Record &r) { return CellContent::text(text(r, u"date")); }, RecordTable::KeptWidth},
        {u"Description"_s, [](const Record &r) { return CellContent::text(text(r, u"description")); }, 260,
         true},
        {u"Statut"_s,
         [](const Record &r) {
             const QString status = text(r, u"statut");
             return CellContent::badge(status, statusTone(status));
         },
         RecordTable::KeptWidth},
    };
}

// The field names are the keys EquipmentRegister reads from the form, so they must stay identical
// to the ones used there.
QList<FieldSpec> equipmentFields()
{
    return {
        FieldSpec::text(u"nom"_s, u"Nom de l'équipement"_s)
            .withHint(u"Ex. Trayeuse mobile, abreuvoir, couloir de contention"_s)
            .asRequired(),
        FieldSpec::text(u"categorie"_s, u"Catégorie"_s).withHint(u"Ex. Abreuvement, traite, contention"_s).asRequired(),
        FieldSpec::choice(u"etat"_s, u"État"_s, EquipmentRegister::conditions()),
        FieldSpec::text(u"affectation"_s, u"Affectation"_s).withHint(u"Élevage, troupeau ou responsable"_s),
    };
}

QList<FieldSpec> maintenanceFields()
{
    // The list starts empty because it depends on the stored equipment; offerEquipment fills it on
    // opening and after each saved equipment.
    return {
        FieldSpec::choice(u"equipementCode"_s, u"Équipement"_s, QList<FieldChoice>{}).asRequired(),
        FieldSpec::date(u"date"_s, u"Date de maintenance"_s).asRequired(),
        FieldSpec::choice(u"statut"_s, u"Statut"_s, EquipmentRegister::maintenanceStatuses()),
        FieldSpec::multiLine(u"description"_s, u"Description"_s)
            .withHint(u"Nature de l'intervention, pièces, observations…"_s)
            .asRequired()
            .asFullWidth(),
    };
}

} // namespace

EquipmentScreen::EquipmentScreen(const ScreenContext &context, QWidget *parent)
    : RegisterScreen(context, declaration(), EquipmentRegister::index(), parent)
    , m_data(EquipmentData::load(*context.store))
    , m_equipmentForm(new PageForm(u"Enregistrer un équipement"_s, equipmentFields()))
    , m_registerSection(new Section)
    , m_maintenanceForm(new PageForm(u"Planifier une maintenance"_s, maintenanceFields()))
    , m_history(new HistorySection(u"Historique des maintenances"_s, u"Aucune maintenance enregistrée."_s))
{
    page()->header()->addTag(u"VELDRA ÉLEVAGE PRO"_s);
    page()->indicators()->setAccessibleName(u"Indicateurs du parc"_s);
    page()->indicators()->wrapCaptions();

    m_equipmentForm->setObjectName(u"equipmentForm"_s);
    m_cancelEdit = m_equipmentForm->addButton(u"Annuler la modification"_s, Theme::Button::Secondary);
    m_cancelEdit->setObjectName(u"cancelEditButton"_s);
    m_equipmentForm->setCancelButton(m_cancelEdit);
    m_equipmentForm->fields()->setValues(EquipmentRegister::newEquipmentForm());
    connect(m_equipmentForm, &PageForm::submitted, this, &EquipmentScreen::saveEquipment);
    connect(m_cancelEdit, &QPushButton::clicked, this, &EquipmentScreen::cancelEdit);
    // Must come after the cancel button is created, since setEditing sets its visibility. It also
    // gives the form its initial title and submit text.
    setEditing({});

    m_registerSection->setObjectName(u"registerSection"_s);
    page()->insertAboveFilters(m_equipmentForm);
    page()->insertAboveFilters(m_registerSection);
    RecordTable *table = page()->table();
    // Rows are identified by `code`, as these records have no `id`; this is the value the edit
    // handlers below receive.
    table->setRowKey(u"code"_s);
    table->setActions({RowAction(u"edit"_s, u"Modifier"_s)}, u"Action"_s);
    // Room for five rows and the header, plus 4 pixels.
    table->setMinimumHeight(kRegisterRows * Theme::RowHeight + table->horizontalHeader()->sizeHint().height() + 4);
    onAction(u"edit"_s, [this](const QString &code) { editEquipment(code); });
    // Activating a row does the same as its "Modifier" action.
    onActivated([this](const QString &code) { editEquipment(code); });
    // After the register has applied the criteria.
    connect(page()->filterBar(), &FilterBar::changed, this, &EquipmentScreen::showCounts);

    m_maintenanceForm->setObjectName(u"maintenanceForm"_s);
    m_maintenanceForm->setHint(u"Consignez les interventions prévues, en cours ou terminées sur votre matériel."_s);
    m_maintenanceForm->setSubmitText(u"Enregistrer la maintenance"_s);
    m_maintenanceForm->fields()->setValues(EquipmentRegister::newMaintenanceForm());
    connect(m_maintenanceForm, &PageForm::submitted, this, &EquipmentScreen::recordMaintenance);
    m_history->setObjectName(u"historySection"_s);
    m_history->table()->setObjectName(u"historyTable"_s);
    m_history->table()->setRowKey(u"code"_s);
    // Given the member, not a temporary, because the equipment column keeps its address.
    m_history->table()->setColumns(historyColumns(m_data));
    page()->addBelowTable(m_maintenanceForm);
    page()->addBelowTable(m_history);
    setTabOrder();

    offerEquipment();
    showFigures();
    // The records go in before showCounts, which reads how many rows the register shows.
    setRecords(m_data.equipment());
    showCounts();
    m_history->setRecords(m_data.maintenances());
    // The page is still built after a failed read, with whatever could be loaded, and the message
    // tells why data may be lacking.
    if (!m_data.readError().isEmpty())
        page()->message()->showMessage(m_data.readError(), Tone::Danger);
}

void EquipmentScreen::setTabOrder()
{
    // The order follows the page from top to bottom: equipment form, filters, register,
    // maintenance form, history.
    QList<QWidget *> chain = m_equipmentForm->focusChain();
    FilterBar *bar = page()->filterBar();
    chain << bar->searchEdit() << bar->filter(u"etat"_s) << bar->resetButton() << page()->table();
    chain << m_maintenanceForm->focusChain() << m_history->table();
    // Qt links widgets two at a time, so each one is tied to its predecessor: A, B, C gives A to
    // B, then B to C. Starting at 1 keeps i - 1 valid.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
}

void EquipmentScreen::showFigures()
{
    m_figures = EquipmentIndicators::of(m_data);
    // The values go by position and must keep the order of the cards in declaration(): total,
    // available, in service, broken, open maintenances.
    setCardValues({QString::number(m_figures.equipment), QString::number(m_figures.available),
                   QString::number(m_figures.inService), QString::number(m_figures.broken),
                   QString::number(m_figures.openMaintenances)});
}

void EquipmentScreen::showCounts()
{
    // The title counts the whole register and the subtitle only the rows that pass the criteria:
    // with 12 records of which 3 match, "(12)" above "3 résultat(s)".
    m_registerSection->setTitle(u"Registre du matériel ("_s + QString::number(m_data.equipment().size()) + u')');
    m_registerSection->setSubtitle(QString::number(shownRecords().size()) + u" résultat(s)"_s);
}

void EquipmentScreen::offerEquipment()
{
    static const RecordKey code(u"code");
    static const RecordKey nom(u"nom");
    // The first entry carries an empty code, which recordMaintenance refuses, so leaving it
    // selected records nothing.
    QList<FieldChoice> choices{{u"Choisir un équipement"_s, QString()}};
    choices.reserve(m_data.equipment().size() + 1);
    for (const Record &equipment : m_data.equipment()) {
        const QString value = equipment.text(code);
        // Equipment without a code is left out: its value would be the same as that of the
        // "Choisir" entry, and a maintenance could not refer to it.
        if (!value.isEmpty())
            choices.append({value + u" — "_s + valueText(equipment, nom), value});
    }
    m_maintenanceForm->fields()->setChoices(u"equipementCode"_s, choices);
}

void EquipmentScreen::setEditing(const QString &code)
{
    // Kept for saveEquipment, which passes it on: empty adds a new equipment, a code changes that
    // one. Title, button text and cancel button are set from the same value, so the form always
    // shows which of the two will happen.
    m_editedCode = code;
    const bool editing = !code.isEmpty();
    m_equipmentForm->setTitle(editing ? u"Modifier l'équipement "_s + code : u"Enregistrer un équipement"_s);
    m_equipmentForm->setSubmitText(editing ? u"Enregistrer les modifications"_s : u"+ Ajouter l'équipement"_s);
    m_cancelEdit->setVisible(editing);
}

void EquipmentScreen::editEquipment(const QString &code)
{
    // The pointer leads into m_data, so it is used to fill the form before anything can replace
    // the list. A code that is no longer there leaves the form as it is.
    const Record *equipment = m_data.equipmentWithCode(code);
    if (!equipment)
        return;
    FormFields *fields = m_equipmentForm->fields();
    // Error marks belong to the values entered before and would be misleading beside those of the
    // chosen equipment.
    fields->clearFieldErrors();
    fields->setValues(EquipmentRegister::equipmentForm(*equipment));
    setEditing(code);
    page()->message()->dismiss();
    // The form sits above the register, so it may be out of view when a row is chosen.
    scrollToTop();
    fields->fieldWidget(u"nom"_s)->setFocus(Qt::OtherFocusReason);
}

void EquipmentScreen::cancelEdit()
{
    // Leaves edit mode first, so the next submission adds an equipment instead of changing the one
    // given up.
    setEditing({});
    m_equipmentForm->fields()->clearFieldErrors();
    m_equipmentForm->fields()->setValues(EquipmentRegister::newEquipmentForm());
    page()->message()->dismiss();
}

void EquipmentScreen::saveEquipment()
{
    FormFields *fields = m_equipmentForm->fields();
    // On success m_data already holds the list written. On a refusal or a failed write it is
    // unchanged, and the form keeps its entries and its mode for another try.
    const Outcome outcome
        = EquipmentRegister(*context().store).saveEquipment(m_data, m_editedCode, fields->values());
    if (outcome.isDone()) {
        setEditing({});
        // The condition is not among the values given here, unlike in cancelEdit, which passes the
        // whole blank form.
        fields->setValues(Record{{u"nom"_s, u""_s}, {u"categorie"_s, u""_s}, {u"affectation"_s, u""_s}});
        showFigures();
        // The rows are renewed before showCounts reads them; the choices of the maintenance form
        // are then rebuilt so that a new or renamed equipment can be picked.
        updateRecords(m_data.equipment());
        showCounts();
        offerEquipment();
        // The history names its equipment by the names just written.
        m_history->table()->viewport()->update();
    }
    report(outcome);
}

void EquipmentScreen::recordMaintenance()
{
    FormFields *fields = m_maintenanceForm->fields();
    const Outcome outcome = EquipmentRegister(*context().store).recordMaintenance(m_data, fields->values());
    if (outcome.isDone()) {
        // Only the description is emptied; equipment, date and status are not touched, which helps
        // when several maintenances are entered in a row.
        fields->setValue(u"description"_s, u""_s);
        // Needed here too, as the new record may add to the open maintenances.
        showFigures();
        m_history->setRecords(m_data.maintenances());
        m_history->table()->scrollToBottom(); // the new record is the last
    }
    // Called for every outcome, including the refusal without text that a blank form gives.
    report(outcome);
}

QWidget *createEquipmentScreen(const ScreenContext &context, QWidget *parent)
{
    return new EquipmentScreen(context, parent);
}

} // namespace veldra
