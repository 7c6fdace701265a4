/*
 * Shows the purchases in a table of fixed height. The columns are set once, in the constructor,
 * and their functions work out a cell from its record. The links column also needs the article
 * codes, which it shares with the panel through a shared_ptr: setArticles replaces the content and
 * repaints, without setting the columns again.
 */
#include "commerce/PurchasePanel.h"

#include "commerce/PurchaseDisplay.h"
#include "core/Numbers.h"
#include "ui/RecordTable.h"
#include "ui/TableColumn.h"
#include "ui/Theme.h"

#include <QHeaderView>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

// Lets the column functions name a field with a plain literal, which must be Latin-1 and end in a
// null character.
QString text(const Record &record, const char *key)
{
    return valueText(record, QLatin1String(key));
}

QList<TableColumn> columns(const std::shared_ptr<QHash<QString, QString>> &articleCodes)
{
    return {
        TableColumn{u"Code"_s, [](const Record &r) { return CellContent::strong(text(r, "code")); },
                    RecordTable::KeptWidth}
            .showingWhole(WholeCell::code(u"ACH")),
        TableColumn{u"Date"_s, [](const Record &r) { return CellContent::text(purchaseDateText(r)); },
                    RecordTable::KeptWidth}
            .showingWhole(WholeCell::date()),
        {u"Fournisseur"_s, [](const Record &r) { return CellContent::text(text(r, "fournisseur")); }, 140, true},
        {u"Nature"_s, [](const Record &r) { return CellContent::text(text(r, "nature")); }, 120},
        {u"Objet"_s, [](const Record &r) { return CellContent::text(text(r, "libelle")); }, 160, true},
        TableColumn{u"Montant"_s,
                    [](const Record &r) {
                        return CellContent::lines(purchaseAmountText(r), text(r, "modePaiement"), true);
                    },
                    130, false, Qt::AlignRight | Qt::AlignVCenter}
            .showingWhole(WholeCell::amount(9)),
        // The links stay whole: an expense and an article, or a number of animals.
        TableColumn{u"Liens"_s,
                    [articleCodes](const Record &r) {
                        return CellContent::text(purchaseLinksText(r, *articleCodes));
                    },
                    190}
            .showingWhole(CellContent::text(u"FIN-000000 · 200 animal(aux)"_s)),
    };
}

} // namespace

// The table of codes exists before columns() copies its pointer into the links column. It starts
// empty, so a linked article shows as "stock" until setArticles is called.
PurchasePanel::PurchasePanel(QWidget *parent)
    : HistorySection(u"Achats"_s,
                     u"Aucun achat enregistré. Un achat crée la dépense correspondante dans Finances et, selon sa "
                     u"nature, une entrée de stock ou les fiches des animaux achetés."_s,
                     parent)
    , m_articleCodes(std::make_shared<QHash<QString, QString>>())
{
    setObjectName(u"purchasesSection"_s);
    table()->setObjectName(u"purchasesTable"_s);
    emptyLabel()->setObjectName(u"purchasesEmpty"_s);
    emptyLabel()->setWordWrap(true);
    // Two lines a row: the amount and its mode.
    table()->setRowHeight(Theme::RowHeight);
    // The height comes from RowsInView and the header, so it does not grow with the number of
    // purchases.
    table()->setFixedHeight(RowsInView * Theme::RowHeight + table()->horizontalHeader()->sizeHint().height() + 4);
    table()->setColumns(columns(m_articleCodes));
}

void PurchasePanel::setPurchases(const RecordList &purchases)
{
    setRecords(purchases);
}

// Writes into the shared table and leaves the pointer alone, since the links column holds the same
// one. The records themselves do not change, so the repaint has to be asked for.
void PurchasePanel::setArticles(const RecordList &articles)
{
    *m_articleCodes = articleCodesById(articles);
    table()->viewport()->update();
}

} // namespace veldra
