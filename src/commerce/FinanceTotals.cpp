/*
 * Adds up entry amounts by type in one pass and formats amounts as FCFA texts.
 */
#include "commerce/FinanceTotals.h"

#include "commerce/FinanceReference.h"
#include "core/Numbers.h"

namespace veldra {

QString FinanceTotals::amountText(double amount)
{
    return formatNumber(amount) + QStringLiteral(" FCFA");
}

FinanceTotals financeTotals(const RecordList &entries)
{
    static const RecordKey type(u"type");
    static const RecordKey montant(u"montant");
    const QString receipt = financeReceiptType();
    const QString expense = financeExpenseType();
    FinanceTotals totals;
    for (const Record &entry : entries) {
        // Points to the sum that this entry feeds, or is null for other types. A receipt of 15000
        // and an expense of 4000 leave a balance of 11000.
        double *sum = entry.textEquals(type, receipt) ? &totals.receipts
            : entry.textEquals(type, expense)         ? &totals.expenses
                                                      : nullptr;
        if (sum)
            *sum += numberOr0(entry, montant);
    }
    totals.balance = totals.receipts - totals.expenses;
    return totals;
}

} // namespace veldra
