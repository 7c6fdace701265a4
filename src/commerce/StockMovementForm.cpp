/*
 * Builds the dialog that records one stock movement and turns what was typed into a call of
 * StockRegister::recordStockMovement. openFor finds the article by id and hands its record to
 * open, which fills the fields, ties their visibility to the chosen type and leaves the submission
 * to FormFlow::run. The record serves the title and the current stock line; saving goes by id, so
 * the register works from its own list at that moment.
 */
#include "commerce/StockMovementForm.h"

#include "commerce/StockDisplay.h"
#include "commerce/StockReference.h"
#include "commerce/StockRegister.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/Numbers.h"
#include "core/ShellState.h"
#include "ui/FormDialog.h"
#include "ui/FormFlow.h"
#include "ui/ScreenContext.h"
#include "ui/Theme.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const QString kOperation = u"type"_s;
const QString kQuantity = u"quantite"_s;
const QString kBalance = u"nouveauSolde"_s;
const QString kMotif = u"motif"_s;

QList<FieldSpec> movementFields()
{
    // Both decimal fields accept 0 here; recordStockMovement then takes 0 for an adjustment and
    // refuses it for an entry or an exit. The balance field must directly follow the quantity,
    // because inPlaceOfPrevious refers to the field before it.
    return {
        FieldSpec::choice(kOperation, u"Opération"_s, StockReference::movementTypes()),
        FieldSpec::decimal(kQuantity, u"Quantité"_s).withMinimum(0).withStep(0.01).asRequired(),
        FieldSpec::decimal(kBalance, u"Nouveau solde"_s)
            .withMinimum(0)
            .withStep(0.01)
            .asRequired()
            .inPlaceOfPrevious(),
        FieldSpec::text(kMotif, u"Motif obligatoire"_s)
            .withHint(u"Ex. Réception, consommation, inventaire, perte"_s)
            .asRequiredByRules()
            .asFullWidth(),
    };
}

} // namespace

FormDialog *StockMovementForm::open(QWidget *over, const ScreenContext &context, const Record &article,
                                    const std::function<void(const Outcome &)> &report)
{
    auto *dialog = new FormDialog(over, movementFields());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(u"movementDialog"_s);
    dialog->setHeading(u"MODULE STOCKS"_s);
    dialog->setTitle(u"Mouvement : "_s + valueText(article, u"produit"));
    dialog->setSubmitText(u"Enregistrer le mouvement"_s);
    QLabel *current = Theme::label(stockCurrentText(article), Theme::Text::Muted);
    current->setObjectName(u"movementCurrent"_s);
    current->setTextFormat(Qt::PlainText);
    dialog->bodyLayout()->insertWidget(0, current);
    dialog->setValues(Record{{kOperation, stockOperationText(StockOperation::Entry)},
                             {kQuantity, 0},
                             {kBalance, 0},
                             {kMotif, QString()}});
    // Matches the initial type, an entry; the handler below acts on changes of the type field.
    dialog->setFieldVisible(kBalance, false);
    QObject::connect(dialog, &FormDialog::fieldChanged, dialog, [dialog](const QString &key) {
        if (key != kOperation)
            return;
        // A text that names no operation gives an empty optional, which differs from Adjustment,
        // so the quantity field is shown.
        const bool adjusting
            = stockOperationOf(dialog->value(kOperation).toString()) == StockOperation::Adjustment;
        dialog->setFieldVisible(kQuantity, !adjusting);
        dialog->setFieldVisible(kBalance, adjusting);
    });
    // Copied because the save runs after open has returned, when the caller's article may be gone.
    const QString articleId = article.text(u"id");
    const auto save = [shell = context.shell, articleId](const Record &typed) {
        const StockOperation operation
            = stockOperationOf(typed.text(kOperation)).value_or(StockOperation::Entry);
        // The hidden field keeps its value, so the type decides which one counts: "Ajustement"
        // with 5 left in the quantity and 12 in the balance sends 12.
        const QString field = operation == StockOperation::Adjustment ? kBalance : kQuantity;
        return StockRegister::recordStockMovement(*shell, articleId, operation, typed.value(field),
                                                  typed.text(kMotif));
    };
    return FormFlow::run(dialog, save, report);
}

FormDialog *StockMovementForm::openFor(QWidget *over, const ScreenContext &context, const QString &articleId,
                                       const std::function<void(const Outcome &)> &report, FormDialog *previous)
{
    const Record article = findById(context.shell->list(Keys::stocks), articleId);
    // Tested before `previous` is closed: when the article is missing, the earlier dialog stays
    // open and the caller gets null.
    if (article.isEmpty()) {
        report(Outcome::refusal(QStringLiteral("Article introuvable")));
        return nullptr;
    }
    if (previous)
        previous->close();
    return open(over, context, article, report);
}

} // namespace veldra
