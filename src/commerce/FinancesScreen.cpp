/*
 * Shows the finance register and turns clicks into dialogs, leaving the rules to FinanceRegister.
 * The constructor declares the table, cards and actions, ties the handlers and loads the lists;
 * reload is also what runs when the shell's entries or payments change. An edit or a deletion goes
 * from a row's id to a dialog, then through a callback to FinanceRegister, which reads the shell's
 * current list again. The protection is shared with the row actions by reference, so reload
 * assigns to it in place.
 */
#include "commerce/FinancesScreen.h"

#include "commerce/FinanceDisplay.h"
#include "commerce/FinanceReference.h"
#include "commerce/FinanceRegister.h"
#include "core/Collections.h"
#include "core/Dates.h"
#include "core/Keys.h"
#include "core/ShellState.h"
#include "ui/FormFlow.h"

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

QString text(const Record &record, const char *key)
{
    return record.text(QLatin1String(key));
}

// Decides the look of a row: any type other than the receipt text gets the neutral badge and the ↘
// arrow.
bool isReceipt(const Record &entry)
{
    return entry.textEquals("type"_L1, financeReceiptType());
}

// Fixed columns are wide enough for their longest usual value; the label
// takes the rest and gives up to a third of its width before the table
// scrolls sideways (main area of a 1440 px window with the menu: no scrolling).
// The row actions read the screen's protection, current at each reload.
RegisterDeclaration declaration(const FinanceProtection &protection)
{
    QList<RegisterDeclaration::Card> cards;
    // Empty lists are enough here, as only the labels and captions are used. reload sends values
    // and captions as plain lists without labels, so financeCards must give the same cards in the
    // same order whatever the entries.
    for (const FinanceCard &card : financeCards({}, {}))
        cards.append(RegisterDeclaration::Card(card.label, card.caption));
    // Held by reference, so the object must outlive the row actions. A copy would freeze the
    // protection as it was at construction, before the payments were read.
    const auto editable = [&protection](const Record &entry) {
        return !protection.isProtected(entry);
    };
    return {
        .objectName = u"financesScreen"_s,
        .heading = {u"GESTION"_s, u"Finances"_s,
                    u"Recettes et dépenses de l’élevage : ventes, alimentation, santé, achats d’animaux, "
                    u"main-d’œuvre…"_s,
                    u"+ Nouvelle opération"_s},
        .cards = cards,
        .search = {u"Rechercher par code, libellé, catégorie ou mode de paiement…"_s},
        .filters = {{u"type"_s, u"Filtrer par type"_s}},
        .table = {u"financesTable"_s, u"Opérations financières"_s},
        .columns = {
            TableColumn{u"Code"_s, [](const Record &r) { return CellContent::strong(text(r, "code")); }, 100}
                .showingWhole(WholeCell::code(u"FIN")),
            {u"Type"_s,
             [](const Record &r) {
                 return CellContent::badge(text(r, "type"), isReceipt(r) ? Tone::Success : Tone::Neutral);
             },
             100},
            TableColumn{u"Date"_s,
                        [](const Record &r) { return CellContent::text(formatDate(text(r, "dateOperation"))); }, 106}
                .showingWhole(WholeCell::date()),
            {u"Libellé"_s,
             [](const Record &r) {
                 const bool receipt = isReceipt(r);
                 return CellContent::lines(text(r, "libelle"), financeEntryNote(r), true)
                     .withLeading(receipt ? u"↗"_s : u"↘"_s, receipt ? Tone::Success : Tone::Warning);
             },
             270, true},
            {u"Catégorie"_s, [](const Record &r) { return CellContent::text(text(r, "categorie")); }, 140},
            TableColumn{u"Montant"_s, [](const Record &r) { return CellContent::strong(financeAmountText(r)); }, 136,
                        false, Qt::AlignRight | Qt::AlignVCenter}
                .showingWhole(WholeCell::amount(10)),
            {u"Paiement"_s, [](const Record &r) { return CellContent::text(text(r, "modePaiement")); }, 120},
        },
        .actions = {RowAction(u"edit"_s, u"Modifier"_s).enabledWhen(editable),
                    RowAction(u"delete"_s, u"Supprimer"_s, RowAction::Danger).enabledWhen(editable)},
        .emptyCollection = {u"💰"_s, u"Aucune opération enregistrée"_s,
                            u"Ajoutez votre première recette ou dépense."_s, u"Nouvelle opération"_s},
        .noMatch = {u"💰"_s, u"Aucun résultat"_s, u"Modifiez votre recherche."_s, {}},
        .hint = u"🔒 Les écritures créées automatiquement (encaissements, soins vétérinaires, achats) sont "
        u"protégées : elles se corrigent dans leur module d’origine ou par une écriture inverse."_s,
    };
}

