#include "register/FarmsScreen.h"

#include "core/Keys.h"
#include "core/Numbers.h"
#include "core/ShellState.h"
#include "register/FarmDialogs.h"
#include "register/FarmRegistry.h"
#include "ui/EmptyState.h"
#include "ui/FilterBar.h"
#include "ui/IndicatorRow.h"
#include "ui/PageHeader.h"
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

const EmptyWording noMatch{u"🏡"_s, u"Aucun résultat"_s, u"Modifiez les critères de recherche."_s, {}};

} // namespace

FarmsScreen::FarmsScreen(const ScreenContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_page(new RegisterPage)
{
    setObjectName(u"farmsScreen"_s);
    setAccessibleName(u"Élevages"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);

    m_page->setHeader(u"REGISTRE MÉTIER"_s, u"Élevages"_s,
                      u"Rattachez les fermes, campements et unités d’élevage aux éleveurs et suivez leur "
                      u"implantation, leur surface et leur cheptel."_s,
                      u"+ Ajouter un élevage"_s);
    m_page->addIndicator(u"Total"_s, u"élevages enregistrés"_s);
    m_page->addIndicator(u"Actifs"_s, u"unités en activité"_s);
    m_page->addIndicator(u"Surface totale"_s, u"surface pastorale déclarée"_s);
    m_page->addIndicator(u"Rattachés"_s, u"à un éleveur"_s);

    FilterBar *bar = m_page->filterBar();
    bar->setSearchPlaceholder(u"Rechercher par nom, code, éleveur, commune…"_s);
    bar->setSearchLabel(u"Rechercher un élevage"_s);
    bar->addFilter(u"statut"_s, u"Filtrer par statut"_s, RegistryView::statusChoices());

    const auto badge = [](const Record &r) {
        const QString status = text(r, "statut");
        return CellContent::badge(status, status == "Actif"_L1 ? Tone::Success : Tone::Neutral);
    };
    RecordTable *table = m_page->table();
    table->setObjectName(u"farmsTable"_s);
    table->setAccessibleName(u"Registre des élevages"_s);
    table->setColumns({
        {u"Code"_s, [](const Record &r) { return CellContent::strong(text(r, "code")); }, 104},
        {u"Élevage"_s,
         [](const Record &r) {
             return CellContent::lines(text(r, "nom"), FarmRegistry::placeLine(r), true).withLeading(u"🏡"_s);
         },
         230, true},
        {u"Éleveur"_s,
         [this](const Record &r) { return CellContent::text(m_names.breederName(text(r, "eleveurId"))); },
         150, true},
        {u"Type / système"_s,
         [](const Record &r) { return CellContent::lines(text(r, "type"), text(r, "systeme")); }, 126},
        {u"Localisation"_s, [](const Record &r) { return CellContent::text(FarmRegistry::location(r)); }, 150,
         true},
        {u"Surface"_s, [](const Record &r) { return CellContent::strong(FarmRegistry::areaText(r)); }, 110,
         false, Qt::AlignRight | Qt::AlignVCenter},
        {u"Orientation"_s, [](const Record &r) { return CellContent::text(text(r, "orientation")); }, 140},
        {u"Cheptel"_s,
         [this](const Record &r) {
             return CellContent::strong(FarmRegistry::headsText(m_heads.value(text(r, "id"))));
         },
         104, false, Qt::AlignRight | Qt::AlignVCenter},
        {u"Statut"_s, badge, 92},
    });
    table->setActions(
        {RowAction(u"edit"_s, u"Modifier"_s), RowAction(u"delete"_s, u"Supprimer"_s, RowAction::Danger)});

    // The empty state's button depends on whether breeders exist, so the
    // header and the empty state are wired here rather than through
    // createRequested, which covers both.
    connect(m_page->header(), &PageHeader::actionClicked, this, &FarmsScreen::openNewForm);
    connect(m_page->emptyState(), &EmptyState::buttonClicked, this, &FarmsScreen::onEmptyButton);
    connect(m_page, &RegisterPage::actionTriggered, this, &FarmsScreen::onAction);
    connect(table, &RecordTable::recordActivated, this, &FarmsScreen::openEditForm);
    connect(bar, &FilterBar::changed, this, &FarmsScreen::applyFilters);
    // The farms count the animals of each farm: the shell re-reads them at
    // every module switch, and a change there changes the figures.
    connect(m_context.shell, &ShellState::listChanged, this, [this](const QString &key) {
        if (key == Keys::elevages || key == Keys::eleveurs || key == Keys::animaux)
            reload();
    });
    reload();
}

void FarmsScreen::openNewForm()
{
    openNewFarmDialog(m_context, this);
}

void FarmsScreen::openEditForm(const QString &farmId)
{
    openEditFarmDialog(m_context, this, farmId);
}

void FarmsScreen::onAction(const QString &action, const QString &farmId)
{
    if (action == "edit"_L1)
        openEditForm(farmId);
    else if (action == "delete"_L1)
        openFarmDeletion(m_context, this, farmId);
}

void FarmsScreen::onEmptyButton()
{
    if (!m_view.records().isEmpty())
        return; // "Aucun résultat" has no button
    if (m_context.shell->list(Keys::eleveurs).isEmpty()) {
        if (m_context.openModule)
            m_context.openModule(u"eleveurs"_s);
    } else {
        openNewForm();
    }
}

void FarmsScreen::updateEmptyWording()
{
    const bool noBreeder = m_context.shell->list(Keys::eleveurs).isEmpty();
    const EmptyWording noFarm = noBreeder
        ? EmptyWording{u"🏡"_s, u"Aucun élevage enregistré"_s,
                       u"Créez d’abord un éleveur, puis son élevage."_s, u"Ouvrir Éleveurs"_s}
        : EmptyWording{u"🏡"_s, u"Aucun élevage enregistré"_s,
                       u"Ajoutez le premier élevage et rattachez-le à un éleveur."_s,
                       u"Ajouter un élevage"_s};
    m_page->setEmptyWordings(noFarm, noMatch);
}

void FarmsScreen::reload()
{
    const ShellState &shell = *m_context.shell;
    const RecordList &farms = shell.list(Keys::elevages);
    m_context.noticeUnreadLists({Keys::elevages, Keys::eleveurs, Keys::animaux});
    m_names = RegistryNames(farms, shell.list(Keys::eleveurs));
    m_heads = FarmRegistry::presentHeadsByFarm(shell.list(Keys::animaux));
    m_view = RegistryView(farms, [this](const Record &r) { return FarmRegistry::searchText(r, m_names); });

    const FarmIndicators figures = FarmRegistry::indicators(farms);
    IndicatorRow *cards = m_page->indicators();
    cards->setValue(0, formatNumber(figures.total, 0));
    cards->setValue(1, formatNumber(figures.active, 0));
    cards->setValue(2, figures.areaText());
    cards->setValue(3, formatNumber(figures.linked, 0));
    updateEmptyWording();
    applyFilters();
}

void FarmsScreen::applyFilters()
{
    const FilterBar *bar = m_page->filterBar();
    m_page->setRecords(m_view.matching(bar->query(), bar->filterValue(u"statut"_s)), m_view.records().size());
    // Rows are painted from the indexes; repaint those in view after a reload.
    m_page->table()->viewport()->update();
}

QWidget *createFarmsScreen(const ScreenContext &context, QWidget *parent)
{
    return new FarmsScreen(context, parent);
}

} // namespace veldra
