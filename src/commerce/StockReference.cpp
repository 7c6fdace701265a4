/*
 * Holds the choice lists of the stock forms and composes the motifs and observations from codes
 * and names. Each list is built on the first call and returned by reference, and other code reads
 * entries by position, so their order is part of the contract.
 */
#include "commerce/StockReference.h"

namespace veldra::StockReference {

const QStringList &categories()
{
    // StockRegister::newForm takes position 0 for a stock article and position 1 for a feed
    // article.
    static const QStringList list = {QStringLiteral("Production"), QStringLiteral("Aliment"),
                                     QStringLiteral("Vétérinaire"), QStringLiteral("Autre")};
    return list;
}

const QStringList &units()
{
    static const QStringList list = {
        QStringLiteral("kg"),     QStringLiteral("tonnes"), QStringLiteral("litres"), QStringLiteral("sacs"),
        QStringLiteral("bottes"), QStringLiteral("unités"), QStringLiteral("doses")};
    return list;
}

const QStringList &movementTypes()
{
    // Same order as the StockOperation values, which are used as positions: Exit is 1 and reads
    // "Sortie". Reordering one without the other would give movements the wrong type.
    static const QStringList list
        = {QStringLiteral("Entrée"), QStringLiteral("Sortie"), QStringLiteral("Ajustement")};
    return list;
}

QString productionMotif(const QString &productionCode)
{
    return QStringLiteral("Production ") + productionCode + QStringLiteral(" — entrée initiale du lot");
}

QString saleMotif(const QString &saleCode, const QString &customerName)
{
    return QStringLiteral("Vente ") + saleCode + QStringLiteral(" · ") + customerName;
}

QString purchaseMotif(const QString &purchaseCode, const QString &supplier)
{
    return QStringLiteral("Achat ") + purchaseCode + QStringLiteral(" · ") + supplier;
}

QString rationMotif(const QString &herdCode, const QString &herdName)
{
    return QStringLiteral("Ration ") + herdCode + QStringLiteral(" · ") + herdName;
}

QString productionLotObservations(const QString &productionCode, const QString &farmName)
{
    return QStringLiteral("Lot issu de ") + productionCode + QStringLiteral(" — ") + farmName;
}

QString purchaseObservations(const QString &purchaseCode)
{
    return QStringLiteral("Créé par l'achat ") + purchaseCode;
}

} // namespace veldra::StockReference
