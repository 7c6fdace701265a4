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
    // constFind reads the fields in place: this runs over whole registers.
    for (const Record &entry : entries) {
        const auto type = entry.constFind(QLatin1String("type"));
        if (type == entry.constEnd() || !type->isString())
            continue;
        const QString typeText = type->toString();
        double *sum = typeText == receipt ? &totals.receipts
            : typeText == expense         ? &totals.expenses
                                          : nullptr;
        if (!sum)
            continue;
        const auto montant = entry.constFind(QLatin1String("montant"));
        if (montant != entry.constEnd())
            *sum += numberOr0(montant.value());
    }
    totals.balance = totals.receipts - totals.expenses;
    return totals;
}

} // namespace veldra
