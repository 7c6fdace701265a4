#pragma once

#include <QString>

class QWidget;

namespace veldra {

class ConfirmDialog;
class FormDialog;
struct ScreenContext;

// The breeder dialogs, usable without the breeders screen: the dashboard
// opens the new-breeder form over itself and the edit form of a breeder.
// Each dialog is modal over the window of `over`, deletes itself when
// closed, works on the shell's lists of `context` and reports through its
// shell notices. The returned pointer is for tests; callers may ignore it.

// "Nouvel éleveur", with the structure's region and commune.
FormDialog *openNewBreederDialog(const ScreenContext &context, QWidget *over);
// "Modifier l’éleveur"; nullptr when the breeder is not in the shell's list.
FormDialog *openEditBreederDialog(const ScreenContext &context, QWidget *over, const QString &breederId);
// "Supprimer cet éleveur ?"; nullptr when the breeder is not in the shell's list.
ConfirmDialog *openBreederDeletion(const ScreenContext &context, QWidget *over, const QString &breederId);

} // namespace veldra
