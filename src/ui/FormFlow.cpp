/*
 * Carries a form or a confirmation from opening to outcome. open() builds and fills a dialog and
 * passes it to run(), which connects each submission to the caller's save and gives the result to
 * handle(), where it is decided whether the form closes or stays open. confirm() does not use
 * handle(): it runs the removal and reports the result.
 */
#include "ui/FormFlow.h"

#include "ui/ConfirmDialog.h"
#include "ui/FormDialog.h"

#include <QPointer>

namespace veldra::FormFlow {

bool handle(FormDialog *dialog, const Outcome &outcome, const Report &report, OnWriteFailure onFailure)
{
    // A refusal about one field stays on that field; every other outcome is
    // reported the screen's way.
    if (outcome.isRefused() && !outcome.field.isEmpty() && dialog->fieldWidget(outcome.field)) {
        // The report callback is not called for this case. A refusal naming a field the dialog
        // lacks goes on to the report and the dialog's general error.
        dialog->showFieldError(outcome.field, outcome.message);
        return false;
    }
    // Calling an empty std::function throws, so the test lets a caller pass no report.
    if (report)
        report(outcome);
    if (outcome.isDone() || (outcome.isWriteFailure() && onFailure == OnWriteFailure::Close)) {
        dialog->close();
        return true;
    }
    dialog->setError(outcome.message);
    return false;
}

FormDialog *run(FormDialog *dialog, Save save, Report report, OnWriteFailure onFailure)
{
    // The dialog is also the context object, so the connection ends with it. The callbacks are
    // captured by copy because they must outlive this call.
    QObject::connect(dialog, &FormDialog::submitted, dialog, [dialog, save, report, onFailure] {
        handle(dialog, save(dialog->values()), report, onFailure);
    });
    dialog->open();
    return dialog;
}

FormDialog *open(QWidget *over, const FormDeclaration &form, const Record &values, bool editing, Save save,
                 Report report, OnWriteFailure onFailure)
{
    auto *dialog = new FormDialog(over, form.fields);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(form.objectName);
    dialog->setHeading(form.heading);
    dialog->setTitle(editing ? form.editTitle : form.newTitle);
    dialog->setSubmitText(editing ? form.editSubmitText : form.newSubmitText);
    dialog->setValues(values);
    return run(dialog, std::move(save), std::move(report), onFailure);
}

ConfirmDialog *confirm(QWidget *over, const QString &objectName, const QString &title, const QString &text,
                       std::function<Outcome()> remove, Report report, const QString &confirmText)
{
    auto *dialog = new ConfirmDialog(over, title, text, confirmText);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(objectName);
    QObject::connect(dialog, &ConfirmDialog::confirmed, dialog, [remove, report] {
        const Outcome outcome = remove();
        if (report)
            report(outcome);
    });
    dialog->open();
    return dialog;
}

ConfirmDialog *confirm(QWidget *over, const QString &objectName, const QString &title, const RichText &text,
                       std::function<Outcome()> remove, Report report, const QString &confirmText)
{
    // QString() selects the plain-text overload, which connects and opens the dialog; the
    // formatted text then replaces the empty one.
    ConfirmDialog *dialog
        = confirm(over, objectName, title, QString(), std::move(remove), std::move(report), confirmText);
    dialog->setText(text);
    return dialog;
}

} // namespace veldra::FormFlow
