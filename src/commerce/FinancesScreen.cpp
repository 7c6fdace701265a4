#include "commerce/FinancesScreen.h"

#include "commerce/FinanceDisplay.h"
#include "commerce/FinanceReference.h"
#include "core/Collections.h"
#include "core/Dates.h"
#include "core/Keys.h"
#include "core/ShellState.h"
#include "ui/ConfirmDialog.h"
#include "ui/FilterBar.h"
#include "ui/FormDialog.h"
#include "ui/IndicatorRow.h"
#include "ui/RecordTable.h"
#include "ui/RegisterPage.h"

#include <QVBoxLayout>

namespace veldra {

namespace {

const QString kEdit = QStringLiteral("edit");
const QString kDelete = QStringLiteral("delete");
const QString kTypeFilter = QStringLiteral("type");

QString text(const Record &record, QLatin1String key)
{
    return record.text(key);
}

bool isReceipt(const Record &entry)
{
    return text(entry, QLatin1String("type")) == financeReceiptType();
}

// Fixed columns are wide enough for their longest usual value; the label
// takes the rest and gives up to a third of its width before the table
// scrolls sideways (main area of a 1440 px window with the menu: no scrolling).
QList<TableColumn> columns()
{
    return {
        {QStringLiteral("Code"),
         [](const Record &r) { return CellContent::strong(text(r, QLatin1String("code"))); }, 100},
        {QStringLiteral("Type"),
         [](const Record &r) {
             return CellContent::badge(text(r, QLatin1String("type")),
                                       isReceipt(r) ? Tone::Success : Tone::Neutral);
         },
         100},
        {QStringLiteral("Date"),
         [](const Record &r) {
             return CellContent::text(formatDate(r.text(QLatin1String("dateOperation"))));
         },
         106},
        {QStringLiteral("Libellé"),
         [](const Record &r) {
             const bool receipt = isReceipt(r);
             return CellContent::lines(text(r, QLatin1String("libelle")), financeEntryNote(r), true)
                 .withLeading(receipt ? QStringLiteral("↗") : QStringLiteral("↘"),
                              receipt ? Tone::Success : Tone::Warning);
         },
         270, true},
        {QStringLiteral("Catégorie"),
         [](const Record &r) { return CellContent::text(text(r, QLatin1String("categorie"))); }, 140},
        {QStringLiteral("Montant"), [](const Record &r) { return CellContent::strong(financeAmountText(r)); },
         136, false, Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("Paiement"),
         [](const Record &r) { return CellContent::text(text(r, QLatin1String("modePaiement"))); }, 120},
    };
}

QList<FieldSpec> entryFields()
{
    return {
        FieldSpec::choice(QStringLiteral("type"), QStringLiteral("Type"), financeTypes()),
        FieldSpec::date(QStringLiteral("dateOperation"), QStringLiteral("Date")).asRequired(),
        FieldSpec::text(QStringLiteral("libelle"), QStringLiteral("Libellé"))
            .withHint(QStringLiteral("Ex. salaire du berger, location de camion, cotisation"))
            .asRequired()
            .asFullWidth(),
        FieldSpec::choice(QStringLiteral("categorie"), QStringLiteral("Catégorie"), financeCategories()),
        FieldSpec::integer(QStringLiteral("montant"), QStringLiteral("Montant (FCFA)"))
            .withMinimum(0)
            .withStep(1)
            .asRequired(),
        FieldSpec::choice(QStringLiteral("modePaiement"), QStringLiteral("Mode de paiement"),
                          financePaymentModes()),
        FieldSpec::multiLine(QStringLiteral("observations"), QStringLiteral("Observations"))
            .withHint(QStringLiteral("Facultatif"))
            .asFullWidth(),
    };
}

} // namespace

FinancesScreen::FinancesScreen(const ScreenContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_register(*context.shell, *context.clock)
    , m_page(new RegisterPage)
{
    setObjectName(QStringLiteral("financesScreen"));
    setAccessibleName(QStringLiteral("Finances"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);

    m_page->setHeader(
        QStringLiteral("GESTION"), QStringLiteral("Finances"),
        QStringLiteral("Recettes et dépenses de l’élevage : ventes, alimentation, santé, achats "
                       "d’animaux, main-d’œuvre…"),
        QStringLiteral("+ Nouvelle opération"));
    for (const FinanceCard &card : financeCards({}, {}))
        m_page->addIndicator(card.label, card.caption);

    FilterBar *bar = m_page->filterBar();
    bar->setSearchPlaceholder(QStringLiteral("Rechercher par code, libellé, catégorie ou mode de paiement…"));
    bar->addFilter(kTypeFilter, QStringLiteral("Filtrer par type"), financeTypeFilters());

    RecordTable *table = m_page->table();
    table->setObjectName(QStringLiteral("financesTable"));
    table->setAccessibleName(QStringLiteral("Opérations financières"));
    table->setColumns(columns());
    const auto editable = [this](const Record &entry) {
        return !m_protection.isProtected(entry);
    };
    table->setActions(
        {RowAction(kEdit, QStringLiteral("Modifier")).enabledWhen(editable),
         RowAction(kDelete, QStringLiteral("Supprimer"), RowAction::Danger).enabledWhen(editable)});

    m_page->setEmptyWordings({QStringLiteral("💰"), QStringLiteral("Aucune opération enregistrée"),
                              QStringLiteral("Ajoutez votre première recette ou dépense."),
                              QStringLiteral("Nouvelle opération")},
                             {QStringLiteral("💰"), QStringLiteral("Aucun résultat"),
                              QStringLiteral("Modifiez votre recherche."), QString()});
    m_page->setHint(
        QStringLiteral("🔒 Les écritures créées automatiquement (encaissements, soins vétérinaires, "
                       "achats) sont protégées : elles se corrigent dans leur module d’origine ou "
                       "par une écriture inverse."));

    connect(m_page, &RegisterPage::createRequested, this, &FinancesScreen::openNewForm);
    connect(m_page, &RegisterPage::actionTriggered, this, [this](const QString &action, const QString &id) {
        if (action == kEdit)
            openEditForm(id);
        else if (action == kDelete)
            askDelete(id);
    });
    connect(bar, &FilterBar::changed, this, &FinancesScreen::refresh);
    connect(context.shell, &ShellState::listChanged, this, [this](const QString &key) {
        if (key == Keys::finances || key == Keys::encaissements)
            reload();
    });
    reload();
}

void FinancesScreen::reload()
{
    const RecordList &entries = m_register.entries();
    m_context.noticeUnreadLists({Keys::finances, Keys::encaissements});
    m_protection = m_register.protection();
    m_index = FinanceSearchIndex(entries);
    const QList<FinanceCard> cards = financeCards(entries, m_protection);
    for (int i = 0; i < cards.size(); ++i) {
        m_page->indicators()->setValue(i, cards.at(i).value);
        m_page->indicators()->setCaption(i, cards.at(i).caption);
    }
    refresh();
}

void FinancesScreen::refresh()
{
    const RecordList &entries = m_register.entries();
    const SearchQuery query(m_page->filterBar()->query());
    const QString type = m_page->filterBar()->filterValue(kTypeFilter);
    if (query.isEmpty() && m_page->filterBar()->filterIndex(kTypeFilter) == 0) {
        m_page->setRecords(entries, entries.size());
        return;
    }
    const QList<qsizetype> rows = m_index.matching(query, type);
    RecordList shown;
    shown.reserve(rows.size());
    for (const qsizetype row : rows)
        shown.append(entries.at(row));
    m_page->setRecords(shown, entries.size());
}

void FinancesScreen::openNewForm()
{
    openForm(m_register.newForm(), QString());
}

void FinancesScreen::openEditForm(const QString &id)
{
    const FinanceFormOpening opening = m_register.editForm(id);
    if (!opening.form) {
        notify(opening.refusal);
        return;
    }
    openForm(*opening.form, id);
}

void FinancesScreen::openForm(const FinanceForm &values, const QString &editingId)
{
    if (m_dialog)
        m_dialog->close();
    auto *dialog = new FormDialog(this, entryFields());
    dialog->setObjectName(QStringLiteral("financeEntryDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setHeading(QStringLiteral("MODULE FINANCES"));
    const bool creating = editingId.isEmpty();
    dialog->setTitle(creating ? QStringLiteral("Nouvelle opération")
                              : QStringLiteral("Modifier l’opération"));
    dialog->setSubmitText(creating ? QStringLiteral("Créer l’opération")
                                   : QStringLiteral("Enregistrer les modifications"));
    dialog->setValues(values.values());
    connect(dialog, &FormDialog::submitted, this, [this, editingId] { save(editingId); });
    m_dialog = dialog;
    dialog->open();
}

void FinancesScreen::save(const QString &editingId)
{
    if (!m_dialog)
        return;
    const FinanceOutcome outcome = m_register.save(FinanceForm::fromValues(m_dialog->values()), editingId);
    notify(outcome.message);
    // A refusal or a failed write leaves the dialog open with what was typed.
    if (!outcome.changed)
        return;
    m_dialog->close();
    m_page->table()->selectId(outcome.entryId);
    m_page->table()->scrollToId(outcome.entryId);
}

void FinancesScreen::askDelete(const QString &id)
{
    const Record entry = findById(m_register.entries(), id);
    if (entry.isEmpty())
        return;
    if (m_confirm)
        m_confirm->close();
    auto *confirm = new ConfirmDialog(this, QStringLiteral("Supprimer cette opération ?"),
                                      financeDeleteQuestion(entry));
    confirm->setObjectName(QStringLiteral("financeDeleteDialog"));
    confirm->setAttribute(Qt::WA_DeleteOnClose);
    connect(confirm, &ConfirmDialog::confirmed, this, [this, id] { notify(m_register.remove(id).message); });
    m_confirm = confirm;
    confirm->open();
}

void FinancesScreen::notify(const QString &text) const
{
    if (!text.isEmpty() && m_context.showNotice)
        m_context.showNotice(text);
}

QWidget *createFinancesScreen(const ScreenContext &context, QWidget *parent)
{
    return new FinancesScreen(context, parent);
}

} // namespace veldra
