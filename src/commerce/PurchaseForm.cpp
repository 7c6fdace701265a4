/*
 * Builds the purchase dialog, fills it with starting values and keeps its fields in step with what
 * the user picks. The fields are all created once; showNature then shows or hides them as the
 * nature or the article changes. Changes reach one fieldChanged handler, which refills the lists
 * that depend on the changed field. On submit, typedFields gathers the dialog into a
 * PurchaseFields and PurchaseRegister::recordPurchase decides whether it is written.
 */
#include "commerce/PurchaseForm.h"

#include "core/Collections.h"
#include "core/Decimal.h"
#include "core/Keys.h"
#include "core/Numbers.h"
#include "core/ShellState.h"
#include "core/Species.h"
#include "register/AnimalForm.h"
#include "ui/FormDialog.h"
#include "ui/Theme.h"

#include <QLabel>
#include <memory>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

// The keys of the dialog's fields. The refusals of PurchaseRegister name their field with the same
// texts ("quantite", "prefixe"), so a key renamed on one side only would no longer lead to its
// field.
const QString kNature = u"nature"_s;
const QString kSupplier = u"fournisseur"_s;
const QString kDate = u"date"_s;
const QString kAmount = u"montant"_s;
const QString kMode = u"modePaiement"_s;
const QString kLabel = u"libelle"_s; // optional ("Libellé (facultatif)")
const QString kObject = u"objet"_s; // the same, required (equipment and other)
const QString kArticle = u"stockId"_s;
const QString kQuantity = u"quantite"_s;
const QString kNewName = u"nouvelArticle"_s;
const QString kNewUnit = u"uniteNouvelArticle"_s;
const QString kCount = u"nombre"_s;
const QString kSpecies = u"espece"_s;
const QString kBreed = u"race"_s;
const QString kSex = u"sexe"_s;
const QString kBirth = u"naissance"_s;
const QString kPrefix = u"prefixe"_s;
const QString kFarm = u"elevageId"_s;
const QString kHerd = u"troupeauId"_s;
const QString kNotes = u"observations"_s;

// The object name of the label for the identifiers. The label is a block and not a field, so
// showNature and showHint have to find it by this name.
const QString kHint = u"identifierHint"_s;

// The fields in their order on screen, without the observations: open() puts the identifier hint
// between the herd and the observations and adds the latter apart. The article, farm and herd
// choices start empty here and are filled by open() from the shell's lists.
QList<FieldSpec> fieldsUpToHerd()
{
    const QString labelHint = u"Ex. abreuvoir galvanisé"_s;
    return {
        FieldSpec::choice(kNature, u"Nature de l’achat"_s, PurchaseRegister::natures()).asFullWidth(),
        FieldSpec::text(kSupplier, u"Fournisseur"_s)
            .withHint(u"Ex. marché à bétail de Tchadoua, pharmacie vétérinaire"_s)
            .asRequiredByRules()
            .asFullWidth(),
        FieldSpec::date(kDate, u"Date"_s).asRequired(),
        FieldSpec::integer(kAmount, u"Montant total payé (FCFA)"_s).withMinimum(1).asRequired(),
        FieldSpec::choice(kMode, u"Mode de paiement"_s, PurchaseRegister::paymentModes()),
        FieldSpec::text(kLabel, u"Libellé (facultatif)"_s).withHint(labelHint),
        FieldSpec::text(kObject, u"Libellé"_s).withHint(labelHint).asRequiredByRules().inPlaceOfPrevious(),
        // Feed and veterinary products.
        FieldSpec::choice(kArticle, u"Article de stock"_s, QList<FieldChoice>{}).asFullWidth(),
        FieldSpec::decimal(kQuantity, u"Quantité achetée"_s).withMinimum(0.01).asRequired(),
        FieldSpec::text(kNewName, u"Nom du nouvel article"_s),
        FieldSpec::choice(kNewUnit, u"Unité du nouvel article"_s, PurchaseRegister::newArticleUnits()),
        // Animals.
        FieldSpec::integer(kCount, u"Nombre de têtes"_s)
            .withMinimum(1)
            .withMaximum(PurchaseRegister::MaxHeads)
            .asRequired()
            .asFullWidth(),
        FieldSpec::choice(kSpecies, u"Espèce"_s, speciesNames()),
        FieldSpec::suggest(kBreed, u"Race"_s),
        FieldSpec::choice(kSex, u"Sexe"_s, QStringList{u"Mâle"_s, u"Femelle"_s}),
        FieldSpec::date(kBirth, u"Naissance estimée (facultatif)"_s),
        FieldSpec::text(kPrefix, u"Préfixe des identifiants"_s),
        FieldSpec::choice(kFarm, u"Élevage de destination"_s, QList<FieldChoice>{}).asFullWidth(),
        FieldSpec::choice(kHerd, u"Troupeau de destination"_s, QList<FieldChoice>{}).asFullWidth(),
    };
}

