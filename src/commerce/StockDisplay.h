#pragma once

#include "core/Record.h"

#include <QList>
#include <QString>

namespace veldra {

// Display rules of the stocks screen, kept apart from the widgets.

struct StockCard
{
    QString label;
    QString value;
    QString caption;
};

// "Lignes de stock", "Quantité totale", "Produits" and "Alertes", in that
// order. The total adds the kilograms and the tonnes (× 1000) exactly; the
// other units are summed each on its own in its caption.
QList<StockCard> stockCards(const RecordList &articles);

// "12,5 kg": the quantity in French number format, a space and the unit.
QString stockQuantityText(const Record &article);
// "À réapprovisionner" for an article at its threshold, else "Disponible".
QString stockAlertText(const Record &article);
// The observations, or "Sans observation".
QString stockNote(const Record &article);
// "Le stock {code} · {produit} sera supprimé de cet ordinateur."
QString stockDeleteQuestion(const Record &article);
// "Quantité actuelle : 12,5 kg"
QString stockCurrentText(const Record &article);

// A movement's instant as the local date and time, "17/12/2026 21:30"; the
// text as stored when it is not an instant, "—" when empty.
QString movementInstantText(const Record &movement);
// "{stockCode} · {produit}"
QString movementArticleText(const Record &movement);
// The stored number in French format, with " {unit}" when the unit is known.
QString movementQuantityText(const Record &movement, const QString &unit);

} // namespace veldra
