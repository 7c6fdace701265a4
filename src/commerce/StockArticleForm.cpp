/*
 * Declares the fields of the stock article dialog and opens that dialog for a new or a stored
 * article. openEdit asks StockRegister for the stored article's form values and passes them to
 * open, which hands FormFlow the declaration, the values, the save step and the caller's report
 * function. The article id alone decides the mode: an empty one creates, any other edits.
 */
#include "commerce/StockArticleForm.h"

#include "commerce/StockReference.h"
#include "commerce/StockRegister.h"
#include "ui/FormDialog.h"
#include "ui/FormFlow.h"
#include "ui/ScreenContext.h"

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

FormDeclaration stockForm()
{
    return {
        u"stockDialog"_s,
        u"MODULE STOCKS"_s,
        u"Nouveau stock"_s,
        u"Modifier le stock"_s,
        u"Créer le stock"_s,
        u"Enregistrer les modifications"_s,
        {
            FieldSpec::text(u"produit"_s, u"Produit"_s)
                .withHint(u"Ex. Lait caillé, foin, tourteau, vaccin"_s)
                .asRequiredByRules(),
            FieldSpec::choice(u"categorie"_s, u"Catégorie"_s, StockReference::categories()),
            FieldSpec::decimal(u"quantite"_s, u"Quantité initiale (modifications via « Mouvement »)"_s)
                .withMinimum(0)
                .withStep(0.01)
                .asRequired()
                .asFullWidth(), // its label is too long for half the dialog
            FieldSpec::choice(u"unite"_s, u"Unité"_s, StockReference::units()),
            FieldSpec::text(u"emplacement"_s, u"Emplacement"_s)
                .withHint(u"Ex. Magasin principal, hangar à fourrage"_s),
            FieldSpec::decimal(u"seuilAlerte"_s, u"Seuil d’alerte"_s).withMinimum(0).withStep(0.01),
            FieldSpec::multiLine(u"observations"_s, u"Observations"_s)
                .withHint(u"Facultatif"_s)
                .asFullWidth(),
        },
    };
}

} // namespace

FormDialog *StockArticleForm::open(QWidget *over, const ScreenContext &context, const Record &values,
                                   const QString &articleId, const std::function<void(const Outcome &)> &report)
{
    const bool editing = !articleId.isEmpty();
    // The shell and the id are captured by value because a save can run after open has returned,
    // when the references it was given may no longer be valid.
    const auto save = [shell = context.shell, articleId](const Record &typed) {
        return articleId.isEmpty() ? StockRegister::createStockArticle(*shell, typed)
                                   : StockRegister::editStockArticle(*shell, articleId, typed);
    };
    FormDialog *dialog = FormFlow::open(over, stockForm(), values, editing, save, report);
    // The key must match the one declared in stockForm. When editing, the quantity is only
    // displayed, as its label sends changes to « Mouvement ».
    if (editing)
        dialog->fieldWidget(u"quantite"_s)->setEnabled(false);
    return dialog;
}

FormDialog *StockArticleForm::openEdit(QWidget *over, const ScreenContext &context, const QString &articleId,
                                       const std::function<void(const Outcome &)> &report, FormDialog *previous)
{
    const StockFormOpening opening = StockRegister::editForm(*context.shell, articleId);
    // On a refusal the caller gets the reason through report and a null dialog, and `previous`
    // stays open because this return comes before the close.
    if (!opening.form) {
        report(opening.refusal);
        return nullptr;
    }
    if (previous)
        previous->close();
    return open(over, context, *opening.form, articleId, report);
}

} // namespace veldra
