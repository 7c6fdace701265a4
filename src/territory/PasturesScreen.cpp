/*
 * Shows the pastures in a searched table under four cards and leads their creation, edit and
 * deletion through dialogs. declaration() describes the table, and its cells read farm names, load
 * and occupancy from the screen's m_data through a pointer. A row action opens a form or a
 * confirmation; on submission it calls the register given by rules(), which changes m_data, and
 * the outcome comes back to take(). As the cells, the search, the cards and the dialogs share
 * m_data, it must be up to date before the table is told to update.
 */
#include "territory/PasturesScreen.h"

#include "core/Dates.h"
#include "core/Keys.h"
#include "core/Numbers.h"
#include "core/ShellState.h"
#include "territory/PastureRegister.h"
#include "core/Collections.h"
#include "ui/FormFlow.h"
#include "ui/IndicatorRow.h"
#include "ui/RecordTable.h"
#include "ui/RegisterPage.h"
#include "ui/ScreenMessage.h"

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const RecordKey kId(u"id");
const RecordKey kCode(u"code");
const RecordKey kNom(u"nom");
const RecordKey kType(u"type");
const RecordKey kPointEau(u"pointEau");
const RecordKey kSuperficie(u"superficie");
const RecordKey kCapacite(u"capaciteUBT");
const RecordKey kVillage(u"village");
const RecordKey kCommune(u"commune");
const RecordKey kRegion(u"region");
const RecordKey kLatitude(u"latitude");
const RecordKey kLongitude(u"longitude");

QString typeIcon(const QString &type)
{
    // The type is compared with the stored value, written with a straight apostrophe as in
    // PastureRegister::types(). The labels on screen use the curly one, which would not match
    // here. "Pâturage naturel", "Prairie" and any unknown type get the last icon.
    if (type == u"Point d'eau")
        return u"💧"_s;
    if (type == u"Enclos" || type == u"Parc de nuit")
        return u"🚧"_s;
    if (type == u"Bâtiment")
        return u"🏠"_s;
    return u"🌿"_s;
}

QString orDash(const QString &value)
{
    return value.isEmpty() ? u"—"_s : value;
}

CellContent pastureCell(const Record &r)
{
    const QString type = r.text(kType);
    // The water point is added under the name only for the exact value "Oui"; an "Enclos" then
    // reads "Enclos · point d’eau".
    const QString below = r.textEquals(kPointEau, u"Oui") ? type + u" · point d’eau"_s : type;
    return CellContent::lines(r.text(kNom), below, true).withLeading(typeIcon(type), Tone::Neutral);
}

CellContent placeCell(const Record &r)
{
    // Goes from the smallest place to the largest and skips the empty ones, so no stray comma
    // appears: no village, commune "A" and region "B" give "A, B". With all three empty the cell
    // shows a dash.
    QStringList parts;
    for (const RecordKey *key : {&kVillage, &kCommune, &kRegion}) {
        if (const QString part = r.text(*key); !part.isEmpty())
            parts.append(part);
    }
    return CellContent::text(orDash(parts.join(u", "_s)));
}

CellContent gpsCell(const Record &r)
{
    const QString latitude = r.text(kLatitude);
    const QString longitude = r.text(kLongitude);
    // Half a position is of no use on a map, so a record with only one coordinate shows a dash.
    if (latitude.isEmpty() || longitude.isEmpty())
        return CellContent::text(u"—"_s);
    return CellContent::text(latitude + u", "_s + longitude);
}

// "{load} / {capacity} UBT", the load in red with "Surpâturage" under it
// when it is above a set capacity.
CellContent loadCell(const PastureOccupancy &occupancy, const Record &r)
{
    // The load is looked up by the pasture's id in the occupancy, while the capacity is read from
    // the record itself.
    const PastureLoad load = occupancy.load(r.text(kId));
    const CellContent cell
        = CellContent::text(load.text() + u" / "_s + pastureCapacity(r).toFrench() + u" UBT"_s);
    if (!load.exceeds(r))
        return cell;
    return cell.withTone(Tone::Danger).withExtra(u"Surpâturage"_s, Tone::Danger);
}

