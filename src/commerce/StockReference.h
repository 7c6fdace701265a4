#pragma once

#include <QString>
#include <QStringList>

namespace veldra {

// Fixed texts of the stock articles and movements: the choices of the forms
// and the motifs that the modules moving stock write.
namespace StockReference {

// "Production", "Aliment", "Vétérinaire", "Autre"; the first is the default.
const QStringList &categories();
// "kg", "tonnes", "litres", "sacs", "bottes", "unités", "doses"; the first is the default.
const QStringList &units();
// Movement types: "Entrée", "Sortie", "Ajustement".
const QStringList &movementTypes();

inline QString defaultPlace()
{
    return QStringLiteral("Magasin principal");
}
inline QString feedPlace()
{
    return QStringLiteral("Hangar à fourrage");
}
inline QString veterinaryPlace()
{
    return QStringLiteral("Pharmacie vétérinaire");
}
inline QString dairyPlace()
{
    return QStringLiteral("Laiterie / chambre froide");
}

// Motifs of the movements, by origin.
// A new article created with a quantity above 0.
inline QString initialStockMotif()
{
    return QStringLiteral("Stock initial");
}
// "Production PRD-0004 — entrée initiale du lot"
QString productionMotif(const QString &productionCode);
// "Vente VTE-0012 · Coopérative Tchin-Tabaraden"
QString saleMotif(const QString &saleCode, const QString &customerName);
// "Achat ACH-0003 · Sahel Intrants"
QString purchaseMotif(const QString &purchaseCode, const QString &supplier);
// "Ration TRP-0002 · Vaches laitières"
QString rationMotif(const QString &herdCode, const QString &herdName);

// Observations of the articles that other modules create.
// "Lot issu de PRD-0004 — Campement de Dakoro"
QString productionLotObservations(const QString &productionCode, const QString &farmName);
// "Créé par l'achat ACH-0003"
QString purchaseObservations(const QString &purchaseCode);

} // namespace StockReference

} // namespace veldra
