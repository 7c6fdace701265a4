#pragma once

#include "core/Outcome.h"
#include "core/Record.h"
#include "core/RichText.h"
#include "ui/FieldSpec.h"

#include <QString>

#include <functional>

class QWidget;

namespace veldra {

class ConfirmDialog;
class FormDialog;

// Shows an operation's outcome the way its screen reports (a shell notice, a
// screen message).
using Report = std::function<void(const Outcome &)>;

// A record form declared by its module: the dialog's name and texts for a new
// record and for an edit, and its fields.
struct FormDeclaration
{
    QString objectName;
    QString heading; // "MODULE ÉLEVEURS"
    QString newTitle;
    QString editTitle;
    QString newSubmitText;
    QString editSubmitText = QStringLiteral("Enregistrer les modifications");
    QList<FieldSpec> fields;
};

// The life of a form and of a deletion confirmation, the same in every module:
// the form opens, its built-in checks run on submit, then the module's save
// gives an Outcome that is reported. Done: the dialog closes. Refused: it
// stays open with the refusal under its field (Outcome::field) or in the
// dialog. Write failure: the dialog stays open with the error, what was typed
// kept for another try, unless the module's rules close it.
//
//   FormFlow::open(this, breederForm(), values, editing,
//                  [this, id](const Record &typed) { return save(id, typed); }, reporter());
namespace FormFlow {

enum class OnWriteFailure { KeepOpen, Close };

using Save = std::function<Outcome(const Record &values)>;

// Builds the dialog from the declaration (modal over the window of `over`,
// deleted when closed), fills it with `values` and runs it.
FormDialog *open(QWidget *over, const FormDeclaration &form, const Record &values, bool editing, Save save,
                 Report report, OnWriteFailure onFailure = OnWriteFailure::KeepOpen);
// Runs a dialog built by the module (a FormDialog with fields of its own):
// opens it and handles each submission as above.
FormDialog *run(FormDialog *dialog, Save save, Report report,
                OnWriteFailure onFailure = OnWriteFailure::KeepOpen);
// What a dialog does with an outcome (for dialogs that submit by their own
// signal); answers whether it closed.
bool handle(FormDialog *dialog, const Outcome &outcome, const Report &report,
            OnWriteFailure onFailure = OnWriteFailure::KeepOpen);

// The deletion confirmation: "Annuler" or the confirm button, which runs
// `remove` and reports its outcome; the dialog closes either way.
ConfirmDialog *confirm(QWidget *over, const QString &objectName, const QString &title, const QString &text,
                       std::function<Outcome()> remove, Report report,
                       const QString &confirmText = QStringLiteral("Supprimer définitivement"));
// The same with a sentence whose bold parts come from the record.
ConfirmDialog *confirm(QWidget *over, const QString &objectName, const QString &title, const RichText &text,
                       std::function<Outcome()> remove, Report report,
                       const QString &confirmText = QStringLiteral("Supprimer définitivement"));

} // namespace FormFlow

} // namespace veldra
