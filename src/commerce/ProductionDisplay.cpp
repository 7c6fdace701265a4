/*
 * Turns production records into totals, cards and short display texts. productionTotals adds up a
 * whole list in one pass, while ProductionTally keeps its figures from one list to the next and
 * applies only the rows that differ, with a full recount when a sum cannot be carried on. The
 * tally's totals need the list it was last reset or updated with, since the order of the units is
 * read from it. Sums are held as Decimal and become text only for display.
 */
#include "commerce/ProductionDisplay.h"

#include "commerce/ProductionLookups.h"
#include "core/Dates.h"
#include "core/ListDiff.h"
#include "core/Numbers.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const RecordKey kQuantite(u"quantite");
const RecordKey kPrix(u"prixUnitaire");
const RecordKey kUnite(u"unite");
const RecordKey kProduit(u"produit");

// An absent value is skipped, so one unreadable quantity leaves the rest of the total standing.
void add(Decimal &sum, const std::optional<Decimal> &value)
{
    // A sum beyond 18 digits stays as it was rather than wrapping.
    if (!value)
        return;
    if (const std::optional<Decimal> next = sum.plus(*value))
        sum = *next;
}

} // namespace

ProductionTotals productionTotals(const RecordList &productions)
{
    ProductionTotals totals;
    totals.records = productions.size();
    // The units and products met so far: a few, compared in place, so that
    // no text is made per record.
    QStringList products;
    QSet<QString> manyProducts; // past a few, by a hash table
    // Index of the last unit used, so that a run of the same unit needs no search. For kg, kg, L,
    // kg the second record reuses 0, the third appends 1 and the fourth searches and finds 0
    // again.
    qsizetype unitAt = -1;
    for (const Record &production : productions) {
        // An absent unit reads as "".
        const auto sameUnit = [&production](const QString &unit) {
            return production.isText(kUnite) ? production.textEquals(kUnite, unit) : unit.isEmpty();
        };
        if (unitAt < 0 || !sameUnit(totals.quantities.at(unitAt).first)) {
            unitAt = -1;
            for (qsizetype i = 0; i < totals.quantities.size(); ++i) {
                if (sameUnit(totals.quantities.at(i).first)) {
                    unitAt = i;
                    break;
                }
            }
            if (unitAt < 0) {
                // The unit is listed even when this record's quantity cannot be read.
                unitAt = totals.quantities.size();
                totals.quantities.append({production.text(kUnite), Decimal()});
            }
        }
        const std::optional<Decimal> quantity = Decimal::fromRecord(production, kQuantite);
        add(totals.quantities[unitAt].second, quantity);
        if (quantity && !quantity->isZero()) {
            // A quantity of 12 at 250 adds 3000; a missing or zero price adds nothing to the
            // value, though the quantity has already been counted.
            if (const std::optional<Decimal> price = Decimal::fromRecord(production, kPrix);
                price && !price->isZero())
                add(totals.estimatedValue, quantity->times(*price));
        }
        if (!production.isText(kProduit) || production.textEquals(kProduit, u""))
            continue;
        // Once 16 products are listed, the list is no longer searched or extended. The set
        // therefore also takes in products already listed, which are removed after the loop so as
        // not to count twice.
        if (products.size() >= 16) {
            manyProducts.insert(production.text(kProduit));
            continue;
        }
        bool known = false;
        for (const QString &product : std::as_const(products)) {
            if (production.textEquals(kProduit, product)) {
                known = true;
                break;
            }
        }
        if (!known)
            products.append(production.text(kProduit));
    }
    for (const QString &product : std::as_const(products))
        manyProducts.remove(product);
    // With 16 listed and a set holding one of them and two new products, the removal leaves two
    // and the count is 18.
    totals.products = products.size() + manyProducts.size();
    return totals;
}

// Puts one record into the tally or takes it out, and tells whether the sums could follow. After
// false the tally is only partly changed and has to be rebuilt by reset, as update does. An
// unreadable quantity is not a failure: it moves no sum, while the record itself is still counted.
bool ProductionTally::count(const Record &production, bool adding)
{
    const auto move = [adding](Decimal &sum, const Decimal &value) {
        const std::optional<Decimal> next = adding ? sum.plus(value) : sum.minus(value);
        if (next)
            sum = *next;
        return next.has_value();
    };
    bool exact = true;
    UnitSum &unit = m_units[production.text(kUnite)];
    unit.records += adding ? 1 : -1;
    const std::optional<Decimal> quantity = Decimal::fromRecord(production, kQuantite);
    if (quantity) {
        exact = move(unit.sum, *quantity) && exact;
        if (!quantity->isZero()) {
            if (const std::optional<Decimal> price = Decimal::fromRecord(production, kPrix);
                price && !price->isZero()) {
                const std::optional<Decimal> value = quantity->times(*price);
                // False when the product of the two has no Decimal result or the sum cannot take
                // it. move stands before exact, so the value still moves when the unit's sum has
                // already failed.
                exact = value && move(m_value, *value) && exact;
            }
        }
    }
    if (production.isText(kProduit) && !production.textEquals(kProduit, u"")) {
        qsizetype &n = m_products[production.text(kProduit)];
        // The count can fall to 0 while the key stays, which is why totals counts only products
        // above 0.
        n += adding ? 1 : -1;
    }
    m_records += adding ? 1 : -1;
    return exact;
}

