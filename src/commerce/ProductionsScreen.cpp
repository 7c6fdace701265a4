/*
 * Builds the screen that lists production records and opens the dialogs that create, edit, delete
 * or enter them into stock. A declaration gives the page its cards, columns and row actions, while
 * the rules and the writes are left to ProductionRegister. One ProductionLookups object is shared
 * by the column lambdas, the search index, the forms and the save callbacks, so new postings put
 * into it reach them all. Changes to the production list go through reload(), changes to the
 * postings through showPostings(). The look-ups must exist before the base class is constructed,
 * and the search preparation must stop before they are released.
 */
#include "commerce/ProductionsScreen.h"

#include "commerce/ProductionDisplay.h"
#include "commerce/ProductionRegister.h"
#include "core/Collections.h"
#include "core/Dates.h"
#include "core/Keys.h"
#include "core/Numbers.h"
#include "core/ShellState.h"
#include "ui/FormFlow.h"
#include "ui/IndicatorRow.h"
#include "ui/RecordTable.h"
#include "ui/RegisterPage.h"

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

// These keys name the form's fields and are compared again with the changed key in openForm().
// Both uses must keep the same spelling, or a drop-down no longer updates those that depend on it.
const QString kBreeder = u"eleveurId"_s;
const QString kFarm = u"elevageId"_s;
const QString kProduct = u"produit"_s;
const QString kHerd = u"troupeauId"_s;
const QString kAnimal = u"animalId"_s;
const QString kDate = u"dateProduction"_s;
const QString kUnit = u"unite"_s;

QString text(const Record &record, const char *key)
{
    return valueText(record, QLatin1String(key));
}

QString orNotAttached(const QString &name)
{
    return name.isEmpty() ? u"Non rattaché"_s : name;
}

// The lambdas hold their own shared pointer and query the look-ups at each call, so a changed
// posting shows without building the declaration again.
RegisterDeclaration declaration(const std::shared_ptr<ProductionLookups> &lookups)
{
    QList<RegisterDeclaration::Card> cards;
    // Empty totals are enough here, since only labels and captions are taken. reload() fills in
    // the values from the same function, which keeps both in the same card order.
    for (const ProductionCard &card : productionCards({}))
        cards.append(RegisterDeclaration::Card(card.label, card.caption));
    const auto posted = [lookups](const Record &r) {
        return lookups->posting(r.text(u"id")) != nullptr;
    };
    // The entry button needs both conditions: no posting and no withdrawal date. This matches the
    // case where the stock column leaves its cell empty, so a row shows the posting, the badge or
    // the button, not two of them.
    const auto enterable = [lookups, posted](const Record &r) {
        return !posted(r) && lookups->withdrawalDate(r).isEmpty();
    };
    return {
        .objectName = u"productionScreen"_s,
        .heading = {u"PRODUCTION"_s, u"Production"_s,
                    u"Enregistrez le lait, la viande, la laine, les œufs ou les peaux, et créez des lots de stock "
                    u"traçables."_s,
                    u"+ Nouvelle production"_s},
        .cards = cards,
        .search = {u"Rechercher par code, produit, éleveur, élevage, troupeau…"_s},
        .table = {u"productionTable"_s, u"Relevés de production"_s},
        .columns = {
            TableColumn{u"Code"_s, [](const Record &r) { return CellContent::strong(text(r, "code")); }, RecordTable::KeptWidth}
                .showingWhole(WholeCell::code(u"PRD")),
            {u"Produit"_s,
             [lookups](const Record &r) {
                 const QString product = text(r, "produit");
                 return CellContent::lines(productionPictogram(product) + u' ' + product,
                                           productionNote(r, *lookups), true);
             },
             170, true},
            {u"Éleveur"_s,
             [lookups](const Record &r) { return CellContent::text(orNotAttached(lookups->breederName(r))); }, 125},
            {u"Élevage / troupeau"_s,
             [lookups](const Record &r) {
                 // A missing farm gets a visible wording, but a missing herd leaves its line empty
                 // because the herd is optional.
                 return CellContent::lines(orNotAttached(lookups->farmName(r)), lookups->herdName(r));
             },
             200},
            TableColumn{u"Date"_s,
                        [](const Record &r) { return CellContent::text(formatDate(text(r, "dateProduction"))); }, 104}
                .showingWhole(WholeCell::date()),
            {u"Quantité"_s, [](const Record &r) { return CellContent::strong(productionQuantityText(r)); },
             106, false, Qt::AlignRight | Qt::AlignVCenter},
            {u"Prix unitaire"_s, [](const Record &r) { return CellContent::text(productionPriceText(r)); },
             112, false, Qt::AlignRight | Qt::AlignVCenter},
            {u"Entrée stock"_s,
             [lookups](const Record &r) {
                 // The posting is tested first, so a production already in stock keeps showing its
                 // entry even if a withdrawal date is found for it as well.
                 if (const Record *posting = lookups->posting(r.text(u"id")))
                     return CellContent::strong(productionPostingText(*posting)).withTone(Tone::Success);
                 if (const QString until = lookups->withdrawalDate(r); !until.isEmpty())
                     return CellContent::badge(u"À écarter"_s, Tone::Warning)
                         .withSecondary(productionWithdrawalHint(until));
                 return CellContent(); // the button
             },
             150, false, Qt::AlignLeft | Qt::AlignVCenter,
             RowAction(u"enter"_s, u"+ Entrer en stock"_s, RowAction::Primary)
                 .shownWhen(enterable)
                 .withHint(u"Créer un lot de stock traçable"_s)},
        },
        .actions = {RowAction(u"edit"_s, u"Modifier"_s).enabledWhen([posted](const Record &r) { return !posted(r); }),
                    RowAction(u"delete"_s, u"Supprimer"_s, RowAction::Danger)
                        .enabledWhen([posted](const Record &r) { return !posted(r); })},
        .emptyCollection = {u"🥛"_s, u"Aucune production enregistrée"_s,
                            u"Ajoutez votre premier relevé (traite, abattage, tonte, ramassage d’œufs…)."_s,
                            u"Nouvelle production"_s},
        .noMatch = {u"🥛"_s, u"Aucun résultat"_s, u"Modifiez votre recherche."_s, {}},
        .hint = u"Le lait et la viande d’animaux en délai d’attente sanitaire sont signalés « À écarter » et ne "
                u"peuvent pas entrer en stock commercialisable."_s,
    };
}