RegisterDeclaration declaration(const PastureData &data, const QString &today)
{
    // Only the address is taken: the constructor calls this before m_data is built, so nothing
    // here may read `data` directly. The lambdas read it later, when a cell is made.
    const PastureData *shown = &data;
    const EmptyWording none{u"🌿"_s, u"Aucun pâturage enregistré"_s,
                            u"Créez un pâturage ou un enclos pour commencer."_s, {}};
    const EmptyWording noMatch{u"🌿"_s, u"Aucun résultat"_s, u"Créez un pâturage ou un enclos pour commencer."_s,
                               {}};
    return {
        .objectName = u"pasturesScreen"_s,
        .heading = {u"GESTION PASTORALE"_s, u"Pâturages & enclos"_s,
                    u"Registre des pâturages, enclos, parcs de nuit et points d’eau : surfaces, capacité de "
                    u"charge, localisation GPS."_s,
                    u"+ Nouveau pâturage"_s},
        .cards = {{u"Pâturages & enclos"_s, u"enregistrés"_s, u"pasturesCard"_s},
                  {u"Surface totale"_s, u"déclarée"_s, u"areaCard"_s},
                  {u"Capacité"_s, u"sur les pâturages actifs"_s, u"capacityCard"_s},
                  {u"Points d’eau"_s, u"abreuvement disponible"_s, u"waterCard"_s}},
        .search = {u"Rechercher un pâturage, enclos, commune, élevage…"_s, u"Rechercher un pâturage"_s},
        .table = {u"pasturesTable"_s, u"Registre des pâturages"_s},
        .columns = {
            TableColumn{u"Code"_s, [](const Record &r) { return CellContent::strong(r.text(kCode)); }, 90}
                .showingWhole(WholeCell::code(u"PAT")),
            {u"Pâturage"_s, pastureCell, 190, true},
            {u"Élevage"_s, [shown](const Record &r) { return CellContent::text(orDash(shown->farmName(r))); },
             120, true},
            {u"Surface"_s, [](const Record &r) { return CellContent::text(formatNumber(r, kSuperficie) + u" ha"_s); },
             90},
            {u"Charge / capacité"_s, [shown](const Record &r) { return loadCell(shown->occupancy(), r); }, 130},
            {u"Localisation"_s, placeCell, 130, true},
            {u"GPS"_s, gpsCell, 100},
            {u"Occupation"_s,
             [shown, today](const Record &r) {
                 // `today` is copied into the lambda, so availability is judged against the day
                 // the screen was built.
                 const PastureAvailability state = shown->occupancy().availability(r, today);
                 return CellContent::badge(state.libelle, state.actif ? Tone::Success : Tone::Warning)
                     .withSecondary(state.detail);
             },
             RecordTable::KeptWidth, true},
        },
        .actions = {RowAction(u"edit"_s, u"Modifier"_s), RowAction(u"delete"_s, u"Supprimer"_s, RowAction::Danger)},
        .emptyCollection = none,
        .noMatch = noMatch,
        .hint = u"Charge en UBT (Unité Bétail Tropical) calculée sur les animaux présents des troupeaux en "
                u"pâture. Coefficients indicatifs : bovin 0,8 · ovin/caprin 0,15 · camelin 1 · équin 1 · "
                u"asin 0,5."_s,
        .reporting = RegisterDeclaration::Reporting::ScreenMessage,
    };
}

QList<FieldChoice> farmChoices(const RecordList &farms)
{
    // The first choice carries an empty id, which save() takes as no farm. It is present even when
    // there are no farms, hence the extra place reserved.
    QList<FieldChoice> choices{{u"Non rattaché (commun)"_s, QString()}};
    choices.reserve(farms.size() + 1);
    for (const Record &farm : farms)
        choices.append({farm.text(kCode) + u" · "_s + farm.text(kNom), farm.text(kId)});
    return choices;
}

