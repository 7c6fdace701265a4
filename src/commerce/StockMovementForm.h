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
    // The same for the article of that id in the shell's list, or none when
    // it is not there ("Article introuvable"); `previous` is closed first.
    static FormDialog *openFor(QWidget *over, const ScreenContext &context, const QString &articleId,
                               const std::function<void(const Outcome &)> &report, FormDialog *previous);
};

} // namespace veldra