// The entries of the form's drop-downs, from the look-ups.
QList<FieldChoice> breederChoices(const ProductionLookups &lookups)
{
    // The first entry carries an empty id, the same value openForm() sets to clear a field, so
    // "nothing chosen" is an empty string.
    QList<FieldChoice> choices{{u"Sélectionner un éleveur"_s, QString()}};
    choices.reserve(lookups.breeders().size() + 1);
    for (const Record &breeder : lookups.breeders()) {
        // First name "A" and name "B" give "A B"; with only one of them there is no stray space.
        QString name = text(breeder, "prenom");
        if (const QString nom = text(breeder, "nom"); !nom.isEmpty())
            name = name.isEmpty() ? nom : name + u' ' + nom;
        choices.append({text(breeder, "code") + u" · "_s + name, breeder.text(u"id")});
    }
    return choices;
}

QList<FieldChoice> farmChoices(const ProductionLookups &lookups, const QString &breederId)
{
    QList<FieldChoice> choices{{u"Sélectionner un élevage"_s, QString()}};
    // The look-ups give positions, not records; they are valid only in the farms() list of this
    // same object.
    for (const qsizetype at : lookups.farmsOf(breederId)) {
        const Record &farm = lookups.farms().at(at);
        choices.append({text(farm, "code") + u" · "_s + text(farm, "nom"), farm.text(u"id")});
    }
    return choices;
}

QList<FieldChoice> herdChoices(const ProductionLookups &lookups, const QString &farmId)
{
    QList<FieldChoice> choices{{u"Aucune liaison"_s, QString()}};
    for (const qsizetype at : lookups.herdsOf(farmId)) {
        const Record &herd = lookups.herds().at(at);
        choices.append({text(herd, "code") + u" · "_s + text(herd, "nom"), herd.text(u"id")});
    }
    return choices;
}

