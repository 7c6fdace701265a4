#pragma once

#include "core/Decimal.h"
#include "core/Record.h"

#include <QHash>
#include <QList>
#include <QString>

#include <utility>

namespace veldra {

class ProductionLookups;

// Figures of the production records, for the production screen, the
// dashboard and the report centre: exact sums, no unit converted.
struct ProductionTotals
{
    qsizetype records = 0;
    // Per unit, in the order in which units first appear in the list, the
    // sum of the quantities (an unreadable quantity counts 0).
    QList<std::pair<QString, Decimal>> quantities;
    // Number of different non-empty products.
    qsizetype products = 0;
    // Sum of quantity × unit price (unreadable values count 0), in FCFA.
    Decimal estimatedValue;

    // "1 250,5 litres · 300 kg", or "0" when there is no record.
    QString quantitiesText() const;
    // "1 250 000 FCFA"
    QString estimatedValueText() const;
};
ProductionTotals productionTotals(const RecordList &productions);

// The same totals kept up to date while a screen is open: counted once, then
// moved by the records an operation took out of the list and put into it
// (ListDiff), so that a save does not read every production again. Exact:
// the sums are decimals; a sum that would leave the decimal range makes the
// next update count the whole list again.
class ProductionTally
{
public:
    void reset(const RecordList &productions);
    // `before` is the list last counted.
    void update(const RecordList &before, const RecordList &after);
    // The totals of the list counted (the same list), units in order of first appearance.
    ProductionTotals totals(const RecordList &productions) const;

private:
    bool count(const Record &production, bool adding);

    struct UnitSum
    {
        Decimal sum;
        qsizetype records = 0;
    };
    QHash<QString, UnitSum> m_units;
    QHash<QString, qsizetype> m_products;
    Decimal m_value;
    qsizetype m_records = 0;
    bool m_exact = true;
};

struct ProductionCard
{
    QString label;
    QString value;
    QString caption;
};
// "Relevés", "Quantités", "Produits" and "Valeur estimée", in that order.
QList<ProductionCard> productionCards(const ProductionTotals &totals);

// 🥛 for milk, 🥚 for eggs, 🧶 for wool and hair, 🥩 for meat, 📦 otherwise.
QString productionPictogram(const QString &product);
// The observations; else, with an animal linked, "Animal {identifiant}"
// (" · {nom}" when it has one) or "Animal non retrouvé"; else "Sans observation".
QString productionNote(const Record &production, const ProductionLookups &lookups);
// "12,5 litres"
QString productionQuantityText(const Record &production);
// "350 FCFA", or "—" for a price of 0.
QString productionPriceText(const Record &production);
// "✓ STK-0012" for a production with a posting.
QString productionPostingText(const Record &posting);
// "Délai d'attente jusqu'au 14/03/2026"
QString productionWithdrawalHint(const QString &withdrawalDate);
// "Délai d’attente sanitaire en cours jusqu’au 14/03/2026 : ce produit devra être écarté de la vente."
QString productionFormWarning(const QString &withdrawalDate);
// Shown when the form cannot be saved for want of a breeder or a farm.
QString productionNoFarmWarning();

} // namespace veldra
