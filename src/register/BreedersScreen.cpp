#include "register/BreedersScreen.h"

#include "core/Keys.h"
#include "core/Numbers.h"
#include "core/ShellState.h"
#include "register/BreederDialogs.h"
#include "register/BreederRegistry.h"
#include "register/RegistryNames.h"
#include "ui/FilterBar.h"
#include "ui/IndicatorRow.h"
#include "ui/RecordTable.h"
#include "ui/RegisterPage.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

QString text(const Record &record, const char *key)
{
    return valueText(record, QLatin1String(key));
}

CellContent statusBadge(const Record &record)
{
    const QString status = text(record, "statut");
    return CellContent::badge(status, status == "Actif"_L1 ? Tone::Success : Tone::Neutral);
}

QList<TableColumn> breederColumns()
{
    return {
        {u"Code"_s, [](const Record &r) { return CellContent::strong(text(r, "code")); }, 100},
        {u"Éleveur"_s,
         [](const Record &r) {
             return CellContent::lines(RegistryNames::fullName(r), text(r, "sexe"), true)
                 .withLeading(BreederRegistry::initials(r));
         },
         210, true},
        {u"Contact"_s, [](const Record &r) { return CellContent::text(BreederRegistry::contact(r)); }, 118},
        {u"Localisation"_s, [](const Record &r) { return CellContent::text(BreederRegistry::location(r)); },
         190, true},
        {u"Espèce principale"_s,
         [](const Record &r) { return CellContent::text(text(r, "especePrincipale")); }, 180, true},
        {u"Statut"_s, statusBadge, 84},
    };
}

} // namespace

BreedersScreen::BreedersScreen(const ScreenContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_page(new RegisterPage)
{
    setObjectName(u"breedersScreen"_s);
    setAccessibleName(u"Éleveurs"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);

    m_page->setHeader(u"REGISTRE MÉTIER"_s, u"Éleveurs"_s,
                      u"Gérez les éleveurs, leurs coordonnées et les principales espèces qu’ils élèvent."_s,
                      u"+ Ajouter un éleveur"_s);
    m_page->addIndicator(u"Total"_s, u"fiches enregistrées"_s);
    m_page->addIndicator(u"Actifs"_s, u"éleveurs suivis"_s);
    m_page->addIndicator(u"Femmes"_s, u"dans le registre"_s);
    m_page->addIndicator(u"Régions"_s, u"couverture actuelle"_s);

    FilterBar *bar = m_page->filterBar();
    bar->setSearchPlaceholder(u"Rechercher par nom, code, téléphone, commune…"_s);
    bar->setSearchLabel(u"Rechercher un éleveur"_s);
    bar->addFilter(u"statut"_s, u"Filtrer par statut"_s, RegistryView::statusChoices());

    m_page->table()->setObjectName(u"breedersTable"_s);
    m_page->table()->setAccessibleName(u"Registre des éleveurs"_s);
    m_page->table()->setColumns(breederColumns());
    m_page->table()->setActions(
        {RowAction(u"edit"_s, u"Modifier"_s), RowAction(u"delete"_s, u"Supprimer"_s, RowAction::Danger)});
    m_page->setEmptyWordings(
        {u"🧑🏾"_s, u"Votre registre est vide"_s, u"Enregistrez votre premier éleveur pour commencer."_s,
         u"Ajouter un éleveur"_s},
        {u"🧑🏾"_s, u"Aucun résultat"_s, u"Modifiez les critères de recherche."_s, {}});

    connect(m_page, &RegisterPage::createRequested, this, &BreedersScreen::openNewForm);
    connect(m_page, &RegisterPage::actionTriggered, this, &BreedersScreen::onAction);
    connect(m_page->table(), &RecordTable::recordActivated, this, &BreedersScreen::openEditForm);
    connect(bar, &FilterBar::changed, this, &BreedersScreen::applyFilters);
    connect(m_context.shell, &ShellState::listChanged, this, [this](const QString &key) {
        if (key == Keys::eleveurs)
            reload();
    });
    reload();
}

void BreedersScreen::openNewForm()
{
    openNewBreederDialog(m_context, this);
}

void BreedersScreen::openEditForm(const QString &breederId)
{
    openEditBreederDialog(m_context, this, breederId);
}

void BreedersScreen::onAction(const QString &action, const QString &breederId)
{
    if (action == "edit"_L1)
        openEditForm(breederId);
    else if (action == "delete"_L1)
        openBreederDeletion(m_context, this, breederId);
}

void BreedersScreen::reload()
{
    const RecordList &breeders = m_context.shell->list(Keys::eleveurs);
    m_context.noticeUnreadLists({Keys::eleveurs});
    m_view = RegistryView(breeders, &BreederRegistry::searchText);
    const BreederIndicators figures = BreederRegistry::indicators(breeders);
    IndicatorRow *cards = m_page->indicators();
    cards->setValue(0, formatNumber(figures.total, 0));
    cards->setValue(1, formatNumber(figures.active, 0));
    cards->setValue(2, formatNumber(figures.women, 0));
    cards->setValue(3, formatNumber(figures.regions, 0));
    applyFilters();
}

void BreedersScreen::applyFilters()
{
    const FilterBar *bar = m_page->filterBar();
    m_page->setRecords(m_view.matching(bar->query(), bar->filterValue(u"statut"_s)), m_view.records().size());
}

QWidget *createBreedersScreen(const ScreenContext &context, QWidget *parent)
{
    return new BreedersScreen(context, parent);
}

} // namespace veldra
