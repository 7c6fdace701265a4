#pragma once

#include <QString>

class QWidget;

namespace veldra {

class ConfirmDialog;
class FormDialog;
struct ScreenContext;

// The farm dialogs, usable without the farms screen: the dashboard opens the
// new-farm form. Each dialog is modal over the window of `over`, deletes
// itself when closed, works on the shell's lists of `context` and reports
// through its shell notices. The returned pointer is for tests.

// "Nouvel élevage": the newest breeder chosen, the structure's region and
// commune; while the breeder register is empty it shows a warning and its
// submit button stays disabled.
FormDialog *openNewFarmDialog(const ScreenContext &context, QWidget *over);
// "Modifier l’élevage"; nullptr when the farm is not in the shell's list.
FormDialog *openEditFarmDialog(const ScreenContext &context, QWidget *over, const QString &farmId);
// "Supprimer cet élevage ?"; nullptr when the farm is not in the shell's list.
ConfirmDialog *openFarmDeletion(const ScreenContext &context, QWidget *over, const QString &farmId);

} // namespace veldra
