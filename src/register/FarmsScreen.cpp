/*
 * Shows the farm register as a filterable table with cards, head counts and an empty state. The
 * shell's lists are the source: a reload derives breeder names and head counts from them into two
 * members, then the cards, the empty-state wording and finally the rows. The table cells and the
 * search index hold references to those two members, so both must be refreshed before the rows are
 * handed over. Creating, editing and deleting go through dialog functions, and the table is
 * refreshed by a reload when one of the followed lists changes.
 */
#include "register/FarmsScreen.h"

#include "core/Keys.h"
#include "core/Numbers.h"
#include "core/ShellState.h"
#include "register/FarmDialogs.h"
#include "register/FarmRegister.h"
#include "ui/EmptyState.h"
#include "ui/PageHeader.h"
#include "ui/RegisterPage.h"

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

// The key is read as Latin-1, so it has to stay plain ASCII: an accented key typed in this UTF-8
// source would be looked up under the wrong characters.
QString text(const Record &record, const char *key)
{
    return valueText(record, QLatin1String(key));
}

// The last part, the button text, stays empty because there is nothing to create when a search or
// filter finds no row. It is shared by the declaration and by each reload, which has to pass both
// wordings together.
const EmptyWording noMatch{u"🏡"_s, u"Aucun résultat"_s, u"Modifiez les critères de recherche."_s, {}};

// The cells read the screen's names and head counts, current at each reload.
RegisterDeclaration declaration(const RegistryNames &names, const QHash<QString, int> &heads)
{
    // `names` and `heads` must only be captured here, never read: the constructor calls this
    // before the two members exist. The cell functions run later and then see whatever the last
    // reload assigned.
    return {
        .objectName = u"farmsScreen"_s,
        .heading = {u"REGISTRE MÉTIER"_s, u"Élevages"_s,
                    u"Rattachez les fermes, campements et unités d’élevage aux éleveurs et suivez leur "
                    u"implantation, leur surface et leur cheptel."_s,
                    u"+ Ajouter un élevage"_s},
        .cards = {{u"Total"_s, u"élevages enregistrés"_s}, {u"Actifs"_s, u"unités en activité"_s},
                  {u"Surface totale"_s, u"surface pastorale déclarée"_s},
                  {u"Rattachés"_s, u"à un éleveur"_s}},
        .search = {u"Rechercher par nom, code, éleveur, commune…"_s, u"Rechercher un élevage"_s},
        .filters = {{u"statut"_s, u"Filtrer par statut"_s}},
        .table = {u"farmsTable"_s, u"Registre des élevages"_s},
        .columns = {
            TableColumn{u"Code"_s, [](const Record &r) { return CellContent::strong(text(r, "code")); }, 104}
                .showingWhole(WholeCell::code(u"ELG")),
            {u"Élevage"_s,
             [](const Record &r) {
                 return CellContent::lines(text(r, "nom"), FarmRegister::placeLine(r), true).withLeading(u"🏡"_s);
             },
             230, true},
            {u"Éleveur"_s,
             [&names](const Record &r) { return CellContent::text(names.breederName(text(r, "eleveurId"))); }, 150,
             true},
            {u"Type / système"_s,
             [](const Record &r) { return CellContent::lines(text(r, "type"), text(r, "systeme")); }, 126},
            {u"Localisation"_s, [](const Record &r) { return CellContent::text(FarmRegister::location(r)); }, 150,
             true},
            {u"Surface"_s, [](const Record &r) { return CellContent::strong(FarmRegister::areaText(r)); }, 110,
             false, Qt::AlignRight | Qt::AlignVCenter},
            {u"Orientation"_s, [](const Record &r) { return CellContent::text(text(r, "orientation")); }, 140},
            {u"Cheptel"_s,
             [&heads](const Record &r) {
                 // A farm without present animals has no entry in the hash, and value() then gives
                 // 0, so the cell reads as zero heads rather than staying blank.
                 return CellContent::strong(FarmRegister::headsText(heads.value(text(r, "id"))));
             },
             104, false, Qt::AlignRight | Qt::AlignVCenter},
            {u"Statut"_s,
             [](const Record &r) {
                 const QString status = text(r, "statut");
                 // Only the exact text "Actif" gets the success tone; "Inactif", an empty status
                 // or another spelling is shown neutral.
                 return CellContent::badge(status, status == "Actif"_L1 ? Tone::Success : Tone::Neutral);
             },
             92},
        },
        .actions = {RowAction(u"edit"_s, u"Modifier"_s),
                    RowAction(u"delete"_s, u"Supprimer"_s, RowAction::Danger)},
        .noMatch = noMatch,
    };
}

} // namespace

