#pragma once

#include "core/Outcome.h"
#include "core/Record.h"

#include <functional>

class QWidget;

namespace veldra {

class FormDialog;
struct ScreenContext;

// The movement dialog of one stock article ("Mouvement : {produit}"), shared
// by the stocks and the feeding screens: "Entrée", "Sortie" or "Ajustement"
// (a new balance), a quantity and a reason, saved by recordStockMovement.
class StockMovementForm
{
public:
    static FormDialog *open(QWidget *over, const ScreenContext &context, const Record &article,
                            const std::function<void(const Outcome &)> &report);
};

} // namespace veldra
