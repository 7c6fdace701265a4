/*
 * Supplies the fixed French texts that the finance form, filter and totals share. Each list is
 * built on the first call and returned by reference, so callers read the same list from then on.
 * The two type texts come from one function each, which keeps the menus in step with the
 * comparisons against stored entries.
 */
#include "commerce/FinanceReference.h"

namespace veldra {

const QStringList &financeTypes()
{
    static const QStringList types = {financeReceiptType(), financeExpenseType()};
    return types;
}

const QStringList &financeCategories()
{
    // FinanceRegister::newForm preselects "Alimentation" by its text, so a rename here needs the
    // same change there.
    static const QStringList categories = {QStringLiteral("Vente d'animaux"),
                                           QStringLiteral("Vente de produits"),
                                           QStringLiteral("Alimentation"),
                                           QStringLiteral("Santé vétérinaire"),
                                           QStringLiteral("Achat d'animaux"),
                                           QStringLiteral("Main-d’œuvre"),
                                           QStringLiteral("Transport"),
                                           QStringLiteral("Matériel"),
                                           QStringLiteral("Services"),
                                           QStringLiteral("Vente"),
                                           QStringLiteral("Autre")};
    return categories;
}

const QStringList &financePaymentModes()
{
    static const QStringList modes = {QStringLiteral("Espèces"), QStringLiteral("Mobile Money"),
                                      QStringLiteral("Virement"), QStringLiteral("Autre")};
    return modes;
}

const QStringList &financeTypeFilters()
{
    // Read by position elsewhere: 0 keeps all types, 1 is receipts, 2 is expenses. Keep the order.
    static const QStringList filters = {QStringLiteral("Toutes"), financeReceiptType(), financeExpenseType()};
    return filters;
}

QString financeReceiptType()
{
    return QStringLiteral("Recette");
}

QString financeExpenseType()
{
    return QStringLiteral("Dépense");
}

} // namespace veldra