FormDeclaration entryForm()
{
    // The field names must be those of FinanceRegister::formKeys(), which select both the values
    // put into an edit form and those kept on saving; a field added only here would be dropped by
    // save. The amount accepts 0 because a new form starts with it, but save refuses an entry left
    // at 0.
    return {
        u"financeEntryDialog"_s,
        u"MODULE FINANCES"_s,
        u"Nouvelle opération"_s,
        u"Modifier l’opération"_s,
        u"Créer l’opération"_s,
        u"Enregistrer les modifications"_s,
        {
            FieldSpec::choice(u"type"_s, u"Type"_s, financeTypes()),
            FieldSpec::date(u"dateOperation"_s, u"Date"_s).asRequired(),
            FieldSpec::text(u"libelle"_s, u"Libellé"_s)
                .withHint(u"Ex. salaire du berger, location de camion, cotisation"_s)
                .asRequired()
                .asFullWidth(),
            FieldSpec::choice(u"categorie"_s, u"Catégorie"_s, financeCategories()),
            FieldSpec::integer(u"montant"_s, u"Montant (FCFA)"_s).withMinimum(0).withStep(1).asRequired(),
            FieldSpec::choice(u"modePaiement"_s, u"Mode de paiement"_s, financePaymentModes()),
            FieldSpec::multiLine(u"observations"_s, u"Observations"_s)
                .withHint(u"Facultatif"_s)
                .asFullWidth(),
        },
    };
}

} // namespace

// The base class is built before m_protection, so declaration() may bind a reference to it but
// must not read it. The first reload comes last, once the base class and the protection both exist
// and the handlers are tied.
FinancesScreen::FinancesScreen(const ScreenContext &context, QWidget *parent)
    : RegisterScreen(context, declaration(m_protection), FinanceRegister::index(), parent)
{
    onCreate([this] { openNewForm(); });
    onAction(u"edit"_s, [this](const QString &id) { openEditForm(id); });
    onAction(u"delete"_s, [this](const QString &id) { askDelete(id); });
    followShellLists({Keys::finances, Keys::encaissements}, [this] { reload(); });
    reload();
}

void FinancesScreen::reload()
{
    const ShellState &shell = *context().shell;
    const RecordList &entries = shell.list(Keys::finances);
    context().noticeUnreadLists({Keys::finances, Keys::encaissements});
    // Renewed before setRecords, so that the action tests for the new rows use the payments that
    // go with them.
    m_protection = FinanceRegister::protection(shell);
    QStringList values;
    QStringList captions;
    for (const FinanceCard &card : financeCards(entries, m_protection)) {
        values.append(card.value);
        captions.append(card.caption);
    }
    setCardValues(values, captions);
    setRecords(entries);
}

void FinancesScreen::openNewForm()
{
    // The empty id makes this a creation, both in the flag passed to the dialog and in
    // FinanceRegister::save.
    openForm(FinanceRegister::newForm(*context().clock), {});
}

void FinancesScreen::openEditForm(const QString &entryId)
{
    const FinanceFormOpening opening = FinanceRegister::editForm(*context().shell, entryId);
    // For an entry that is no longer in the list, the form is absent and the refusal is a default
    // Outcome.
    if (opening.form)
        openForm(*opening.form, entryId);
    else
        report(opening.refusal);
}

void FinancesScreen::openForm(const Record &values, const QString &editedId)
{
    // Keeps to one entry dialog at a time. The QPointer turns null once Qt deletes the dialog, so
    // a finished one is not touched again.
    if (m_dialog)
        m_dialog->close();
    // Called after this function has returned, so it copies the shell pointer and the id instead
    // of referring to locals.
    const auto save = [shell = context().shell, editedId](const Record &typed) {
        return FinanceRegister::save(*shell, editedId, typed);
    };
    m_dialog = FormFlow::open(this, entryForm(), values, !editedId.isEmpty(), save, reporter());
}

void FinancesScreen::askDelete(const QString &entryId)
{
    // Looks in the records on display, which serve only for the text of the question. On
    // confirmation, FinanceRegister::remove finds the id again in the shell's list and checks the
    // protection there.
    const Record entry = findById(records(), entryId);
    if (entry.isEmpty())
        return;
    if (m_confirm)
        m_confirm->close();
    const auto remove = [shell = context().shell, entryId] {
        return FinanceRegister::remove(*shell, entryId);
    };
    m_confirm = FormFlow::confirm(this, u"financeDeleteDialog"_s, u"Supprimer cette opération ?"_s,
                                  financeDeleteQuestion(entry), remove, reporter());
}

QWidget *createFinancesScreen(const ScreenContext &context, QWidget *parent)
{
    return new FinancesScreen(context, parent);
}

} // namespace veldra
