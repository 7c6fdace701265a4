#pragma once

#include "commerce/PurchaseRegister.h"
#include "ui/FormFlow.h"

class QWidget;

namespace veldra {

class FormDialog;
class ShellState;

// The dialog "Nouvel achat" of the trade screen: the nature chooses the
// fields shown (an article and a quantity for feed and veterinary products,
// the animals' fields for animals, a required description otherwise), the
// species chooses the herds and breeds offered, and the identifiers to be
// created are shown as they are typed. Saving goes through
// PurchaseRegister::recordPurchase; a refusal leaves the dialog open with
// its values.
namespace PurchaseForm {

// Opens the dialog with its starting values over the window of `over`.
FormDialog *open(QWidget *over, ShellState &shell, Report report);
// What the dialog holds, as the rules read it.
PurchaseFields typedFields(const FormDialog &dialog);

} // namespace PurchaseForm

} // namespace veldra
