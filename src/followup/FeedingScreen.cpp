/*
 * Builds the feeding page: the table of feeds with its cards, then below it the needs of each
 * active herd and the rations given. Column functions read a FeedingLookups through a shared
 * pointer, so the cells follow the lookups without new columns being set. Changes come back from
 * the shell's lists: each changed list is noted, and one deferred refresh updates the lookups in
 * order, then the tables and cards. The ration dialog saves to the shell and leaves the tables to
 * that same refresh.
 */
#include "followup/FeedingScreen.h"

#include "commerce/StockArticleForm.h"
#include "commerce/StockMovementForm.h"
#include "commerce/StockRegister.h"
#include "core/Collections.h"
#include "core/Dates.h"
#include "core/Keys.h"
#include "core/Numbers.h"
#include "core/ShellState.h"
#include "followup/FeedingDisplay.h"
#include "followup/FeedingRegister.h"
#include "ui/FilterBar.h"
#include "ui/FormFlow.h"
#include "ui/HistorySection.h"
#include "ui/IndicatorRow.h"
#include "ui/PageHeader.h"
#include "ui/RecordTable.h"
#include "ui/RegisterPage.h"
#include "ui/Theme.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

// Rows of the feeds in view at least; the page scrolls when the window is lower.
constexpr int kFeedRows = 5;

QString text(const Record &record, const char *key)
{
    return valueText(record, QLatin1String(key));
}

QString dashIfEmpty(const QString &value)
{
    return value.isEmpty() ? u"—"_s : value;
}

// The cells capture the shared pointer, not the lookups, because this is called while the base
// class is being built and the lookups are filled only later, in the constructor's body.
template <typename Shared> RegisterDeclaration declaration(const std::shared_ptr<Shared> &shared)
{
    // Same cards and order as feedingCards, whose values showFeeds later sets without labels.
    QList<RegisterDeclaration::Card> cards = {
        {u"Aliments"_s, u"articles de catégorie Aliment"_s},
        {u"Alertes"_s, u"au seuil ou en dessous"_s},
        {u"Rations (30 j)"_s, u"distributions récentes"_s},
        {u"Mouvements"_s, u"historique partagé avec Stocks"_s},
    };
    return {
        .objectName = u"feedingScreen"_s,
        .heading = {u"GESTION DE L’ÉLEVAGE"_s, u"Alimentation"_s,
                    u"Fourrages, aliments concentrés, compléments minéraux et rations distribuées : un seul "
                    u"stock partagé avec le module Stocks."_s,
                    u"+ Distribuer une ration"_s},
        .cards = cards,
        .table = {u"feedsTable"_s, u"Aliments"_s},
        .columns = {
            TableColumn{u"Code"_s, [](const Record &r) { return CellContent::strong(text(r, "code")); },
                        RecordTable::KeptWidth}
                .showingWhole(WholeCell::code(u"STK")),
            {u"Aliment"_s,
             [](const Record &r) { return CellContent::lines(text(r, "produit"), text(r, "observations"), true); },
             200, true},
            {u"Quantité"_s, [](const Record &r) { return CellContent::strong(feedQuantityText(r)); }, 120, false,
             Qt::AlignRight | Qt::AlignVCenter},
            {u"Emplacement"_s, [](const Record &r) { return CellContent::text(dashIfEmpty(text(r, "emplacement"))); },
             170},
            {u"Autonomie"_s,
             [shared](const Record &r) {
                 // The autonomy is not in the record: it comes from the window's sum for this
                 // article, so it changes with the distributions as well as with the stock.
                 const std::optional<int> days = shared->lookups ? shared->lookups->autonomyOf(r) : std::nullopt;
                 // Without a number of days there is nothing to judge, so the dash is plain text
                 // instead of a badge.
                 if (!days)
                     return CellContent::text(autonomyText(days));
                 return CellContent::badge(autonomyText(days),
                                           autonomyIsShort(days) ? Tone::Warning : Tone::Success);
             },
             RecordTable::KeptWidth},
            {u"Seuil"_s,
             [](const Record &r) {
                 const bool low = StockRegister::isAtThreshold(r);
                 return CellContent::badge(low ? u"À réapprovisionner"_s : u"Disponible"_s,
                                           low ? Tone::Warning : Tone::Success);
             },
             160},
        },
        .actions = {RowAction(u"move"_s, u"Entrée / sortie"_s, RowAction::Primary),
                    RowAction(u"edit"_s, u"Modifier"_s)},
        .emptyCollection = {u"🥣"_s, u"Aucun aliment enregistré"_s,
                            u"Créez votre premier aliment (foin, paille, tourteau, son, pierre à lécher…). Il "
                            u"apparaîtra également dans Stocks."_s,
                            u"Créer un aliment"_s},
        .noMatch = {u"🥣"_s, u"Aucun aliment enregistré"_s, {}, {}},
        .hint = u"Chaque ration crée une sortie de stock traçable (motif « Ration »). Les achats d’aliments se "
                u"saisissent dans Ventes & achats : ils créent l’entrée de stock et la dépense correspondante."_s,
    };
}

