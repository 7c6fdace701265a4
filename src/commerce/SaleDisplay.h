#pragma once

#include "core/Record.h"

#include <QString>
#include <QStringList>

namespace veldra {

class SaleLookups;
struct FiscalSettings;

// The figures of the sales cards, in card order: "Ventes", "Chiffre
// d'affaires", "Animaux vendus" (value and caption each).
struct SaleCard
{
    QString label;
    QString value;
    QString caption;
};
QList<SaleCard> saleCards(const RecordList &sales);

// "1 250 000 FCFA"
QString francs(qint64 amount);
// The quantity in French format, a space, the unit: "2,5 kg", "3 tête(s)".
QString saleQuantityText(const Record &sale);
// The sold animals still found: "NE-0452 (Azawak, femelle), NE-0453 (mâle)".
QString saleAnimalsText(const Record &sale, const SaleLookups &lookups);
// The `createdAt` instant as a local date DD/MM/YYYY ("—" when unreadable).
QString saleDateText(const Record &sale);
// A present animal in the sale form: "NE-0452 · Bella · Bovin femelle · Azawak".
QString saleAnimalLabel(const Record &animal);
// An article offered for sale: "STK-0003 · Lait frais · 120 litres disponibles".
QString saleArticleLabel(const Record &article);
// A tax as listed: "TVA — 19 %".
QString taxLabel(const QString &name, const QString &rateText);
// The header text of the screen, the warnings of the sale form, the footer.
QString salesFooter();

} // namespace veldra
