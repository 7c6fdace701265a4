/*
 * Shows the stock articles with their indicator cards and, below them, the history of movements.
 * The screen changes no list itself: row actions open dialogs or a confirmation that save through
 * StockRegister, and the screen refreshes when the shell signals a change of a list it follows.
 * reload fills the articles and the shared m_articles copy, from which the movement table takes
 * its units; showMovements fills the history.
 */
#include "commerce/StocksScreen.h"

#include "commerce/StockArticleForm.h"
#include "commerce/StockDisplay.h"
#include "commerce/StockMovementForm.h"
#include "commerce/StockReference.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/Numbers.h"
#include "core/ShellState.h"
#include "ui/FormFlow.h"
#include "ui/HistorySection.h"
#include "ui/IndicatorRow.h"
#include "ui/RecordTable.h"
#include "ui/RegisterPage.h"
#include "ui/Section.h"
#include "ui/Theme.h"

#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

// Rows of the articles in view at least; the page scrolls when the window
// is lower.
constexpr int kArticleRows = 5;

QString text(const Record &record, const char *key)
{
    return valueText(record, QLatin1String(key));
}

QString dashIfEmpty(const QString &value)
{
    return value.isEmpty() ? u"—"_s : value;
}

// Fixed columns are wide enough for their usual values; the product takes
// the rest (main area of a 1440 px window with the menu: no scrolling).
RegisterDeclaration declaration()
{
    // Built from an empty list for the labels and first captions; reload later sets values and
    // captions by position, so stockCards must give the same cards in the same order for any list.
    QList<RegisterDeclaration::Card> cards;
    for (const StockCard &card : stockCards({}))
        cards.append(RegisterDeclaration::Card(card.label, card.caption));
    return {
        .objectName = u"stocksScreen"_s,
        .heading = {u"GESTION"_s, u"Stocks"_s,
                    u"Suivez les produits d’élevage, aliments, produits vétérinaires et fournitures : "
                    u"mouvements, emplacements et seuils d’alerte."_s,
                    u"+ Nouveau stock"_s},
        .cards = cards,
        .search = {u"Rechercher par produit, code, catégorie ou emplacement…"_s},
        .table = {u"stocksTable"_s, u"Articles en stock"_s},
        .columns = {
            TableColumn{u"Code"_s, [](const Record &r) { return CellContent::strong(text(r, "code")); },
             RecordTable::KeptWidth}
                .showingWhole(WholeCell::code(u"STK")),
            {u"Produit"_s, [](const Record &r) { return CellContent::lines(text(r, "produit"), stockNote(r), true); },
             220, true},
            {u"Catégorie"_s, [](const Record &r) { return CellContent::text(text(r, "categorie")); },
             RecordTable::KeptWidth},
            {u"Quantité"_s, [](const Record &r) { return CellContent::strong(stockQuantityText(r)); }, 130, false,
             Qt::AlignRight | Qt::AlignVCenter},
            {u"Emplacement"_s, [](const Record &r) { return CellContent::text(dashIfEmpty(text(r, "emplacement"))); },
             200},
            {u"Alerte"_s,
             [](const Record &r) {
                 // The tone follows the same rule as the register, so it is worked out from the
                 // record at display time and never stored.
                 const bool low = StockRegister::isAtThreshold(r);
                 return CellContent::badge(stockAlertText(r), low ? Tone::Warning : Tone::Success);
             },
             160},
        },
        .actions = {RowAction(u"move"_s, u"Mouvement"_s, RowAction::Primary), RowAction(u"edit"_s, u"Modifier"_s),
                    RowAction(u"delete"_s, u"Supprimer"_s, RowAction::Danger)},
        .emptyCollection = {u"📦"_s, u"Aucun stock enregistré"_s, u"Ajoutez votre premier produit en stock."_s,
                            u"Nouveau stock"_s},
        .noMatch = {u"📦"_s, u"Aucun résultat"_s, u"Modifiez votre recherche."_s, {}},
    };
}

// The quantity column keeps the shared pointer, not a copy of the articles, so it sees what reload
// puts there later.
template <typename Articles> QList<TableColumn> movementColumns(const std::shared_ptr<Articles> &articles)
{
    // Makes a cell function for one numeric member. It keeps the bare pointer, so the key must
    // outlive the table, as the string literals below do.
    const auto number = [](const char *key) {
        return [key](const Record &r) {
            return CellContent::text(formatNumber(r, QLatin1String(key)));
        };
    };
    return {
        {u"Date"_s, [](const Record &r) { return CellContent::text(movementInstantText(r)); }, 150},
        {u"Article"_s, [](const Record &r) { return CellContent::strong(movementArticleText(r)); }, 280},
        {u"Type"_s,
         [](const Record &r) {
             const QString type = text(r, "type");
             // Entries and exits have their own tones; an adjustment, or any other text, falls to
             // Info.
             const Tone tone = type == u"Entrée"_s ? Tone::Success
                 : type == u"Sortie"_s             ? Tone::Warning
                                                   : Tone::Info;
             return CellContent::badge(type, tone);
         },
         RecordTable::KeptWidth},
        {u"Quantité"_s,
         [articles](const Record &r) {
             // The unit of the article when it still exists.
             const qsizetype at = articles->byId.firstOf(r.text(u"stockId"));
             // Without a matching article the quantity is shown with an empty unit, and the
             // position −1 is never used on the list.
             const QString unit = at < 0 ? QString() : valueText(articles->list.at(at), u"unite");
             return CellContent::text(movementQuantityText(r, unit));
         },
         120, false, Qt::AlignRight | Qt::AlignVCenter},
        {u"Avant"_s, number("avant"), 90, false, Qt::AlignRight | Qt::AlignVCenter},
        {u"Après"_s, number("apres"), 90, false, Qt::AlignRight | Qt::AlignVCenter},
        {u"Motif"_s, [](const Record &r) { return CellContent::text(text(r, "motif")); }, 200, true},
    };
}

} // namespace