template <typename Shared> QList<TableColumn> requirementColumns(const std::shared_ptr<Shared> &shared)
{
    // Shared by three columns; until the lookups exist it gives default counts instead of reading
    // an empty optional.
    const auto counts = [shared](const Record &herd) {
        return shared->lookups ? shared->lookups->countsOf(herd.text(u"id")) : HerdHeadcounts::Counts();
    };
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    return {
        {u"Troupeau"_s, [](const Record &r) { return CellContent::strong(herdChoiceText(r)); }, 260, true},
        {u"Effectif"_s, [counts](const Record &r) { return CellContent::text(headText(counts(r))); }, 110, false,
         right},
        {u"Charge"_s, [counts](const Record &r) { return CellContent::text(unitsText(counts(r))); }, 120, false,
         right},
        {u"Besoin journalier"_s,
         [counts](const Record &r) { return CellContent::strong(dailyNeedText(counts(r))); }, 170, false, right},
        {u"Distribué (30 j)"_s,
         [shared](const Record &r) {
             return CellContent::text(
                 shared->lookups ? receivedText(shared->lookups->window().receivedBy(r.text(u"id"))) : u"—"_s);
         },
         240},
    };
}

// Feed, quantity and unit come from the ration itself, while the herd's name is looked up by id
// and becomes a dash when the lookups do not hold that herd.
template <typename Shared> QList<TableColumn> rationColumns(const std::shared_ptr<Shared> &shared)
{
    return {
        TableColumn{u"Code"_s, [](const Record &r) { return CellContent::strong(text(r, "code")); },
                    RecordTable::KeptWidth}
            .showingWhole(WholeCell::code(u"ALI")),
        {u"Date"_s, [](const Record &r) { return CellContent::text(formatDate(r.value(u"date"))); }, 110},
        {u"Troupeau"_s,
         [shared](const Record &r) {
             return CellContent::text(shared->lookups ? shared->lookups->herdName(r.text(u"troupeauId")) : u"—"_s);
         },
         200},
        {u"Aliment"_s, [](const Record &r) { return CellContent::text(rationFeedText(r)); }, 260, true},
        {u"Quantité"_s, [](const Record &r) { return CellContent::strong(feedQuantityText(r)); }, 130, false,
         Qt::AlignRight | Qt::AlignVCenter},
        {u"Observations"_s, [](const Record &r) { return CellContent::text(dashIfEmpty(text(r, "observations"))); },
         200},
    };
}

// Both choice fields start without entries: openRationForm fills them from the lookups, which are
// not passed here. The minimum of 0.01 keeps out the 0 the form opens with, which distributeRation
// would refuse anyway.
QList<FieldSpec> rationFields()
{
    return {
        // Full width: the feed's entry tells its stock, and is long.
        FieldSpec::choice(u"troupeauId"_s, u"Troupeau"_s, QList<FieldChoice>{}).asRequired().asFullWidth(),
        FieldSpec::choice(u"stockId"_s, u"Aliment"_s, QList<FieldChoice>{}).asRequired().asFullWidth(),
        FieldSpec::decimal(u"quantite"_s, u"Quantité distribuée"_s).withMinimum(0.01).asRequired(),
        FieldSpec::date(u"date"_s, u"Date"_s).asRequired(),
        FieldSpec::multiLine(u"observations"_s, u"Observations"_s)
            .withHint(u"Ex. complément de saison sèche, ration d’embouche"_s)
            .asFullWidth(),
    };
}

} // namespace

// The shared state must exist before the base class is built, since the declaration's cells
// capture it; a member would be initialised too late, so this constructor makes it and delegates.
FeedingScreen::FeedingScreen(const ScreenContext &context, QWidget *parent)
    : FeedingScreen(context, std::make_shared<Shared>(), parent)
{ }

