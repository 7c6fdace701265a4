#include "commerce/StocksScreen.h"

#include "commerce/StockDisplay.h"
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

template <typename Articles> QList<TableColumn> movementColumns(const std::shared_ptr<Articles> &articles)
{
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
             const QString unit = at < 0 ? QString() : valueText(articles->list.at(at), u"unite");
             return CellContent::text(movementQuantityText(r, unit));
         },
         120, false, Qt::AlignRight | Qt::AlignVCenter},
        {u"Avant"_s, number("avant"), 90, false, Qt::AlignRight | Qt::AlignVCenter},
        {u"Après"_s, number("apres"), 90, false, Qt::AlignRight | Qt::AlignVCenter},
        {u"Motif"_s, [](const Record &r) { return CellContent::text(text(r, "motif")); }, 200, true},
    };
}

FormDeclaration stockForm()
{
    return {
        u"stockDialog"_s,
        u"MODULE STOCKS"_s,
        u"Nouveau stock"_s,
        u"Modifier le stock"_s,
        u"Créer le stock"_s,
        u"Enregistrer les modifications"_s,
        {
            FieldSpec::text(u"produit"_s, u"Produit"_s)
                .withHint(u"Ex. Lait caillé, foin, tourteau, vaccin"_s)
                .asRequiredByRules(),
            FieldSpec::choice(u"categorie"_s, u"Catégorie"_s, StockReference::categories()),
            FieldSpec::decimal(u"quantite"_s, u"Quantité initiale (modifications via « Mouvement »)"_s)
                .withMinimum(0)
                .withStep(0.01)
                .asRequired()
                .asFullWidth(), // its label is too long for half the dialog
            FieldSpec::choice(u"unite"_s, u"Unité"_s, StockReference::units()),
            FieldSpec::text(u"emplacement"_s, u"Emplacement"_s)
                .withHint(u"Ex. Magasin principal, hangar à fourrage"_s),
            FieldSpec::decimal(u"seuilAlerte"_s, u"Seuil d’alerte"_s).withMinimum(0).withStep(0.01),
            FieldSpec::multiLine(u"observations"_s, u"Observations"_s)
                .withHint(u"Facultatif"_s)
                .asFullWidth(),
        },
    };
}

const QString kOperation = u"type"_s;
const QString kQuantity = u"quantite"_s;
const QString kBalance = u"nouveauSolde"_s;
const QString kMotif = u"motif"_s;

QList<FieldSpec> movementFields()
{
    return {
        FieldSpec::choice(kOperation, u"Opération"_s, StockReference::movementTypes()),
        FieldSpec::decimal(kQuantity, u"Quantité"_s).withMinimum(0).withStep(0.01).asRequired(),
        FieldSpec::decimal(kBalance, u"Nouveau solde"_s)
            .withMinimum(0)
            .withStep(0.01)
            .asRequired()
            .inPlaceOfPrevious(),
        FieldSpec::text(kMotif, u"Motif obligatoire"_s)
            .withHint(u"Ex. Réception, consommation, inventaire, perte"_s)
            .asRequiredByRules()
            .asFullWidth(),
    };
}

} // namespace

FormDialog *openStockForm(QWidget *over, const ScreenContext &context, const Record &values,
                          const QString &articleId, const std::function<void(const Outcome &)> &report)
{
    const bool editing = !articleId.isEmpty();
    const auto save = [shell = context.shell, articleId](const Record &typed) {
        return articleId.isEmpty() ? StockRegister::createStockArticle(*shell, typed)
                                   : StockRegister::editStockArticle(*shell, articleId, typed);
    };
    FormDialog *dialog = FormFlow::open(over, stockForm(), values, editing, save, report);
    if (editing)
        dialog->fieldWidget(kQuantity)->setEnabled(false);
    return dialog;
}