// `linkedId` is the animal the record had when the form opened, handed over beside the farm and
// herd because the offer may depend on it.
QList<FieldChoice> animalChoices(const ProductionLookups &lookups, const QString &farmId,
                                 const QString &herdId, const QString &linkedId)
{
    QList<FieldChoice> choices{{u"Aucune liaison"_s, QString()}};
    for (const qsizetype at : lookups.animalsOffered(farmId, herdId, linkedId)) {
        const Record &animal = lookups.animals().at(at);
        QString label = text(animal, "identifiant");
        if (const QString nom = text(animal, "nom"); !nom.isEmpty())
            label += u" · "_s + nom;
        choices.append({label, animal.text(u"id")});
    }
    return choices;
}

FormDeclaration productionForm(const ProductionLookups &lookups, const Record &values)
{
    // The lists are nested: farms depend on the breeder, herds on the farm, animals on the farm
    // and herd. They are built here from the opening values only; later changes are handled in
    // openForm().
    const QString breederId = values.text(kBreeder);
    const QString farmId = values.text(kFarm);
    return {
        u"productionDialog"_s,
        u"MODULE PRODUCTION"_s,
        u"Nouvelle production"_s,
        u"Modifier la production"_s,
        u"Créer la production"_s,
        u"Enregistrer les modifications"_s,
        {
            FieldSpec::choice(kBreeder, u"Éleveur"_s, breederChoices(lookups)).asRequiredByRules(),
            FieldSpec::choice(kFarm, u"Élevage"_s, farmChoices(lookups, breederId)).asRequiredByRules(),
            FieldSpec::choice(kProduct, u"Produit"_s, ProductionRegister::products()),
            FieldSpec::choice(kHerd, u"Troupeau (facultatif)"_s, herdChoices(lookups, farmId)),
            FieldSpec::choice(kAnimal, u"Animal (facultatif)"_s,
                              animalChoices(lookups, farmId, values.text(kHerd), values.text(kAnimal))),
            FieldSpec::date(kDate, u"Date de production"_s).asRequiredByRules(),
            FieldSpec::decimal(u"quantite"_s, u"Quantité"_s).withMinimum(0).withStep(0.01).asRequired(),
            FieldSpec::choice(kUnit, u"Unité"_s, ProductionRegister::units()),
            FieldSpec::decimal(u"prixUnitaire"_s, u"Prix unitaire (FCFA)"_s).withMinimum(0).withStep(1),
            FieldSpec::multiLine(u"observations"_s, u"Observations"_s)
                .withHint(u"Ex. traite du matin, carcasse de 180 kg, tonte annuelle"_s)
                .asFullWidth(),
        },
    };
}

} // namespace

namespace {

// The look-ups of an opening; the animal side is made on a worker thread
// while the page is built.
std::shared_ptr<ProductionLookups> openingLookups(const ShellState &shell)
{
    // The lists are read from the shell once, here. Afterwards this screen only replaces the
    // postings, in showPostings().
    auto lookups = std::make_shared<ProductionLookups>(ProductionLookups::fromShell(shell));
    lookups->prepareAnimalsInBackground();
    return lookups;
}

} // namespace

// Delegates so that the look-ups are made before the base class, whose arguments need them.
// `context.shell` must not be null.
ProductionsScreen::ProductionsScreen(const ScreenContext &context, QWidget *parent)
    : ProductionsScreen(context, openingLookups(*context.shell), parent)
{ }

// Bases are initialised before members, so the declaration and the index read `lookups` before it
// is moved from. The index gets a plain pointer, which `m_lookups` keeps valid.
ProductionsScreen::ProductionsScreen(const ScreenContext &context, std::shared_ptr<ProductionLookups> lookups,
                                     QWidget *parent)
    : RegisterScreen(context, declaration(lookups), ProductionRegister::index(lookups.get()), parent)
    , m_lookups(std::move(lookups))
{
    onCreate([this] { openNewForm(); });
    onAction(u"enter"_s, [this](const QString &id) { askEntry(id); });
    onAction(u"edit"_s, [this](const QString &id) { openEditForm(id); });
    onAction(u"delete"_s, [this](const QString &id) { askDelete(id); });
    // Activating a row does not go through the edit action's enabled condition, so the posting is
    // tested again; a posted production simply does not open.
    onActivated([this](const QString &id) {
        if (!m_lookups->posting(id))
            openEditForm(id);
    });
    page()->indicators()->wrapCaptions();

    // The other lists the look-ups read change only at a module switch,
    // which makes this screen anew.
    followShellLists({Keys::production}, [this] { reload(); });
    followShellLists({Keys::productionEntrees}, [this] { showPostings(); });
    // The first load comes before the search preparation, so that there are records to prepare.
    reload();
    prepareSearchInBackground();
}