// The base class is initialised before the members, so declaration(shared) has copied the pointer
// by the time it is moved into m_shared.
FeedingScreen::FeedingScreen(const ScreenContext &context, std::shared_ptr<Shared> shared, QWidget *parent)
    : RegisterScreen(context, declaration(shared), StockRegister::index(), parent)
    , m_shared(std::move(shared))
    , m_requirements(new HistorySection(u"Besoins indicatifs par troupeau"_s, u"Aucun troupeau actif."_s))
    , m_rations(new HistorySection(u"Rations distribuées"_s, u"Aucune ration distribuée."_s))
{
    // Filled before any records are set, so the first rows already find their autonomy, counts and
    // names.
    m_shared->lookups.emplace(*context.shell, context.clock->todayUtc());

    // The header's main button distributes a ration; "+ Nouvel aliment" and
    // the empty state's "Créer un aliment" create a feed.
    PageHeader *header = page()->header();
    // Without this the main button would also ask the page for a creation and open the new feed
    // form beside the ration form.
    disconnect(header, &PageHeader::actionClicked, page(), &RegisterPage::createRequested);
    connect(header, &PageHeader::actionClicked, this, &FeedingScreen::openRationForm);
    QPushButton *newFeed = header->addSecondaryAction(u"+ Nouvel aliment"_s);
    newFeed->setObjectName(u"newFeedButton"_s);
    connect(newFeed, &QPushButton::clicked, this, &FeedingScreen::openNewFeedForm);
    onCreate([this] { openNewFeedForm(); });
    onAction(u"move"_s, [this](const QString &id) { openMovementForm(id); });
    onAction(u"edit"_s, [this](const QString &id) { openEditForm(id); });

    m_requirements->setObjectName(u"requirementsSection"_s);
    m_requirements->setCountShown(false);
    QLabel *basis = Theme::label(
        u"Base indicative : 6,25 kg de matière sèche par UBT et par jour (2,5 % du poids vif d’un animal de "
        u"250 kg). À ajuster selon la saison, l’état des pâturages et le stade physiologique."_s,
        Theme::Text::Muted);
    basis->setObjectName(u"requirementsBasis"_s);
    basis->setTextFormat(Qt::PlainText);
    basis->setWordWrap(true);
    m_requirements->bodyLayout()->insertWidget(0, basis);
    m_requirements->table()->setObjectName(u"requirementsTable"_s);
    m_requirements->table()->setColumns(requirementColumns(m_shared));
    m_requirements->emptyLabel()->setObjectName(u"requirementsEmpty"_s);
    m_rations->setObjectName(u"rationsSection"_s);
    m_rations->table()->setObjectName(u"rationsTable"_s);
    m_rations->table()->setColumns(rationColumns(m_shared));
    m_rations->emptyLabel()->setObjectName(u"rationsEmpty"_s);
    // Room for five rows plus the column header, so that the two sections below cannot squeeze the
    // feeds out of view.
    page()->table()->setMinimumHeight(kFeedRows * Theme::RowHeight
                                      + page()->table()->horizontalHeader()->sizeHint().height() + 4);
    page()->indicators()->wrapCaptions();
    page()->filterBar()->hide(); // no search: the feeds are few
    page()->addBelowTable(m_requirements);
    page()->addBelowTable(m_rations);

    // A ration changes three lists in one write: the screen shows them again once.
    for (const QString &key : {Keys::stocks, Keys::mouvements, Keys::distributions})
        followShellLists({key}, [this, key] { scheduleRefresh(key); });
    context.noticeUnreadLists({Keys::stocks, Keys::mouvements, Keys::distributions, Keys::troupeaux,
                               Keys::animaux});
    m_requirements->setRecords(m_shared->lookups->activeHerds());
    m_rations->setRecords(context.shell->list(Keys::distributions));
    showFeeds();
}

// Runs at the first display and at the end of each refresh, so the cards and the feeds table come
// from the same state of the lookups.
void FeedingScreen::showFeeds()
{
    QStringList values;
    QStringList captions;
    for (const FeedingCard &card : feedingCards(*m_shared->lookups)) {
        values.append(card.value);
        captions.append(card.caption);
    }
    setCardValues(values, captions);
    setRecords(m_shared->lookups->feeds());
}

void FeedingScreen::scheduleRefresh(const QString &key)
{
    // The refresh reads the shell's list as it stands then, so a second change of the same list
    // needs no second entry.
    if (m_changed.contains(key))
        return;
    // Only the first change starts the timer: a ration notes three lists but runs refreshChanged
    // once, after control returns to the event loop. With this screen as context, the call is
    // dropped if the screen is destroyed first.
    if (m_changed.isEmpty())
        QTimer::singleShot(0, this, &FeedingScreen::refreshChanged);
    m_changed.append(key);
}