FormDialog *openStockMovementForm(QWidget *over, const ScreenContext &context, const Record &article,
                                  const std::function<void(const Outcome &)> &report)
{
    auto *dialog = new FormDialog(over, movementFields());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(u"movementDialog"_s);
    dialog->setHeading(u"MODULE STOCKS"_s);
    dialog->setTitle(u"Mouvement : "_s + text(article, "produit"));
    dialog->setSubmitText(u"Enregistrer le mouvement"_s);
    QLabel *current = Theme::label(stockCurrentText(article), Theme::Text::Muted);
    current->setObjectName(u"movementCurrent"_s);
    current->setTextFormat(Qt::PlainText);
    dialog->bodyLayout()->insertWidget(0, current);
    dialog->setValues(Record{{kOperation, stockOperationText(StockOperation::Entry)},
                             {kQuantity, 0},
                             {kBalance, 0},
                             {kMotif, QString()}});
    dialog->setFieldVisible(kBalance, false);
    QObject::connect(dialog, &FormDialog::fieldChanged, dialog, [dialog](const QString &key) {
        if (key != kOperation)
            return;
        const bool adjusting
            = stockOperationOf(dialog->value(kOperation).toString()) == StockOperation::Adjustment;
        dialog->setFieldVisible(kQuantity, !adjusting);
        dialog->setFieldVisible(kBalance, adjusting);
    });
    const QString articleId = article.text(u"id");
    const auto save = [shell = context.shell, articleId](const Record &typed) {
        const StockOperation operation
            = stockOperationOf(typed.text(kOperation)).value_or(StockOperation::Entry);
        const QString field = operation == StockOperation::Adjustment ? kBalance : kQuantity;
        return StockRegister::recordStockMovement(*shell, articleId, operation, typed.value(field),
                                                  typed.text(kMotif));
    };
    return FormFlow::run(dialog, save, report);
}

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
    m_movements->table()->setColumns(movementColumns(m_articles));
    m_movements->emptyLabel()->setObjectName(u"movementsEmpty"_s);
    page()->table()->setMinimumHeight(kArticleRows * Theme::RowHeight
                                      + page()->table()->horizontalHeader()->sizeHint().height() + 4);
    page()->indicators()->wrapCaptions();
    page()->addBelowTable(m_movements);

    followShellLists({Keys::stocks}, [this] { reload(); });
    followShellLists({Keys::mouvements}, [this] { showMovements(); });
    reload();
    showMovements();
}

void StocksScreen::reload()
{
    const RecordList &articles = context().shell->list(Keys::stocks);
    context().noticeUnreadLists({Keys::stocks, Keys::mouvements});
    QStringList values;
    QStringList captions;
    for (const StockCard &card : stockCards(articles)) {
        values.append(card.value);
        captions.append(card.caption);
    }
    setCardValues(values, captions);
    m_articles->list = articles;
    m_articles->byId = RecordGroups(articles, u"id");
    setRecords(articles);
    // The search texts read the articles alone.
    prepareSearchInBackground();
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
    if (m_dialog)
        m_dialog->close();
    m_dialog = openStockForm(this, context(), StockRegister::newForm(), {}, reporter());
}

void StocksScreen::openEditForm(const QString &articleId)
{
    const StockFormOpening opening = StockRegister::editForm(*context().shell, articleId);
    if (!opening.form) {
        report(opening.refusal);
        return;
    }
    if (m_dialog)
        m_dialog->close();
    m_dialog = openStockForm(this, context(), *opening.form, articleId, reporter());
}

void StocksScreen::openMovementForm(const QString &articleId)
{
    const Record article = findById(context().shell->list(Keys::stocks), articleId);
    if (article.isEmpty()) {
        report(Outcome::refusal(u"Article introuvable"_s));
        return;
    }
    if (m_movement)
        m_movement->close();
    m_movement = openStockMovementForm(this, context(), article, reporter());
}

void StocksScreen::askDelete(const QString &articleId)
{
    const Record article = findById(context().shell->list(Keys::stocks), articleId);
    if (article.isEmpty()) {
        report(Outcome::refusal(u"Article introuvable"_s));
        return;
    }
    if (m_confirm)
        m_confirm->close();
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