QList<FieldSpec> formFields()
{
    // The first argument of each field is the record key, and it must match those in newForm() and
    // save(). The farm list starts empty because the farms are known only to the screen;
    // openForm() fills it. Coordinates are plain text fields, so save() receives them as typed and
    // applies its own decimal rule.
    return {
        FieldSpec::text(u"nom"_s, u"Nom"_s).withHint(u"Ex. Bas-fond de Tagriss"_s).asRequiredByRules(),
        FieldSpec::choice(u"type"_s, u"Type"_s, PastureRegister::types()),
        FieldSpec::choice(u"elevageId"_s, u"Élevage"_s, QList<FieldChoice>{}),
        FieldSpec::decimal(u"superficie"_s, u"Superficie (ha)"_s).asRequiredByRules(),
        FieldSpec::decimal(u"capaciteUBT"_s, u"Capacité de charge (UBT)"_s),
        FieldSpec::integer(u"reposMinJours"_s, u"Repos minimal entre deux passages (jours)"_s),
        FieldSpec::choice(u"pointEau"_s, u"Point d’eau sur place"_s, QStringList{u"Non"_s, u"Oui"_s}),
        FieldSpec::choice(u"statut"_s, u"Statut"_s, PastureRegister::statuses()),
        FieldSpec::text(u"region"_s, u"Région"_s),
        FieldSpec::text(u"commune"_s, u"Commune"_s),
        FieldSpec::text(u"village"_s, u"Village / campement"_s),
        FieldSpec::text(u"latitude"_s, u"Latitude GPS"_s),
        FieldSpec::text(u"longitude"_s, u"Longitude GPS"_s),
        FieldSpec::multiLine(u"observations"_s, u"Observations"_s)
            .withHint(u"Végétation dominante, accès, clôture…"_s)
            .asFullWidth(),
    };
}

RecordList farmsOf(const ScreenContext &context)
{
    // The shell's list is preferred when there is one; without a shell the farms are read from the
    // store.
    if (context.shell)
        return context.shell->list(Keys::elevages);
    return readCollection(*context.store, Keys::elevages);
}

} // namespace

// The base class is built before the members, so declaration() and index() receive m_data while it
// is not yet constructed. This holds only because both keep its address and do not read it. The
// records are handed over in the body, once m_data is loaded.
PasturesScreen::PasturesScreen(const ScreenContext &context, QWidget *parent)
    : RegisterScreen(context, declaration(m_data, context.clock->today()), PastureRegister::index(m_data), parent)
    , m_today(context.clock->today())
    , m_data(PastureData::load(*context.store, farmsOf(context)))
{
    page()->indicators()->wrapCaptions();
    onCreate([this] { openNewForm(); });
    onActivated([this](const QString &id) { openEditForm(id); });
    onAction(u"edit"_s, [this](const QString &id) { openEditForm(id); });
    onAction(u"delete"_s, [this](const QString &id) { askDeletion(id); });
    // Cards and table are filled from whatever could be read, even after a read error. The error
    // is then shown, and save() refuses to write for as long as it stands.
    showFigures();
    setRecords(m_data.pastures());
    if (!m_data.readError().isEmpty())
        page()->message()->showMessage(m_data.readError(), Tone::Danger);
}

PastureRegister PasturesScreen::rules() const
{
    // A register is made for each operation. It is cheap, as it holds just two references, and it
    // has no state to carry from one call to the next.
    return PastureRegister(*context().store, *context().clock);
}