// "STK-0007 · Tourteau de coton (12 sacs)"
QList<FieldChoice> articleChoices(const RecordList &articles, const QString &nature)
{
    // stockCategory gives "Aliment" for every nature but veterinary products, so a nature without
    // stock also lists the feed articles; showNature hides the field in that case.
    const QString category = PurchaseRegister::stockCategory(nature);
    // The first row has an empty id. showNature and the saving both read an empty article id as a
    // new article to create.
    QList<FieldChoice> choices{{u"Nouvel article…"_s, QString()}};
    for (const Record &article : articles) {
        if (!article.textEquals(u"categorie", category))
            continue;
        choices.append({valueText(article, u"code") + u" · "_s + valueText(article, u"produit") + u" ("_s
                            + formatNumber(article, u"quantite") + u' ' + valueText(article, u"unite") + u')',
                        article.text(u"id")});
    }
    return choices;
}

// The herds that herdCandidates offers for the species, after a row with an empty id that means no
// herd. Saving checks the species and the status of the chosen herd again.
QList<FieldChoice> herdChoices(const RecordList &herds, const QString &species)
{
    QList<FieldChoice> choices{{u"Sans troupeau"_s, QString()}};
    for (const Record &herd : herdCandidates(herds, species))
        choices.append({valueText(herd, u"code") + u" · "_s + valueText(herd, u"nom"), herd.text(u"id")});
    return choices;
}

// The fields the nature shows, the label of the description and the warning.
void showNature(FormDialog *dialog, const QString &nature)
{
    const bool stock = PurchaseRegister::isStockNature(nature);
    const bool animals = PurchaseRegister::isAnimalNature(nature);
    // Equipment and other: there is no article or head count to work a description out from, so
    // the required field is shown.
    const bool described = !stock && !animals;
    // The description moves to the field shown.
    const QString from = described ? kLabel : kObject;
    const QString to = described ? kObject : kLabel;
    // The text moves only when the field about to be hidden is still shown. From Matériel to
    // Autre, kLabel is already hidden and kObject stays, so nothing moves; without this test the
    // empty kLabel would overwrite the text typed in kObject.
    if (dialog->isFieldVisible(from)) {
        dialog->setValue(to, dialog->value(from));
        dialog->setValue(from, QString());
    }
    dialog->setFieldVisible(kLabel, !described);
    dialog->setFieldVisible(kObject, described);
    // An empty article id stands for the new-article row, the one case that needs a name and a
    // unit.
    const bool newArticle = dialog->value(kArticle).toString().isEmpty();
    dialog->setFieldVisible(kArticle, stock);
    dialog->setFieldVisible(kQuantity, stock);
    dialog->setFieldVisible(kNewName, stock && newArticle);
    dialog->setFieldVisible(kNewUnit, stock && newArticle);
    for (const QString &key : {kCount, kSpecies, kBreed, kSex, kBirth, kPrefix, kFarm, kHerd})
        dialog->setFieldVisible(key, animals);
    if (auto *hint = dialog->findChild<QLabel *>(kHint))
        hint->setVisible(animals);
    dialog->setWarning(PurchaseRegister::warning(nature));
}

// Shows the identifiers the purchase would create, from the prefix and the count as they stand:
// "LOT" and 3 give "LOT-1 à LOT-3". The accessible name is set again with each text, so that both
// stay the same.
void showHint(FormDialog *dialog)
{
    if (auto *hint = dialog->findChild<QLabel *>(kHint)) {
        hint->setText(PurchaseRegister::identifierHint(dialog->value(kPrefix).toString(), dialog->value(kCount)));
        hint->setAccessibleName(hint->text());
    }
}

} // namespace

// Reads each field, shown or hidden, and checks nothing: recordPurchase looks only at the fields
// its nature uses. The amount, the quantity and the count are passed on as values rather than
// texts, and the register turns them into numbers.
PurchaseFields PurchaseForm::typedFields(const FormDialog &dialog)
{
    PurchaseFields typed;
    typed.nature = dialog.value(kNature).toString();
    typed.fournisseur = dialog.value(kSupplier).toString();
    typed.date = dialog.value(kDate).toString();
    typed.montant = dialog.value(kAmount);
    typed.modePaiement = dialog.value(kMode).toString();
    // Two fields feed the one libelle. The field shown decides, since showNature empties the other
    // when it moves the text.
    typed.libelle = dialog.value(dialog.isFieldVisible(kObject) ? kObject : kLabel).toString();
    typed.observations = dialog.value(kNotes).toString();
    typed.stockId = dialog.value(kArticle).toString();
    typed.quantite = dialog.value(kQuantity);
    typed.nouvelArticle = dialog.value(kNewName).toString();
    typed.uniteNouvelArticle = dialog.value(kNewUnit).toString();
    typed.nombre = dialog.value(kCount);
    typed.espece = dialog.value(kSpecies).toString();
    typed.race = dialog.value(kBreed).toString();
    typed.sexe = dialog.value(kSex).toString();
    typed.naissance = dialog.value(kBirth).toString();
    typed.prefixe = dialog.value(kPrefix).toString();
    typed.elevageId = dialog.value(kFarm).toString();
    typed.troupeauId = dialog.value(kHerd).toString();
    return typed;
}

