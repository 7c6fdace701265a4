#pragma once

#include <QString>
#include <QStringList>

namespace veldra {

// Fixed choices of the finance register.

// "Recette", "Dépense".
const QStringList &financeTypes();
// The eleven categories, in menu order; any category goes with either type.
const QStringList &financeCategories();
// "Espèces", "Mobile Money", "Virement", "Autre".
const QStringList &financePaymentModes();
// The type filter of the list: "Toutes" (default), "Recette", "Dépense".
const QStringList &financeTypeFilters();

QString financeReceiptType();
QString financeExpenseType();

} // namespace veldra