// This must happen in this destructor's body: by the time the base destructor runs, `m_lookups`
// has already been released.
ProductionsScreen::~ProductionsScreen()
{
    // The search texts are made from the look-ups.
    stopSearchPreparation();
}

void ProductionsScreen::reload()
{
    const RecordList &productions = context().shell->list(Keys::production);
    context().noticeUnreadLists({Keys::production, Keys::productionEntrees});
    QStringList values;
    QStringList captions;
    // After an operation only the records it changed are counted again.
    if (m_loaded)
        m_tally.update(m_counted, productions);
    else
        m_tally.reset(productions);
    // The tally update needs the previous list to find what changed, so the copy is replaced only
    // afterwards. Replaced earlier, it would be compared with itself and the totals would stay
    // old.
    m_counted = productions;
    for (const ProductionCard &card : productionCards(m_tally.totals(productions))) {
        values.append(card.value);
        captions.append(card.caption);
    }
    setCardValues(values, captions);
    // After an operation only the changed records are prepared again.
    if (m_loaded)
        updateRecords(productions);
    else
        setRecords(productions);
    // Set last because the flag is tested twice above; set between the two tests, the first load
    // would update records that had never been set.
    m_loaded = true;
}

// The postings are replaced before the refresh, since cells and row actions read them from the
// look-ups. The records and card totals are left alone: after an entry, the row swaps its button
// for the posting text and loses its edit and delete actions.
void ProductionsScreen::showPostings()
{
    m_lookups->setPostings(context().shell->list(Keys::productionEntrees));
    refresh();
}

// The empty id marks a new record, both for the dialog's mode and for saveProduction().
void ProductionsScreen::openNewForm()
{
    openForm(ProductionRegister::newForm(*m_lookups, context().clock->todayUtc()), {});
}

void ProductionsScreen::openEditForm(const QString &productionId)
{
    const ProductionFormOpening opening
        = ProductionRegister::editForm(*context().shell, *m_lookups, productionId);
    if (!opening.form) {
        report(opening.refusal);
        return;
    }
    openForm(*opening.form, productionId);
}