// The base class is built before `m_names` and `m_heads`, so the declaration and the index receive
// references to members not yet constructed. That holds as long as neither reads them during this
// call. The references stay valid afterwards because reload() assigns to the same members instead
// of replacing the objects.
FarmsScreen::FarmsScreen(const ScreenContext &context, QWidget *parent)
    : RegisterScreen(context, declaration(m_names, m_heads), FarmRegister::index(m_names), parent)
{
    onActivated([this](const QString &id) { openEditForm(id); });
    onAction(u"edit"_s, [this](const QString &id) { openEditForm(id); });
    // `this->context()` calls the accessor; a bare `context` would name the constructor's
    // parameter, whose reference need not outlive the constructor, while this function runs on a
    // later click.
    onAction(u"delete"_s, [this](const QString &id) { openFarmDeletion(this->context(), this, id); });
    // The empty state's button depends on whether breeders exist, so the
    // header and the empty state are wired here rather than through onCreate.
    connect(page()->header(), &PageHeader::actionClicked, this, &FarmsScreen::openNewForm);
    connect(page()->emptyState(), &EmptyState::buttonClicked, this, &FarmsScreen::onEmptyButton);
    // The farms count the animals of each farm: the shell re-reads them at
    // every module switch, and a change there changes the figures.
    followShellLists({Keys::elevages, Keys::eleveurs, Keys::animaux}, [this] { reload(); });
    // The first fill comes last, once the members exist and the base class has its table, cards
    // and empty state.
    reload();
}

void FarmsScreen::openNewForm()
{
    openNewFarmDialog(context(), this);
}

void FarmsScreen::openEditForm(const QString &farmId)
{
    openEditFarmDialog(context(), this, farmId);
}

// Makes the same choice as the wording set in reload(): without a breeder the button leads to the
// breeders module, otherwise it opens the new farm form. Both tests must stay alike, or the button
// would do something other than its label says. A host that gives no `openModule` leaves the click
// without effect.
void FarmsScreen::onEmptyButton()
{
    if (!records().isEmpty())
        return; // "Aucun résultat" has no button
    if (context().shell->list(Keys::eleveurs).isEmpty()) {
        if (context().openModule)
            context().openModule(u"eleveurs"_s);
    } else {
        openNewForm();
    }
}

// Derives everything again from the shell's lists, with no partial update. The names and head
// counts come first because the cells and the search read them when the records are set.
void FarmsScreen::reload()
{
    const ShellState &shell = *context().shell;
    const RecordList &farms = shell.list(Keys::elevages);
    context().noticeUnreadLists({Keys::elevages, Keys::eleveurs, Keys::animaux});
    m_names = RegistryNames(farms, shell.list(Keys::eleveurs));
    m_heads = FarmRegister::presentHeadsByFarm(shell.list(Keys::animaux));

    const FarmIndicators figures = FarmRegister::indicators(farms);
    // The values go by position and follow the order of the cards in declaration(): total, active,
    // area, linked.
    setCardValues({formatNumber(figures.total, 0), formatNumber(figures.active, 0), figures.areaText(),
                   formatNumber(figures.linked, 0)});
    const bool noBreeder = shell.list(Keys::eleveurs).isEmpty();
    setEmptyWordings(noBreeder ? EmptyWording{u"🏡"_s, u"Aucun élevage enregistré"_s,
                                              u"Créez d’abord un éleveur, puis son élevage."_s,
                                              u"Ouvrir Éleveurs"_s}
                               : EmptyWording{u"🏡"_s, u"Aucun élevage enregistré"_s,
                                              u"Ajoutez le premier élevage et rattachez-le à un éleveur."_s,
                                              u"Ajouter un élevage"_s},
                     noMatch);
    // Kept as the last step: setting the records earlier would show and index the farms with the
    // previous breeder names and head counts.
    setRecords(farms);
}

QWidget *createFarmsScreen(const ScreenContext &context, QWidget *parent)
{
    return new FarmsScreen(context, parent);
}

} // namespace veldra