// Fills the lists, then the values, then sets what is visible, and connects the handler last so
// that filling the form does not run it. The handler and the save function keep the address of the
// shell, which must outlive the dialog.
FormDialog *PurchaseForm::open(QWidget *over, ShellState &shell, Report report)
{
    auto *dialog = new FormDialog(over, fieldsUpToHerd());
    // Closing deletes the dialog, so a caller that keeps the returned pointer needs a guarded one
    // such as QPointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(u"purchaseDialog"_s);
    dialog->setHeading(u"VENTES & ACHATS"_s);
    dialog->setTitle(u"Nouvel achat"_s);
    dialog->setSubmitText(u"Enregistrer l’achat"_s);

    QLabel *hint = Theme::label(QString(), Theme::Text::Muted);
    hint->setObjectName(kHint);
    // The hint contains the prefix as typed, which must not be read as markup.
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    dialog->addBlock(hint);
    dialog->addFields({FieldSpec::multiLine(kNotes, u"Observations"_s).asFullWidth()});

    // The starting values.
    const PurchaseFields start = PurchaseRegister::newForm(shell);
    const RecordList &farms = shell.list(Keys::elevages);
    // Both row functions hold this copy, so a row and its id stay in step with each other even
    // when the shell's list of farms changes while the dialog is open.
    auto farmList = std::make_shared<RecordList>(farms);
    dialog->setChoices(kFarm, {{u"Choisir un élevage"_s, QString()}},
                       ChoiceRows{farmList->size(),
                                  [farmList](qsizetype i) -> QString {
                                      const Record &farm = farmList->at(i);
                                      return valueText(farm, u"code") + u" · "_s + valueText(farm, u"nom");
                                  },
                                  [farmList](qsizetype i) { return farmList->at(i).text(u"id"); }});
    // The choices are filled before setValues, so that the starting article and farm are already
    // among them when they are set.
    dialog->setChoices(kArticle, articleChoices(shell.list(Keys::stocks), start.nature));
    dialog->setChoices(kHerd, herdChoices(shell.list(Keys::troupeaux), start.espece));
    dialog->setSuggestions(kBreed, breedSuggestions(start.espece));
    // The amount and the quantity start at 0, below the minimum of their fields, and
    // recordPurchase refuses them too unless they are above zero.
    dialog->setValues(Record{{kNature, start.nature},
                             {kSupplier, start.fournisseur},
                             {kDate, start.date},
                             {kAmount, 0},
                             {kMode, start.modePaiement},
                             {kLabel, QString()},
                             {kObject, QString()},
                             {kArticle, start.stockId},
                             {kQuantity, 0},
                             {kNewName, QString()},
                             {kNewUnit, start.uniteNouvelArticle},
                             {kCount, 1},
                             {kSpecies, start.espece},
                             {kBreed, QString()},
                             {kSex, start.sexe},
                             {kBirth, QString()},
                             {kPrefix, start.prefixe},
                             {kFarm, start.elevageId},
                             {kHerd, QString()},
                             {kNotes, QString()}});
    // Leaves one description field shown, the state showNature relies on to decide whether a text
    // has to move.
    dialog->setFieldVisible(kObject, false);
    showNature(dialog, start.nature);
    showHint(dialog);

    ShellState *held = &shell;
    // The dialog is also the context object, so the connection ends with it.
    QObject::connect(dialog, &FormDialog::fieldChanged, dialog, [dialog, held](const QString &key) {
        if (key == kNature) {
            const QString nature = dialog->value(kNature).toString();
            // Each stock nature has its own category, so the articles are replaced and the first
            // one is chosen. This comes before showNature, which reads the chosen article to
            // decide on the name and unit of a new one.
            if (PurchaseRegister::isStockNature(nature)) {
                dialog->setChoices(kArticle, articleChoices(held->list(Keys::stocks), nature));
                dialog->setValue(kArticle, PurchaseRegister::firstArticle(held->list(Keys::stocks), nature));
            }
            showNature(dialog, nature);
        } else if (key == kArticle) {
            showNature(dialog, dialog->value(kNature).toString());
        } else if (key == kSpecies) {
            // A herd has one species, so the herd chosen before is dropped along with the old
            // list. The breed already typed is not reset here; only its suggestions change.
            const QString species = dialog->value(kSpecies).toString();
            dialog->setChoices(kHerd, herdChoices(held->list(Keys::troupeaux), species));
            dialog->setValue(kHerd, QString());
            dialog->setSuggestions(kBreed, breedSuggestions(species));
        } else if (key == kPrefix || key == kCount) {
            showHint(dialog);
        }
    });

    // Reads the dialog again through typedFields instead of using the record it is handed, because
    // the two description fields have to become one libelle.
    const auto save = [held, dialog](const Record &) {
        Outcome outcome = PurchaseRegister::recordPurchase(*held, typedFields(*dialog));
        // The description refused is the one shown.
        if (outcome.field == kLabel && dialog->isFieldVisible(kObject))
            outcome.field = kObject;
        return outcome;
    };
    return FormFlow::run(dialog, save, std::move(report));
}

} // namespace veldra
