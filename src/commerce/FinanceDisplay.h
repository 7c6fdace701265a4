#pragma once

#include "commerce/FinanceProtection.h"
#include "core/Record.h"

#include <QList>
#include <QString>

namespace veldra {

// Display rules of the finance screen, kept apart from the widgets.

// One indicator card: label, large value, small caption.
struct FinanceCard
{
    QString label;
    QString value;
    QString caption;
};

// "Recettes", "Dépenses", "Solde" and "Opérations", in that order.
QList<FinanceCard> financeCards(const RecordList &entries, const FinanceProtection &protection);

// The line under the label: "🔒 {origine}" for a posted entry, else the
// observations, else "Sans observation".
QString financeEntryNote(const Record &entry);
// "{montant} FCFA" in French number format.
QString financeAmountText(const Record &entry);
// "L’opération {code} · {libelle} sera supprimée de cet ordinateur."
QString financeDeleteQuestion(const Record &entry);

} // namespace veldra