// Common path of new and edited records. The dialog's callbacks capture the shell pointer and a
// share of the look-ups instead of the screen, so the look-ups live as long as the callbacks do,
// and the shell must outlive them.
void ProductionsScreen::openForm(const Record &values, const QString &editedId)
{
    if (m_dialog)
        m_dialog->close();
    const std::shared_ptr<ProductionLookups> lookups = m_lookups;
    const auto save = [shell = context().shell, lookups, editedId](const Record &typed) {
        return ProductionRegister::saveProduction(*shell, *lookups, typed, editedId);
    };
    FormDialog *dialog = FormFlow::open(this, productionForm(*lookups, values), values, !editedId.isEmpty(),
                                        save, reporter());
    // Breeder and farm are both required, so without either list the form could not be completed.
    // The result is fixed at opening, and its warning then takes precedence over the withdrawal
    // warning.
    const bool cannotSave = lookups->breeders().isEmpty() || lookups->farms().isEmpty();
    if (cannotSave)
        dialog->setSubmitEnabled(false);

    // The warnings follow the form.
    const auto warn = [dialog, lookups, cannotSave] {
        if (cannotSave) {
            dialog->setWarning(productionNoFarmWarning());
            return;
        }
        // The date is worked out from the values typed so far, not from the stored record. It only
        // warns and leaves the submit button as it is; an empty date removes an earlier warning.
        const QString until = lookups->withdrawalDate(dialog->values());
        dialog->setWarning(until.isEmpty() ? QString() : productionFormWarning(until));
    };
    // Each choice clears or sets what depends on it.
    const QString linkedAnimal = values.text(kAnimal);
    // The animal is cleared after its list is replaced, so that one from the previous farm or herd
    // does not stay selected.
    const auto offerAnimals = [dialog, lookups, linkedAnimal] {
        dialog->setChoices(kAnimal,
                           animalChoices(*lookups, dialog->value(kFarm).toString(),
                                         dialog->value(kHerd).toString(), linkedAnimal));
        dialog->setValue(kAnimal, QString());
    };
    // The herd is cleared before the animals are offered; in the other order, the animals would be
    // looked up with the new farm and the old herd.
    const auto offerHerds = [dialog, lookups, offerAnimals] {
        dialog->setChoices(kHerd, herdChoices(*lookups, dialog->value(kFarm).toString()));
        dialog->setValue(kHerd, QString());
        offerAnimals();
    };
    // The whole chain is called explicitly from the changed field down. A breeder whose farms are
    // at positions 3 and 5 gets the farm at 3 selected, then new herds and animals; no breeder, or
    // one without farms, leaves the farm empty. The dialog is also the connection's context, so
    // the handler ends with it.
    connect(dialog, &FormDialog::fieldChanged, dialog,
            [dialog, lookups, warn, offerHerds, offerAnimals](const QString &key) {
                if (key == kBreeder) {
                    const QString breederId = dialog->value(kBreeder).toString();
                    dialog->setChoices(kFarm, farmChoices(*lookups, breederId));
                    const QList<qsizetype> farms
                        = breederId.isEmpty() ? QList<qsizetype>() : lookups->farmsOf(breederId);
                    dialog->setValue(
                        kFarm, farms.isEmpty() ? QString() : lookups->farms().at(farms.first()).text(u"id"));
                    offerHerds();
                } else if (key == kFarm) {
                    offerHerds();
                } else if (key == kHerd) {
                    offerAnimals();
                } else if (key == kProduct) {
                    // Replaces whatever unit was set: choosing "Lait" gives "litres" even after
                    // another unit was picked. The user can still change it afterwards.
                    dialog->setValue(kUnit, ProductionRegister::unitFor(dialog->value(kProduct).toString()));
                }
                // Runs after the dependent fields have settled, so the date is not worked out from
                // a herd or animal about to be cleared.
                warn();
            });
    // Shows the warning for the opening values, before the user changes anything.
    warn();
    m_dialog = dialog;
}

void ProductionsScreen::askDelete(const QString &productionId)
{
    // The record may have gone since the row was drawn; an empty result then ends the request
    // without a question.
    const Record production = findById(context().shell->list(Keys::production), productionId);
    if (production.isEmpty())
        return;
    if (m_delete)
        m_delete->close();
    // Only the id is kept, not the record shown in the question, so the register decides on the
    // data present when the user confirms.
    const auto remove = [shell = context().shell, lookups = m_lookups, productionId] {
        return ProductionRegister::deleteProduction(*shell, *lookups, productionId);
    };
    m_delete = FormFlow::confirm(this, u"productionDeleteDialog"_s, u"Supprimer cette production ?"_s,
                                 ProductionRegister::deleteQuestion(production), remove, reporter());
}

void ProductionsScreen::askEntry(const QString &productionId)
{
    const Record production = findById(context().shell->list(Keys::production), productionId);
    if (production.isEmpty())
        return;
    if (m_entry)
        m_entry->close();
    // The button's condition was judged when the row was drawn; the register makes its own checks
    // again on confirmation. The page is then brought up to date by the followed lists, not from
    // here.
    const auto enter = [shell = context().shell, lookups = m_lookups, productionId] {
        return ProductionRegister::enterProductionInStock(*shell, *lookups, productionId);
    };
    m_entry = FormFlow::confirm(this, u"productionEntryDialog"_s, u"Entrée en stock"_s,
                                ProductionRegister::entryQuestion(production), enter, reporter(),
                                u"Entrer en stock"_s);
}

QWidget *createProductionsScreen(const ScreenContext &context, QWidget *parent)
{
    return new ProductionsScreen(context, parent);
}

} // namespace veldra
