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
        const QString type = entry.value(QLatin1String("type")).toString();
        if (type == receipt)
            totals.receipts += numberOr0(entry.value(QLatin1String("montant")));
        else if (type == expense)
            totals.expenses += numberOr0(entry.value(QLatin1String("montant")));
    }
    totals.balance = totals.receipts - totals.expenses;
    return totals;
}

} // namespace veldra