void PasturesScreen::showFigures()
{
    // The figures are kept as well as shown, so figures() gives what the cards display. The four
    // values must follow the order of the cards in declaration(): count, area, capacity, water
    // points.
    m_figures = PastureIndicators::of(m_data.pastures());
    setCardValues({QString::number(m_figures.pastures), m_figures.area.toFrench() + u" ha"_s,
                   m_figures.capacity.toFrench() + u" UBT"_s, QString::number(m_figures.waterPoints)});
}

void PasturesScreen::take(const Outcome &outcome)
{
    // A refusal or failed write changed nothing, so the table and cards are left alone and only
    // the report is made. When done, the occupancy is reloaded first because updating the table
    // makes cells that read it.
    if (outcome.isDone()) {
        // Occupancy and load follow the rotations and animals as stored now.
        m_data.reloadOccupancy(*context().store);
        showFigures();
        updateRecords(m_data.pastures());
    }
    report(outcome);
}

void PasturesScreen::openNewForm()
{
    openForm(PastureRegister::newForm(), {});
}

void PasturesScreen::openEditForm(const QString &id)
{
    // An id no longer in the list is ignored, and no form opens.
    const qsizetype at = indexOfId(m_data.pastures(), id);
    if (at >= 0)
        openForm(PastureRegister::editForm(m_data.pastures().at(at)), id);
}

// Serves both creation and edit: an empty `editedId` means creation, here for the title and in
// save() for the operation.
void PasturesScreen::openForm(const Record &values, const QString &editedId)
{
    page()->message()->dismiss();
    auto *dialog = new FormDialog(this, formFields());
    dialog->setObjectName(u"pastureDialog"_s);
    // The dialog deletes itself on closing. m_dialog is a QPointer and becomes null at that
    // moment, so formDialog() does not return a dangling pointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setHeading(u"MODULE PÂTURAGES"_s);
    dialog->setTitle(editedId.isEmpty() ? u"Nouveau pâturage"_s : u"Modifier le pâturage"_s);
    dialog->setSubmitText(u"Enregistrer"_s);
    // The farm choices go in before the values, so that the farm id among the values has an entry
    // to select.
    dialog->setChoices(u"elevageId"_s, farmChoices(m_data.farms()));
    dialog->setValues(values);
    m_dialog = dialog;
    // `editedId` is captured by value because the lambda can be called after openForm() has
    // returned, when the caller's string may be gone. The register is built at submission, on the
    // store as it is then.
    const auto save = [this, editedId](const Record &typed) { return rules().save(m_data, editedId, typed); };
    FormFlow::run(dialog, save, [this](const Outcome &outcome) { take(outcome); },
                  FormFlow::OnWriteFailure::Close);
}

void PasturesScreen::askDeletion(const QString &id)
{
    const qsizetype at = indexOfId(m_data.pastures(), id);
    if (at < 0)
        return;
    // The links are checked before asking, so the user is not made to confirm a deletion that
    // would be refused.
    if (const Outcome links = rules().deletionCheck(id); !links.isDone()) {
        report(links);
        return;
    }
    const QString code = m_data.pastures().at(at).text(kCode);
    // The id is copied into the lambda for the same reason as in openForm(). It is the id that
    // decides what is deleted; the code only serves the question.
    m_confirm = FormFlow::confirm(
        this, u"pastureDeleteDialog"_s, u"Confirmer la suppression"_s,
        u"Supprimer définitivement le pâturage "_s + code + u" ?"_s,
        [this, id] { return rules().remove(m_data, id); },
        [this](const Outcome &outcome) {
            // remove() puts the deleted pasture's id in its outcome. It is cleared on a copy, the
            // outcome being const, so that take() does not report a record that is no longer in
            // the table.
            Outcome removed = outcome;
            removed.recordId.clear();
            take(removed);
        });
    m_confirm->setHeading(u"MODULE PÂTURAGES"_s);
}

QWidget *createPasturesScreen(const ScreenContext &context, QWidget *parent)
{
    return new PasturesScreen(context, parent);
}

} // namespace veldra