void FeedingScreen::refreshChanged()
{
    // Emptied before the work, so a change reported meanwhile starts a new refresh instead of
    // being lost.
    const QStringList changed = std::exchange(m_changed, {});
    FeedingLookups &lookups = *m_shared->lookups;
    const ShellState &shell = *context().shell;
    // Stocks come before movements, because updateMovements counts against the feed ids that
    // updateStocks sets. When a stock change leaves those ids alone, the count already made is
    // kept and only movements added at the head are read.
    if (changed.contains(Keys::stocks))
        lookups.updateStocks(shell.list(Keys::stocks));
    // The feeds may have changed: their movements are counted again.
    if (changed.contains(Keys::stocks) || changed.contains(Keys::mouvements))
        lookups.updateMovements(shell.list(Keys::mouvements));
    if (changed.contains(Keys::distributions)) {
        lookups.updateDistributions(shell.list(Keys::distributions));
        m_rations->setRecords(shell.list(Keys::distributions));
        // The herds are the same records, but their "Distribué" cells read the new window, so a
        // repaint is enough.
        m_requirements->table()->viewport()->update();
    }
    showFeeds();
}

void FeedingScreen::openNewFeedForm()
{
    // New and edit forms share m_stockDialog, so opening one for a new feed closes whichever
    // stands open.
    if (m_stockDialog)
        m_stockDialog->close();
    m_stockDialog = StockArticleForm::open(this, context(), StockRegister::newForm(StockRegister::Preset::Feed),
                                           {}, reporter());
}

void FeedingScreen::openEditForm(const QString &articleId)
{
    // openEdit is given the current dialog and may return none; m_stockDialog then keeps its
    // former value.
    if (FormDialog *form = StockArticleForm::openEdit(this, context(), articleId, reporter(), m_stockDialog))
        m_stockDialog = form;
}

void FeedingScreen::openMovementForm(const QString &articleId)
{
    if (FormDialog *form = StockMovementForm::openFor(this, context(), articleId, reporter(), m_movement))
        m_movement = form;
}

void FeedingScreen::openRationForm()
{
    // One ration form at a time: its choices date from its opening, so an earlier one is closed
    // rather than reused.
    if (m_ration)
        m_ration->close();
    const FeedingLookups &lookups = *m_shared->lookups;
    auto *dialog = new FormDialog(this, rationFields());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(u"rationDialog"_s);
    dialog->setHeading(u"MODULE ALIMENTATION"_s);
    dialog->setTitle(u"Distribuer une ration"_s);
    dialog->setSubmitText(u"Distribuer et sortir du stock"_s);

    // The herds are many: their entries are read as the list shows them.
    const RecordList herds = lookups.activeHerds();
    // The functions hold their own copy of the list, so entries read after this method returns
    // still match the count given here.
    dialog->setChoices(u"troupeauId"_s, {{u"Choisir un troupeau"_s, QString()}},
                       ChoiceRows{herds.size(), [herds](qsizetype i) { return herdChoiceText(herds.at(i)); },
                                  [herds](qsizetype i) { return herds.at(i).text(u"id"); }});
    QList<FieldChoice> feeds = {{u"Choisir un aliment"_s, QString()}};
    for (const Record &feed : lookups.feeds()) {
        // Same test as in newRationForm, so the feed it preselects is among these entries.
        const std::optional<Decimal> quantity = Decimal::fromRecord(feed, u"quantite");
        if (quantity && *quantity > Decimal())
            feeds.append({feedChoiceText(feed), feed.text(u"id")});
    }
    dialog->setChoices(u"stockId"_s, feeds);
    // Set after the choices, so that the herd and feed it selects are already in the lists.
    dialog->setValues(FeedingRegister::newRationForm(herds, lookups.feeds(), context().clock->todayUtc()));
    // The prompt is the first entry: a size of 1 means no feed in stock, so nothing can be
    // submitted.
    dialog->setSubmitEnabled(feeds.size() > 1);

    // Keeps the shell pointer alone, by value, so saving does not depend on this method's locals.
    const auto save = [shell = context().shell](const Record &typed) {
        return FeedingRegister::distributeRation(*shell, typed);
    };
    m_ration = FormFlow::run(dialog, save, reporter());
}

QWidget *createFeedingScreen(const ScreenContext &context, QWidget *parent)
{
    return new FeedingScreen(context, parent);
}

} // namespace veldra