void ProductionTally::reset(const RecordList &productions)
{
    *this = ProductionTally();
    // The full pass gives the sums but no counts per unit or product, so the second loop below
    // adds those.
    const ProductionTotals totals = productionTotals(productions);
    m_records = totals.records;
    m_value = totals.estimatedValue;
    for (const auto &[unit, sum] : totals.quantities)
        m_units[unit].sum = sum;
    // The counts of records per unit and per product, for the updates.
    for (const Record &production : productions) {
        ++m_units[production.text(kUnite)].records;
        if (production.isText(kProduit) && !production.textEquals(kProduit, u""))
            ++m_products[production.text(kProduit)];
    }
}

void ProductionTally::update(const RecordList &before, const RecordList &after)
{
    // The tally must currently stand for `before`. With prefix 1, removed 1 and added 2, row 1 of
    // the old list is taken out, then rows 1 and 2 of the new one are put in; the first failure
    // stops both loops.
    const ListDiff diff = ListDiff::between(before, after);
    bool exact = m_exact;
    for (qsizetype i = diff.prefix; exact && i < diff.prefix + diff.removed; ++i)
        exact = count(before.at(i), false);
    for (qsizetype i = diff.prefix; exact && i < diff.prefix + diff.added; ++i)
        exact = count(after.at(i), true);
    // reset starts from a fresh tally, so changes applied halfway are dropped.
    if (!exact)
        reset(after);
}

ProductionTotals ProductionTally::totals(const RecordList &productions) const
{
    ProductionTotals totals;
    totals.records = m_records;
    totals.estimatedValue = m_value;
    for (auto it = m_products.constBegin(); it != m_products.constEnd(); ++it)
        totals.products += it.value() > 0 ? 1 : 0;
    // Units with no record left are not counted; otherwise the loop below would look for a unit
    // that never turns up and read the whole list.
    qsizetype units = 0;
    for (auto it = m_units.constBegin(); it != m_units.constEnd(); ++it)
        units += it.value().records > 0 ? 1 : 0;
    // The units in order of first appearance: read from the top of the list
    // until each has been met (a few records, most often).
    QSet<QString> met;
    for (const Record &production : productions) {
        // For records in L, L, kg, L and two units in use, reading stops before the fourth.
        if (met.size() == units)
            break;
        const QString unit = production.text(kUnite);
        if (met.contains(unit))
            continue;
        met.insert(unit);
        totals.quantities.append({unit, m_units.value(unit).sum});
    }
    return totals;
}

QString ProductionTotals::quantitiesText() const
{
    // No records give "0"; sums of 12 in kg and 30 in L give "12 kg · 30 L".
    if (quantities.isEmpty())
        return u"0"_s;
    QStringList parts;
    for (const auto &[unit, sum] : quantities)
        parts.append(sum.toFrench() + u' ' + unit);
    return parts.join(u" · "_s);
}

QString ProductionTotals::estimatedValueText() const
{
    return estimatedValue.toFrench() + u" FCFA"_s;
}

QList<ProductionCard> productionCards(const ProductionTotals &totals)
{
    return {
        {u"Relevés"_s, formatNumber(double(totals.records), 0), u"productions enregistrées"_s},
        {u"Quantités"_s, totals.quantitiesText(), u"totaux par unité, sans conversion"_s},
        {u"Produits"_s, formatNumber(double(totals.products), 0), u"produits différents"_s},
        {u"Valeur estimée"_s, totals.estimatedValueText(), u"quantité × prix unitaire"_s},
    };
}

QString productionPictogram(const QString &product)
{
    // The match is exact, capitals included: "lait" falls through to the box.
    if (product == u"Lait"_s)
        return u"🥛"_s;
    if (product == u"Œufs"_s)
        return u"🥚"_s;
    if (product == u"Laine"_s || product == u"Poils"_s)
        return u"🧶"_s;
    if (product == u"Viande"_s)
        return u"🥩"_s;
    return u"📦"_s;
}

QString productionNote(const Record &production, const ProductionLookups &lookups)
{
    // Observations win over the animal. Without them, an animal "B12" named "Bella" gives "Animal
    // B12 · Bella"; with no name, the separator is left out too.
    if (const QString observations = valueText(production, u"observations"); !observations.isEmpty())
        return observations;
    const QString animalId = production.text(u"animalId");
    if (animalId.isEmpty())
        return u"Sans observation"_s;
    const Record *animal = lookups.animal(animalId);
    if (!animal)
        return u"Animal non retrouvé"_s;
    QString note = u"Animal "_s + valueText(*animal, u"identifiant");
    if (const QString nom = valueText(*animal, u"nom"); !nom.isEmpty())
        note += u" · "_s + nom;
    return note;
}

QString productionQuantityText(const Record &production)
{
    return formatNumber(production, kQuantite) + u' ' + valueText(production, kUnite);
}

QString productionPriceText(const Record &production)
{
    const std::optional<Decimal> price = Decimal::fromRecord(production, kPrix);
    // Same test as in the totals: a price shown as a dash is one that adds nothing to the
    // estimated value.
    if (!price || price->isZero())
        return u"—"_s;
    return price->toFrench() + u" FCFA"_s;
}

QString productionPostingText(const Record &posting)
{
    return u"✓ "_s + valueText(posting, u"stockCode");
}

QString productionWithdrawalHint(const QString &withdrawalDate)
{
    return u"Délai d'attente jusqu'au "_s + formatDate(withdrawalDate);
}

// Only builds the text; whether the date still lies ahead is for the caller to check.
QString productionFormWarning(const QString &withdrawalDate)
{
    return u"Délai d’attente sanitaire en cours jusqu’au "_s + formatDate(withdrawalDate)
        + u" : ce produit devra être écarté de la vente."_s;
}

QString productionNoFarmWarning()
{
    return u"Créez au moins un éleveur et un élevage avant d’enregistrer une production."_s;
}

} // namespace veldra