StocksScreen::StocksScreen(const ScreenContext &context, QWidget *parent)
    : RegisterScreen(context, declaration(), StockRegister::index(), parent)
    , m_articles(std::make_shared<Articles>())
    , m_movements(new HistorySection(u"Historique des mouvements"_s, u"Aucun mouvement enregistré."_s))
{
    onCreate([this] { openNewForm(); });
    onAction(u"move"_s, [this](const QString &id) { openMovementForm(id); });
    onAction(u"edit"_s, [this](const QString &id) { openEditForm(id); });
    onAction(u"delete"_s, [this](const QString &id) { askDelete(id); });

    m_movements->setObjectName(u"movementsSection"_s);
    m_movements->table()->setObjectName(u"movementsTable"_s);
    // The columns share m_articles with this screen, so reload must change the object it points to
    // and not replace the pointer.
    m_movements->table()->setColumns(movementColumns(m_articles));
    m_movements->emptyLabel()->setObjectName(u"movementsEmpty"_s);
    // Room for kArticleRows rows plus the header, with 4 pixels to spare.
    page()->table()->setMinimumHeight(kArticleRows * Theme::RowHeight
                                      + page()->table()->horizontalHeader()->sizeHint().height() + 4);
    page()->indicators()->wrapCaptions();
    page()->addBelowTable(m_movements);

    // Articles and movements are followed apart: a change of the movements alone refreshes the
    // history without rebuilding the article table.
    followShellLists({Keys::stocks}, [this] { reload(); });
    followShellLists({Keys::mouvements}, [this] { showMovements(); });
    // The first fill; the two followers above serve later changes.
    reload();
    showMovements();
}

void StocksScreen::reload()
{
    const RecordList &articles = context().shell->list(Keys::stocks);
    // Names both lists, because the history below depends on the movements as well.
    context().noticeUnreadLists({Keys::stocks, Keys::mouvements});
    QStringList values;
    QStringList captions;
    // Values and captions are gathered in the same pass, so position n in both belongs to the same
    // card.
    for (const StockCard &card : stockCards(articles)) {
        values.append(card.value);
        captions.append(card.caption);
    }
    setCardValues(values, captions);
    // The list and its index by id are replaced together: byId gives positions in this very list,
    // and an older index could point to another article or past the end.
    m_articles->list = articles;
    m_articles->byId = RecordGroups(articles, u"id");
    setRecords(articles);
    // The search texts read the articles alone.
    prepareSearchInBackground();
    // The movement records did not change, but the units in their cells come from m_articles, so
    // the visible cells are painted again.
    m_movements->table()->viewport()->update();
}

void StocksScreen::showMovements()
{
    m_movements->setRecords(context().shell->list(Keys::mouvements));
}

Section *StocksScreen::movementsSection() const
{
    return m_movements;
}

RecordTable *StocksScreen::movementsTable() const
{
    return m_movements->table();
}

QLabel *StocksScreen::movementsEmptyLabel() const
{
    return m_movements->emptyLabel();
}

void StocksScreen::openNewForm()
{
    // New and edit forms share m_dialog, so an article form that is open is closed before the
    // blank one takes its place.
    if (m_dialog)
        m_dialog->close();
    m_dialog = StockArticleForm::open(this, context(), StockRegister::newForm(), {}, reporter());
}

void StocksScreen::openEditForm(const QString &articleId)
{
    if (FormDialog *form = StockArticleForm::openEdit(this, context(), articleId, reporter(), m_dialog))
        m_dialog = form;
}

void StocksScreen::openMovementForm(const QString &articleId)
{
    // A null result means that the article was not found and the earlier dialog was left open, so
    // m_movement must keep pointing to it.
    if (FormDialog *form = StockMovementForm::openFor(this, context(), articleId, reporter(), m_movement))
        m_movement = form;
}

void StocksScreen::askDelete(const QString &articleId)
{
    // Looked up first because the question describes the article; a row whose article has gone
    // gets the refusal and no dialog.
    const Record article = findById(context().shell->list(Keys::stocks), articleId);
    if (article.isEmpty()) {
        report(Outcome::refusal(u"Article introuvable"_s));
        return;
    }
    if (m_confirm)
        m_confirm->close();
    // Keeps the id and not the record: deleteStockArticle looks the article up again on
    // confirmation, and refuses if it has a movement by then.
    const auto remove = [shell = context().shell, articleId] {
        return StockRegister::deleteStockArticle(*shell, articleId);
    };
    m_confirm = FormFlow::confirm(this, u"stockDeleteDialog"_s, u"Supprimer ce stock ?"_s,
                                  stockDeleteQuestion(article), remove, reporter());
}

QWidget *createStocksScreen(const ScreenContext &context, QWidget *parent)
{
    return new StocksScreen(context, parent);
}

} // namespace veldra
