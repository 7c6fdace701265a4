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
#include "ui/ConfirmDialog.h"
#include "ui/FilterBar.h"
#include "ui/FormDialog.h"
#include "ui/IndicatorCard.h"
#include "ui/IndicatorRow.h"
#include "ui/RecordTable.h"
#include "ui/RecordTableModel.h"
#include "ui/RegisterPage.h"
#include "ui/ScreenMessage.h"
#include "ui/Theme.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

QString text(const Record &record, const QString &key)
{
    return valueText(record, key);
}

bool isPresent(const Record &animal)
{
    return text(animal, u"statut"_s) == statusPresent;
}

RecordList farmsOf(const ScreenContext &context)
{
    return context.shell ? context.shell->list(Keys::elevages) : RecordList();
}

} // namespace

AnimalsScreen::AnimalsScreen(const ScreenContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_today(context.clock->today())
    , m_data(std::make_shared<AnimalRegisterData>(AnimalRegisterData::load(*context.store, farmsOf(context))))
    , m_page(new RegisterPage)
{
    setObjectName(u"animalsScreen"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    setUpPage();
    updateIndicators();
    refresh();
    if (!m_data->readError().isEmpty())
        m_page->message()->showMessage(m_data->readError(), Tone::Danger);
}

void AnimalsScreen::setUpPage()
{
    m_page->setHeader(u"CHEPTEL · IDENTIFICATION"_s, u"Animaux"_s,
                      u"Fiche individuelle de chaque animal : identifiant, race, sexe, naissance, parents, "
                      u"troupeau, santé, reproduction et croissance."_s,
                      u"+ Nouvel animal"_s);
    m_page->addIndicator(u"Cheptel présent"_s);
    m_page->addIndicator(u"Femelles"_s, u"présentes"_s);
    m_page->addIndicator(u"Mâles"_s, u"présents"_s);
    m_page->addIndicator(u"Sorties"_s);

    FilterBar *bar = m_page->filterBar();
    bar->setSearchPlaceholder(u"Rechercher par identifiant, nom, race, troupeau…"_s);
    bar->setSearchLabel(u"Rechercher un animal"_s);
    bar->addFilter(u"espece"_s, u"Filtrer par espèce"_s, AnimalFilter::speciesChoices());
    bar->addFilter(u"statut"_s, u"Filtrer par statut"_s, AnimalFilter::statusChoices());

    const AnimalRegisterData *data = m_data.get();
    const QString today = m_today;
    m_page->table()->setColumns({
        {u"Code"_s, [](const Record &r) { return CellContent::strong(text(r, u"code"_s)); }, 96},
        {u"Animal"_s,
         [](const Record &r) {
             return CellContent::lines(text(r, u"identifiant"_s), AnimalDisplay::subtitle(r), true)
                 .withLeading(AnimalDisplay::speciesBadge(text(r, u"espece"_s)));
         },
         172},
        {u"Espèce / race"_s,
         [](const Record &r) {
             const QString race = text(r, u"race"_s);
             return CellContent::lines(text(r, u"espece"_s), race.isEmpty() ? u"—"_s : race);
         },
         140, true},
        {u"Sexe · âge"_s,
         [today](const Record &r) {
             return CellContent::lines(text(r, u"sexe"_s), formatAge(text(r, u"dateNaissance"_s), today));
         },
         110},
        {u"Parents"_s,
         [data](const Record &r) {
             return CellContent::lines(AnimalDisplay::motherLine(*data, r),
                                       AnimalDisplay::fatherLine(*data, r));
         },
         136},
        {u"Troupeau"_s,
         [data](const Record &r) { return CellContent::text(AnimalDisplay::herdName(*data, r)); }, 140, true},
        {u"Poids"_s,
         [data](const Record &r) { return CellContent::strong(AnimalDisplay::lastWeight(*data, r)); }, 88,
         false, Qt::AlignRight | Qt::AlignVCenter},
        {u"Statut"_s,
         [data, today](const Record &r) {
             const CellContent badge
                 = CellContent::badge(text(r, u"statut"_s), isPresent(r) ? Tone::Success : Tone::Neutral);
             const QString withdrawal = AnimalDisplay::withdrawalLine(*data, r, today);
             return withdrawal.isEmpty() ? badge : badge.withExtra(withdrawal, Tone::Warning);
         },
         176},
    });
    m_page->table()->setActions({
        RowAction(u"file"_s, u"Fiche"_s, RowAction::Primary),
        RowAction(u"edit"_s, u"Modifier"_s),
        RowAction(u"exit"_s, u"Sortie"_s)
            .labelledBy([](const Record &r) { return isPresent(r) ? u"Sortie"_s : u"Réintégrer"_s; },
                        {u"Réintégrer"_s}),
        RowAction(u"delete"_s, u"Supprimer"_s, RowAction::Danger),
    });
    m_page->table()->setAccessibleName(u"Registre des animaux"_s);
    m_page->setEmptyWordings({u"🏷️"_s, u"Aucun animal enregistré"_s,
                              u"Créez la fiche de votre premier animal."_s, u"Nouvel animal"_s},
                             {u"🏷️"_s, u"Aucun résultat"_s, u"Modifiez les filtres."_s, {}});
    m_page->setHint(u"Une vente se déclare dans Ventes & achats ; une mise bas enregistrée dans Reproduction "
                    u"crée automatiquement les fiches des petits avec leurs parents."_s);

    connect(m_page, &RegisterPage::createRequested, this, &AnimalsScreen::openNewForm);
    connect(m_page, &RegisterPage::actionTriggered, this, &AnimalsScreen::onAction);
    connect(m_page->table(), &RecordTable::recordActivated, this, &AnimalsScreen::openFile);
    connect(bar, &FilterBar::changed, this, &AnimalsScreen::refresh);
}

void AnimalsScreen::refresh()
{
    const FilterBar *bar = m_page->filterBar();
    AnimalFilter filter;
    filter.species = AnimalFilter::speciesOfChoice(bar->filterValue(u"espece"_s));
    filter.status = AnimalFilter::statusOfChoice(bar->filterValue(u"statut"_s));
    filter.query = SearchQuery(bar->query());
    const QList<qsizetype> kept = m_data->filtered(filter);
    RecordList shown;
    shown.reserve(kept.size());
    for (qsizetype position : kept)
        shown.append(m_data->animals().at(position));
    m_page->setRecords(shown, m_data->animals().size());
}

void AnimalsScreen::updateIndicators()
{
    const AnimalIndicators &indicators = m_data->indicators();
    IndicatorRow *row = m_page->indicators();
    row->setValue(0, formatNumber(indicators.present, 0));
    row->setCaption(0, indicators.presentCaption());
    row->setValue(1, formatNumber(indicators.presentFemales, 0));
    row->setValue(2, formatNumber(indicators.presentMales, 0));
    row->setValue(3, formatNumber(indicators.exits, 0));
    row->setCaption(3, indicators.exitsCaption());
}

AnimalOutcome AnimalsScreen::run(const std::function<AnimalOutcome(const AnimalRegister &)> &operation) const
{
    // Nothing is written from lists that could not be read.
    if (!m_data->readError().isEmpty())
        return AnimalOutcome::refused(m_data->readError());
    return operation(AnimalRegister(*m_context.store, *m_context.clock));
}

void AnimalsScreen::showOutcome(const AnimalOutcome &outcome)
{
    m_page->message()->showMessage(outcome.message, outcome.saved() ? Tone::Success : Tone::Danger);
    if (!outcome.saved())
        return;
    m_data->setAnimals(outcome.animals);
    updateIndicators();
    refresh();
    if (m_page->table()->recordModel()->rowOfId(outcome.animalId) >= 0) {
        m_page->table()->selectId(outcome.animalId);
        m_page->table()->scrollToId(outcome.animalId);
    }
}

void AnimalsScreen::onAction(const QString &actionId, const QString &animalId)
{
    if (actionId == u"file"_s) {
        openFile(animalId);
    } else if (actionId == u"edit"_s) {
        openEditForm(animalId);
    } else if (actionId == u"exit"_s) {
        const Record *animal = m_data->animal(animalId);
        if (animal && isPresent(*animal))
            openExitForm(animalId);
        else
            reenter(animalId);
    } else if (actionId == u"delete"_s) {
        askDeletion(animalId);
    }
}

void AnimalsScreen::openNewForm()
{
    openForm(AnimalForm::blank(m_data->farms(), m_today), {});
}

void AnimalsScreen::openEditForm(const QString &animalId)
{
    if (const Record *animal = m_data->animal(animalId))
        openForm(AnimalForm::fromRecord(*animal), animalId);
}

void AnimalsScreen::openForm(const AnimalForm &form, const QString &editedId)
{
    auto *dialog = new AnimalFormDialog(this, *m_data, form, editedId, m_today);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &FormDialog::submitted, this, [this, dialog] {
        const AnimalOutcome outcome = run([&](const AnimalRegister &animals) {
            return animals.save(m_data->animals(), m_data->herds(), dialog->form(), dialog->editedId());
        });
        if (!outcome.closesForm())
            dialog->setError(outcome.message);
        else
            dialog->close();
        showOutcome(outcome);
    });
    dialog->open();
}

void AnimalsScreen::openFile(const QString &animalId)
{
    const std::optional<AnimalFile> file = AnimalFile::build(*m_data, animalId, m_today);
    if (!file)
        return;
    auto *dialog = new AnimalFileDialog(this, *file);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // A parent's or descendant's file takes the place of this one.
    connect(dialog, &AnimalFileDialog::animalRequested, this, [this, dialog](const QString &id) {
        dialog->close();
        openFile(id);
    });
    connect(dialog, &AnimalFileDialog::editRequested, this, &AnimalsScreen::openEditForm);
    dialog->open();
}

void AnimalsScreen::openExitForm(const QString &animalId)
{
    const Record *animal = m_data->animal(animalId);
    if (!animal)
        return;
    auto *dialog = new FormDialog(
        this,
        {
            FieldSpec::choice(u"statut"_s, u"Motif de sortie"_s, AnimalExit::offeredReasons()),
            FieldSpec::date(u"date"_s, u"Date"_s).asRequired().withMaximumDate(m_today),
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
    dialog->setValues(
        Record{{u"statut"_s, defaults.statut}, {u"date"_s, defaults.date}, {u"details"_s, u""_s}});
    QLabel *note = Theme::label(
        u"La fiche et tout son historique sont conservés. Pour une vente, utilisez Ventes & achats."_s,
        Theme::Text::Muted);
    note->setObjectName(u"exitNote"_s);
    dialog->bodyLayout()->addWidget(note);
    connect(dialog, &FormDialog::submitted, this, [this, dialog, animalId] {
        const AnimalExit exit{dialog->value(u"statut"_s).toString(), dialog->value(u"date"_s).toString(),
                              dialog->value(u"details"_s).toString()};
        const AnimalOutcome outcome = run([&](const AnimalRegister &animals) {
            return animals.recordExit(m_data->animals(), animalId, exit);
        });
        if (!outcome.closesForm())
            dialog->setError(outcome.message);
        else
            dialog->close();
        showOutcome(outcome);
    });
    dialog->open();
}

void AnimalsScreen::reenter(const QString &animalId)
{
    showOutcome(
        run([&](const AnimalRegister &animals) { return animals.reenter(m_data->animals(), animalId); }));
}

void AnimalsScreen::askDeletion(const QString &animalId)
{
    const Record *animal = m_data->animal(animalId);
    if (!animal)
        return;
    const AnimalRegister operations(*m_context.store, *m_context.clock);
    const QString refusal = operations.deletionRefusal(animalId);
    if (!refusal.isEmpty()) {
        m_page->message()->showMessage(refusal, Tone::Danger);
        return;
    }
    auto *confirm
        = new ConfirmDialog(this, u"Supprimer cette fiche ?"_s,
                            u"La fiche %1 sera supprimée de cet ordinateur."_s.arg(animalLabel(*animal)));
    confirm->setObjectName(u"animalDeleteConfirm"_s);
    confirm->setAttribute(Qt::WA_DeleteOnClose);
    connect(confirm, &ConfirmDialog::confirmed, this, [this, animalId] {
        showOutcome(
            run([&](const AnimalRegister &animals) { return animals.remove(m_data->animals(), animalId); }));
    });
    confirm->open();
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
