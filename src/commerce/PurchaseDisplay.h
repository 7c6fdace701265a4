#pragma once

#include "commerce/SaleDisplay.h"
#include "core/Record.h"

#include <QHash>
#include <QString>

namespace veldra {

// The figure "Achats" of the trade screen: the sum of the purchase amounts
// ("1 250 000 FCFA") and "12 achat(s) · dépenses liées".
SaleCard purchaseCard(const RecordList &purchases);
// The `date` of a purchase as DD/MM/YYYY ("—" when empty).
QString purchaseDateText(const Record &purchase);
// The amount in FCFA ("35 000 FCFA").
QString purchaseAmountText(const Record &purchase);
// The records a purchase made: "FIN-0042 · STK-0007 · 3 animal(aux)"; the
// article's code comes from the codes of the articles by id, "stock" when
// the article is gone.
QString purchaseLinksText(const Record &purchase, const QHash<QString, QString> &articleCodes);
// The codes of the articles by id, for the links.
QHash<QString, QString> articleCodesById(const RecordList &articles);

} // namespace veldra
