#pragma once

#include "core/Record.h"

#include <QString>

namespace veldra {

// Receipts, expenses and balance of a list of finance entries. Used by the
// finance screen, the dashboard and the financial report.
struct FinanceTotals
{
    double receipts = 0;
    double expenses = 0;
    double balance = 0;

    // "12 500 FCFA", "-3 000 FCFA": French number format then " FCFA".
    static QString amountText(double amount);
    QString receiptsText() const { return amountText(receipts); }
    QString expensesText() const { return amountText(expenses); }
    QString balanceText() const { return amountText(balance); }
};

// Sums `montant` (unreadable values count 0) over the entries of type
// "Recette" and of type "Dépense"; other types count in neither.
FinanceTotals financeTotals(const RecordList &entries);

} // namespace veldra
