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
    const QString receipt = financeReceiptType();
    const QString expense = financeExpenseType();
    FinanceTotals totals;
    for (const Record &entry : entries) {
        double *sum = entry.textEquals(QLatin1String("type"), receipt) ? &totals.receipts
            : entry.textEquals(QLatin1String("type"), expense)         ? &totals.expenses
                                                                       : nullptr;
        if (sum)
            *sum += numberOr0(entry, QLatin1String("montant"));
    }
    totals.balance = totals.receipts - totals.expenses;
    return totals;
}

} // namespace veldra
