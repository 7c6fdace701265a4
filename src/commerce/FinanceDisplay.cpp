/*
 * Turns finance records into the texts of the finance screen: the indicator cards, and the note,
 * amount and delete question of one entry. The functions keep no state, so the texts must be asked
 * for again when the records change.
 */
#include "commerce/FinanceDisplay.h"

#include "commerce/FinanceTotals.h"
#include "core/Numbers.h"

namespace veldra {

QList<FinanceCard> financeCards(const RecordList &entries, const FinanceProtection &protection)
{
    const FinanceTotals totals = financeTotals(entries);
    // Converted to double because formatNumber() takes one; the last card sets this count beside
    // the number of entries.
    const double protectedCount = double(protection.protectedCount(entries));
    return {
        {QStringLiteral("Recettes"), totals.receiptsText(), QStringLiteral("entrées enregistrées")},
        {QStringLiteral("Dépenses"), totals.expensesText(), QStringLiteral("sorties enregistrées")},
        {QStringLiteral("Solde"), totals.balanceText(), QStringLiteral("recettes − dépenses")},
        {QStringLiteral("Opérations"), formatNumber(double(entries.size())),
         formatNumber(protectedCount) + QStringLiteral(" protégée(s)")},
    };
}

QString financeEntryNote(const Record &entry)
{
    const QString origine = entry.text(QLatin1String("origine"));
    // The origin wins: an entry that has both an origin and observations shows only the origin.
    if (!origine.isEmpty())
        return QStringLiteral("🔒 ") + origine;
    const QString observations = valueText(entry, QLatin1String("observations"));
    return observations.isEmpty() ? QStringLiteral("Sans observation") : observations;
}

QString financeAmountText(const Record &entry)
{
    return formatNumber(entry, QLatin1String("montant")) + QStringLiteral(" FCFA");
}

QString financeDeleteQuestion(const Record &entry)
{
    // Names the entry by code and label, so that the user can check which one is about to go.
    return QStringLiteral("L’opération ") + valueText(entry, QLatin1String("code"))
        + QStringLiteral(" · ") + valueText(entry, QLatin1String("libelle"))
        + QStringLiteral(" sera supprimée de cet ordinateur.");
}

} // namespace veldra
