/*
 * Shows the sales with their indicator cards and, below them, the purchases, the customer register
 * and the payment receipts, and opens the dialogs that add to them. A dialog gathers what was
 * typed and hands it to the rules in SaleRegister or to PurchaseForm, which give back an outcome
 * to report; the tables are filled again when the shell's lists change. One SaleLookups object,
 * shared with the closures of columns and buttons, links sales, payments and animals, so it must
 * receive a changed list before the tables redraw. The fiscal settings are read once at
 * construction and then kept in memory, where the settings dialog changes them and the sale dialog
 * uses them.
 */
#include "commerce/SalesScreen.h"

#include "commerce/PurchaseDisplay.h"
#include "commerce/PurchaseForm.h"
#include "commerce/PurchasePanel.h"
#include "commerce/SaleDisplay.h"
#include "commerce/SaleDocuments.h"
#include "core/Collections.h"
#include "core/Dates.h"
#include "core/Keys.h"
#include "core/Numbers.h"
#include "core/Search.h"
#include "core/ShellState.h"
#include "core/Species.h"
#include "host/HostCalls.h"
#include "ui/CheckList.h"
#include "ui/FilterBar.h"
#include "ui/FormFields.h"
#include "ui/FormFlow.h"
#include "ui/HistorySection.h"
#include "ui/IndicatorRow.h"
#include "ui/PageHeader.h"
#include "ui/RecordTable.h"
#include "ui/RegisterPage.h"
#include "ui/RichLabel.h"
#include "ui/Theme.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

// Rows of the sales in view at least; the page scrolls when the window is lower.
constexpr int kSaleRows = 5;

const QString kClient = u"client"_s;
const QString kPrice = u"prixUnitaire"_s;
const QString kMode = u"paiement"_s;
const QString kStock = u"stockId"_s;
const QString kQuantity = u"quantite"_s;
// The two totals are read-only fields filled by updateSaleTotals(); the form handed to the rules
// leaves them out, so they are for display and never an input of the sale.
const QString kHt = u"totalHt"_s;
const QString kTtc = u"totalTtc"_s;
// A tax's check box has this prefix plus the tax id as its key: the id "t1" gives the field
// "taxe:t1". The prefix keeps ids apart from the other field keys and is cut off again when the
// form is read.
const QString kTaxPrefix = u"taxe:"_s;

QString text(const Record &record, const char *key)
{
    return valueText(record, QLatin1String(key));
}

QString dashIfEmpty(const QString &value)
{
    return value.isEmpty() ? u"—"_s : value;
}

// The texts compared must stay those that SaleRegister::saleStatus returns. Whatever is neither
// "Soldée" nor "À confirmer" gets the Info tone, which is how "Partiellement payée" is handled.
Tone statusTone(const QString &status)
{
    if (status == u"Soldée"_s)
        return Tone::Success;
    return status == u"À confirmer"_s ? Tone::Warning : Tone::Info;
}

// The closures copy the shared pointer, so the lookups live as long as a column or an action that
// reads them. The constructor calls this twice: once to build the page, once to take the row
// actions alone.
RegisterDeclaration declaration(const std::shared_ptr<SaleLookups> &lookups)
{
    QList<RegisterDeclaration::Card> cards;
    // An empty list is enough here, as labels and captions are all that is taken; the values come
    // later from reload().
    for (const SaleCard &card : saleCards({}))
        cards.append(RegisterDeclaration::Card(card.label, card.caption));
    // The purchase card must stay right after the sale cards, since showPurchases() writes to it
    // by its position, 3.
    const SaleCard purchases = purchaseCard({});
    cards.append(RegisterDeclaration::Card(purchases.label, purchases.caption, u"purchasesCard"_s));
    const auto paid = [lookups](const Record &r) { return lookups->paid(r.text(u"id")); };
    return {
        .objectName = u"salesScreen"_s,
        .heading = {u"GESTION DE L’ÉLEVAGE"_s, u"Ventes & achats"_s,
                    u"Ventes d’animaux sur pied et de produits, factures, encaissements ; achats d’animaux, "
                    u"d’aliments et de produits vétérinaires."_s,
                    u"+ Vendre des animaux"_s},
        .cards = cards,
        .table = {u"salesTable"_s, u"Ventes"_s},
        .columns = {
            TableColumn{u"Facture"_s, [](const Record &r) { return CellContent::strong(text(r, "code")); },
                        RecordTable::KeptWidth}
                .showingWhole(WholeCell::code(u"VTE")),
            {u"Date"_s, [](const Record &r) { return CellContent::text(saleDateText(r)); }, RecordTable::KeptWidth},
            {u"Client"_s, [](const Record &r) { return CellContent::text(text(r, "client")); }, 110},
            {u"Objet"_s,
             [lookups](const Record &r) {
                 return CellContent::lines(text(r, "produit"), saleAnimalsText(r, *lookups));
             },
             130, true},
            TableColumn{u"Quantité"_s, [](const Record &r) { return CellContent::text(saleQuantityText(r)); }, 90,
                        false, Qt::AlignRight | Qt::AlignVCenter}
                // A figure with its unit: up to "10 000,25 unités" or "200 tête(s)".
                .showingWhole(CellContent::text(u"00\u202F000,00 unités"_s)),
            TableColumn{u"Montant TTC"_s,
                        [](const Record &r) { return CellContent::strong(francs(SaleRegister::saleTotal(r))); },
                        120, false, Qt::AlignRight | Qt::AlignVCenter}
                .showingWhole(WholeCell::amount(9)),
            {u"Encaissé / Solde"_s,
             [paid](const Record &r) {
                 // With a total of 10 000 and 4 000 received, the cell shows 4 000, then 6 000
                 // remaining, with the status "Partiellement payée". If 12 000 had been received,
                 // the remainder would be held at 0 rather than shown as -2 000.
                 const qint64 total = SaleRegister::saleTotal(r);
                 const qint64 in = paid(r);
                 const QString status = SaleRegister::saleStatus(total, in);
                 return CellContent::lines(francs(in), u"Reste : "_s + francs(std::max<qint64>(0, total - in)),
                                           true)
                     .withExtra(status, statusTone(status));
             },
             170},
        },
        // "+ Encaisser" first: where the width runs out, the printing is the
        // one that goes behind "⋯".
        .actions = {RowAction(u"pay"_s, u"+ Encaisser"_s, RowAction::Primary).enabledWhen([paid](const Record &r) {
                        // A sale whose total is 0 has nothing to receive: 0 < 0 is false, so its
                        // button stays disabled, in line with the status "Soldée" it gets.
                        return paid(r) < SaleRegister::saleTotal(r);
                    }),
                    RowAction(u"invoice"_s, u"Imprimer facture"_s)},
        .emptyCollection = {u"🧾"_s, u"Aucune vente enregistrée"_s,
                            u"Vendez des animaux présents dans le cheptel ou un produit présent dans Stocks."_s,
                            u"Vendre des animaux"_s},
        .noMatch = {u"🧾"_s, u"Aucune vente enregistrée"_s, QString(), {}},
        .hint = salesFooter(),
    };
}

QList<TableColumn> customerColumns(const std::shared_ptr<SaleLookups> &lookups)
{
    return {
        TableColumn{u"Code"_s, [](const Record &r) { return CellContent::strong(text(r, "code")); },
                    RecordTable::KeptWidth}
            .showingWhole(WholeCell::code(u"REC")),
        {u"Client"_s, [](const Record &r) { return CellContent::text(text(r, "nom")); }, 180, true},
        {u"Téléphone"_s, [](const Record &r) { return CellContent::text(dashIfEmpty(text(r, "telephone"))); },
         130},
        {u"Adresse"_s, [](const Record &r) { return CellContent::text(dashIfEmpty(text(r, "adresse"))); }, 170},
        {u"Ventes associées au nom"_s,
         [lookups](const Record &r) {
             // Sales are counted by the customer's name, not by an id, so two records with the
             // same name show the same count.
             return CellContent::text(QString::number(lookups->salesOf(r.text(u"nom"))));
         },
         200, false, Qt::AlignRight | Qt::AlignVCenter},
        {u"Observations"_s, [](const Record &r) { return CellContent::text(dashIfEmpty(text(r, "observations"))); },
         170},
    };
}

QList<TableColumn> paymentColumns()
{
    return {
        {u"Reçu"_s, [](const Record &r) { return CellContent::strong(text(r, "code")); }, RecordTable::KeptWidth},
        {u"Facture"_s, [](const Record &r) { return CellContent::text(text(r, "venteCode")); },
         RecordTable::KeptWidth},
        {u"Date"_s, [](const Record &r) { return CellContent::text(text(r, "date")); }, 110},
        {u"Montant"_s, [](const Record &r) { return CellContent::strong(formatNumber(r, u"montant") + u" FCFA"_s); },
         140, false, Qt::AlignRight | Qt::AlignVCenter},
        {u"Mode"_s, [](const Record &r) { return CellContent::text(text(r, "mode")); }, 130, true},
    };
}

// The maximum lengths are not declared here; openCustomerForm() sets them on the line edits once
// the dialog exists.
FormDeclaration customerForm()
{
    return {
        u"customerDialog"_s,
        u"VENTES & ACHATS"_s,
        u"Nouveau client"_s,
        u"Nouveau client"_s,
        u"Enregistrer le client"_s,
        u"Enregistrer le client"_s,
        {
            FieldSpec::text(u"nom"_s, u"Nom / raison sociale"_s).asRequiredByRules(),
            FieldSpec::text(u"telephone"_s, u"Téléphone"_s),
            FieldSpec::text(u"adresse"_s, u"Adresse"_s).asFullWidth(),
            FieldSpec::multiLine(u"observations"_s, u"Observations"_s).asFullWidth(),
        },
    };
}

// A number of a field, 0 when empty or unreadable.
Decimal fieldNumber(const QJsonValue &value)
{
    // Null, like any type other than a number or a string, matches neither branch and leaves
    // `number` empty, which ends as 0.
    std::optional<Decimal> number;
    if (value.isDouble())
        number = Decimal::fromJson(value);
    else if (value.isString())
        number = Decimal::parse(value.toString());
    // A negative number also becomes 0, so -5 typed as a price shows a total of 0 instead of a
    // negative one. This serves the displayed totals; the rules receive the raw value of the
    // field.
    return number && !number->isNegative() ? *number : Decimal();
}

// The plain text format matters because tax names typed by the user pass through here: QLabel
// would otherwise detect markup in them and render it.
QLabel *wrappedLabel(const QString &content, Theme::Text role)
{
    QLabel *label = Theme::label(content, role);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

// Makes the lookups before delegating, because the base class needs them for its declaration and
// is initialised before any member.
SalesScreen::SalesScreen(const ScreenContext &context, QWidget *parent)
    : SalesScreen(context, SaleLookups::fromShell(*context.shell), parent)
{ }

// The order is safe for the pointer: `declaration(lookups)` copies it into the closures while the
// base class is built, and the move into `m_lookups` comes afterwards, so both refer to the same
// object. The index function adds no text because the sales have no search.
SalesScreen::SalesScreen(const ScreenContext &context, std::shared_ptr<SaleLookups> lookups, QWidget *parent)
    : RegisterScreen(context, declaration(lookups), RegisterIndex([](const Record &, SearchText &) {}), parent)
    , m_lookups(std::move(lookups))
    , m_fiscal(FiscalSettings::read(*context.store))
    , m_customers(new HistorySection(u"Registre des clients"_s,
                                     u"Aucune fiche client. Les clients des ventes restent visibles dans "
                                     u"l'historique des ventes."_s))
    , m_payments(new HistorySection(u"Reçus des encaissements confirmés"_s,
                                    u"Aucun paiement confirmé. Le mode de paiement déclaré sur une vente ne "
                                    u"constitue pas une preuve d’encaissement."_s))
    , m_customerSearch(new QLineEdit)
{
    onCreate([this] { openSale(SaleKind::Animals); });
    onAction(u"pay"_s, [this](const QString &id) { openPayment(id); });

    // The header's other buttons, left to right before "+ Vendre des animaux".
    PageHeader *header = page()->header();
    connect(header->addSecondaryAction(u"⚙ Fiscalité"_s), &QPushButton::clicked, this,
            &SalesScreen::openFiscalSettings);
    connect(header->addSecondaryAction(u"+ Nouveau client"_s), &QPushButton::clicked, this,
            &SalesScreen::openCustomerForm);
    QPushButton *purchase = header->addSecondaryAction(u"+ Nouvel achat"_s);
    purchase->setObjectName(u"purchaseButton"_s);
    connect(purchase, &QPushButton::clicked, this, &SalesScreen::openPurchase);
    connect(header->addSecondaryAction(u"+ Vendre un produit"_s), &QPushButton::clicked, this,
            [this] { openSale(SaleKind::Product); });

    header->placeActionsBelow();
    // No search nor filter over the sales.
    page()->filterBar()->hide();
    page()->indicators()->wrapCaptions();
    RecordTable *sales = page()->table();
    // Sets the declared row actions again, this time with the title "Action" for their column.
    sales->setActions(declaration(m_lookups).actions, u"Action"_s);
    // Room for five rows, the header and 4 pixels more; the height is a minimum, so the table can
    // still grow.
    sales->setMinimumHeight(kSaleRows * Theme::RowHeight + sales->horizontalHeader()->sizeHint().height() + 4);

    // The purchases panel follows the sales table.
    m_purchases = new PurchasePanel;
    page()->addBelowTable(m_purchases);
    followShellLists({Keys::achats}, [this] { showPurchases(); });
    // `this->context()` is needed in these closures: inside the constructor, plain `context` is
    // the parameter, a reference that must not be relied on once construction is over.
    followShellLists({Keys::stocks}, [this] { m_purchases->setArticles(this->context().shell->list(Keys::stocks)); });
    m_purchases->setArticles(context.shell->list(Keys::stocks));
    showPurchases();
    m_customers->setObjectName(u"customersSection"_s);
    m_customers->table()->setObjectName(u"customersTable"_s);
    m_customers->table()->setColumns(customerColumns(m_lookups));
    m_customers->emptyLabel()->setObjectName(u"customersEmpty"_s);
    m_customerSearch->setObjectName(u"customerSearch"_s);
    m_customerSearch->setAccessibleName(u"Rechercher un client"_s);
    m_customerSearch->setPlaceholderText(u"Rechercher un client par nom, code, téléphone ou adresse…"_s);
    m_customerSearch->setClearButtonEnabled(true);
    // Position 0 puts the search above what the section already holds.
    m_customers->bodyLayout()->insertWidget(0, m_customerSearch);
    connect(m_customerSearch, &QLineEdit::textChanged, this, [this] { filterCustomers(); });
    page()->addBelowTable(m_customers);

    m_payments->setObjectName(u"paymentsSection"_s);
    m_payments->table()->setObjectName(u"paymentsTable"_s);
    m_payments->table()->setColumns(paymentColumns());
    m_payments->emptyLabel()->setObjectName(u"paymentsEmpty"_s);
    // A local copy lets the closures below share the lookups without capturing the screen.
    const std::shared_ptr<SaleLookups> found = m_lookups;
    m_payments->table()->setActions(
        {RowAction(u"receipt"_s, u"Imprimer reçu"_s)
             .labelledBy(
                 [found](const Record &r) {
                     // The label and the enabled state ask the same question, so a payment whose
                     // sale cannot be found shows "Vente liée introuvable" on a disabled button.
                     // printPaymentReceipt() checks again, as the lists may change before the
                     // click is handled.
                     return found->sale(r.text(u"venteId")) ? u"Imprimer reçu"_s : u"Vente liée introuvable"_s;
                 },
                 {u"Vente liée introuvable"_s})
             .enabledWhen([found](const Record &r) { return found->sale(r.text(u"venteId")) != nullptr; })},
        u"Action"_s);
    page()->addBelowTable(m_payments);

    onAction(u"invoice"_s, [this](const QString &id) { printSaleInvoice(id); });
    connect(m_payments->table(), &RecordTable::actionTriggered, this,
            [this](const QString &action, const QString &id) {
                if (action == u"receipt"_s)
                    printPaymentReceipt(id);
            });

    followShellLists({Keys::ventes}, [this] { reload(); });
    followShellLists({Keys::encaissements}, [this] { showPayments(); });
    followShellLists({Keys::clients}, [this] { showCustomers(); });
    // The lookups must take the new animals before the refresh, since the "Objet" column gets its
    // second line from them.
    followShellLists({Keys::animaux}, [this] {
        m_lookups->setAnimals(this->context().shell->list(Keys::animaux));
        refresh();
    });
    reload();
    showPayments();
    showCustomers();
}

SalesScreen::~SalesScreen() = default;

// Runs once from the constructor and then at each change of the sales. `m_loaded` tells the two
// apart: the first time the lookups have just been built from the shell and the table is empty, so
// the sales are not handed over again and the records are set rather than updated.
void SalesScreen::reload()
{
    const RecordList &sales = context().shell->list(Keys::ventes);
    context().noticeUnreadLists({Keys::ventes, Keys::encaissements, Keys::clients});
    // This must come before the table is updated, as its cells read the paid amounts and the
    // animals through the lookups.
    if (m_loaded)
        m_lookups->setSales(sales);
    QStringList values;
    QStringList captions;
    // These are the sale cards alone; the purchase card has its own list and is kept up to date by
    // showPurchases().
    for (const SaleCard &card : saleCards(sales)) {
        values.append(card.value);
        captions.append(card.caption);
    }
    setCardValues(values, captions);
    if (m_loaded)
        updateRecords(sales);
    else
        setRecords(sales);
    m_loaded = true;
    // The customers' counts of sales follow.
    m_customers->table()->viewport()->update();
}

void SalesScreen::showPayments()
{
    // After a payment only the one put first is read.
    const RecordList &payments = context().shell->list(Keys::encaissements);
    // When the quick path returns false, the lookups take the whole list again.
    if (!m_lookups->addFirstPayment(payments))
        m_lookups->setPayments(payments);
    // The table shows the lookups' own list, the same one in which printPaymentReceipt() later
    // searches for the id of the row clicked.
    m_payments->setRecords(m_lookups->payments());
    // The sales table is redrawn as well, because its "Encaissé / Solde" column and the state of
    // "+ Encaisser" depend on the payments.
    refresh();
}

// Prepares one search text per customer when the list changes, so that a key typed in the search
// costs a plain text comparison per record. `m_customerTexts` goes by position: entry i belongs to
// customer i of the shell's list.
void SalesScreen::showCustomers()
{
    const RecordList &customers = context().shell->list(Keys::clients);
    m_customerTexts.clear();
    m_customerTexts.reserve(customers.size());
    for (const Record &customer : customers)
        m_customerTexts.append(SaleRegister::customerHaystack(customer));
    filterCustomers();
}

// Applies the search to the register, both when the text changes and when the customers do. Spaces
// count, and the fields are joined by single spaces, so "ali 90" finds a customer named Ali whose
// telephone starts with 90, while "ali  90" with two spaces does not.
void SalesScreen::filterCustomers()
{
    const RecordList &customers = context().shell->list(Keys::clients);
    // The text as typed, spaces included, in lower case.
    const QString wanted = frenchLower(m_customerSearch->text());
    QList<qsizetype> rows;
    rows.reserve(customers.size());
    // The second bound keeps the index valid if the shell's list has grown since the texts were
    // prepared. An empty search matches every text.
    for (qsizetype i = 0; i < customers.size() && i < m_customerTexts.size(); ++i) {
        if (wanted.isEmpty() || m_customerTexts.at(i).contains(wanted))
            rows.append(i);
    }
    RecordList shown;
    // If no customer was left out, the list is taken as it is instead of being rebuilt record by
    // record.
    if (rows.size() == customers.size()) {
        shown = customers;
    } else {
        shown.reserve(rows.size());
        for (const qsizetype at : std::as_const(rows))
            shown.append(customers.at(at));
    }
    m_customers->setRecords(shown);
    // The title counts the whole register, not the matches: with 40 customers and 3 found, it
    // still says 40.
    m_customers->setTitle(u"Registre des clients ("_s + QString::number(customers.size()) + u')');
    // An empty table has two causes with a text for each: no customer exists, or none matches the
    // search.
    m_customers->emptyLabel()->setText(customers.isEmpty() ? u"Aucune fiche client. Les clients des ventes "
                                                             u"restent visibles dans l'historique des ventes."_s
                                                           : u"Aucun client ne correspond à la recherche."_s);
}

// Works alone from the purchases list, so a change there touches its panel and indicator 3 without
// reloading the sales.
void SalesScreen::showPurchases()
{
    const RecordList &purchases = context().shell->list(Keys::achats);
    const SaleCard card = purchaseCard(purchases);
    page()->indicators()->setValue(3, card.value);
    page()->indicators()->setCaption(3, card.caption);
    m_purchases->setPurchases(purchases);
}

void SalesScreen::openPurchase()
{
    // A form still open is closed before the next one is made, so that two purchase forms do not
    // stand side by side. The other dialogs of the screen do the same.
    if (m_purchase)
        m_purchase->close();
    m_purchase = PurchaseForm::open(this, *context().shell, reporter());
}

void SalesScreen::openCustomerForm()
{
    if (m_customer)
        m_customer->close();
    // Shared because the dialog outlives this method: the save closure sets the flag, and the
    // closing handler reads it to tell a saved customer from an abandoned form.
    auto saved = std::make_shared<bool>(false);
    const auto save = [shell = context().shell, saved](const Record &typed) {
        const Outcome outcome = SaleRegister::createCustomer(*shell, typed);
        *saved = outcome.isDone();
        return outcome;
    };
    FormDialog *dialog = FormFlow::open(this, customerForm(), m_customerDraft, false, save, reporter());
    const QList<std::pair<QString, int>> limits
        = {{u"nom"_s, SaleRegister::NameLength},
           {u"telephone"_s, SaleRegister::PhoneLength},
           {u"adresse"_s, SaleRegister::AddressLength}};
    // A field that is not a QLineEdit would be skipped by the cast. The multi-line notes are not
    // in the list and get no limit here.
    for (const auto &[key, length] : limits) {
        if (auto *line = qobject_cast<QLineEdit *>(dialog->fieldWidget(key)))
            line->setMaxLength(length);
    }
    // What was typed stays for the next opening until a customer is saved.
    connect(dialog, &OverlayDialog::closed, &m_dialogLinks, [this, dialog, saved] {
        m_customerDraft = *saved ? Record() : dialog->values();
    });
    m_customer = dialog;
}

// Writes the whole settings object as it stands in `m_fiscal`, which the caller must have changed
// first, and reports the outcome whether it succeeded or not.
void SalesScreen::saveFiscal()
{
    report(SaleRegister::saveFiscalSettings(*context().store, m_fiscal));
}

// Empties the list and builds a row per tax from `m_fiscal`. `list` must already have a
// QVBoxLayout, as openFiscalSettings() gives it, because the cast is not checked.
void SalesScreen::showTaxes(QWidget *list)
{
    auto *layout = static_cast<QVBoxLayout *>(list->layout());
    // takeAt() removes the item from the layout without destroying anything, so the row's widget
    // and the item that held it have to be deleted separately.
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const FiscalTax &tax : std::as_const(m_fiscal.taxes)) {
        auto *row = new QWidget;
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        const QString label = taxLabel(tax.nom, tax.taux.toFrench(2));
        rowLayout->addWidget(wrappedLabel(label, Theme::Text::Body), 1);
        QPushButton *remove = Theme::button(u"Retirer"_s, Theme::Button::Secondary);
        // The tax is named here because the visible text "Retirer" is the same on every row.
        remove->setAccessibleName(u"Retirer "_s + label);
        rowLayout->addWidget(remove);
        // The id is copied since the click comes after the loop, when `tax` no longer refers to
        // anything valid.
        const QString id = tax.id;
        // The connection belongs to `m_dialogLinks`, a member of the screen, so it is cut when the
        // screen goes away and the closure cannot then run on a destroyed object. The handlers of
        // the other dialogs are tied to it for the same reason.
        connect(remove, &QPushButton::clicked, &m_dialogLinks, [this, id, list] {
            // Removal goes by id, not by row number, so it does not depend on the order of the
            // list. The rebuild is queued because showTaxes() deletes the rows, including the very
            // button whose signal is being handled.
            m_fiscal.taxes.removeIf([&id](const FiscalTax &t) { return t.id == id; });
            saveFiscal();
            // The list is rebuilt once the click that asked for it is over.
            QMetaObject::invokeMethod(this, [this, list] { showTaxes(list); }, Qt::QueuedConnection);
        });
        layout->addWidget(row);
    }
}

// Most changes are saved as they are made, not when the dialog is submitted: the country when
// chosen, the identifier when its field is left, a tax when added or removed. The name of a tax
// not yet added is kept in `m_taxName`, so it is still there at the next opening.
void SalesScreen::openFiscalSettings()
{
    if (m_fiscalDialog)
        m_fiscalDialog->close();
    const QString kCountry = u"pays"_s;
    const QString kIdentifier = u"identifiantFiscal"_s;
    const QString kTaxName = u"nomTaxe"_s;
    const QString kRate = u"taux"_s;
    auto *dialog = new FormDialog(
        this, {FieldSpec::choice(kCountry, u"Pays"_s, FiscalSettings::countries()),
               FieldSpec::text(kIdentifier, u"Identifiant fiscal de la structure"_s)
                   .withHint(u"À renseigner si applicable"_s),
               FieldSpec::text(kTaxName, u"Nom de taxe"_s).withHint(u"TVA, taxe locale…"_s),
               FieldSpec::decimal(kRate, u"Taux (%)"_s).withMinimum(0).withMaximum(100).withStep(0.01)});
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(u"fiscalDialog"_s);
    dialog->setHeading(u"FISCALITÉ"_s);
    dialog->setTitle(u"Paramètres fiscaux"_s);
    dialog->setSubmitText(u"Enregistrer et fermer"_s);
    // The fields are filled before `fieldChanged` is connected below; the other order could save
    // the settings merely because the dialog opened.
    dialog->setValues(Record{{kCountry, m_fiscal.pays},
                             {kIdentifier, m_fiscal.identifiantFiscal},
                             {kTaxName, m_taxName},
                             {kRate, 0}});

    QLabel *hint = wrappedLabel(
        u"Les taux ne sont pas préremplis : vérifiez leur base légale et leur applicabilité avant utilisation. "
        u"Chaque taxe est calculée sur le montant HT, puis arrondie au franc entier."_s,
        Theme::Text::Muted);
    dialog->addBlock(hint);
    QPushButton *add = Theme::button(u"+ Ajouter cette taxe"_s, Theme::Button::Secondary);
    add->setObjectName(u"addTaxButton"_s);
    add->setAccessibleName(u"+ Ajouter cette taxe"_s);
    dialog->addBlock(add);
    auto *list = new QWidget;
    list->setObjectName(u"taxList"_s);
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    dialog->addBlock(list);
    showTaxes(list);
    // The button is an added block, not a field, so its place after the rate in the Tab order is
    // set by hand.
    QWidget::setTabOrder(dialog->fieldWidget(kRate), add);
    dialog->setWarning(u"VELDRA Élevage n’est pas un système de facturation certifié SECeF/DGI. Aucun taux n’est "
                       u"réputé légal sans vérification."_s);

    connect(dialog, &FormDialog::fieldChanged, &m_dialogLinks, [this, dialog, kCountry, kTaxName](const QString &key) {
        if (key == kCountry) {
            m_fiscal.pays = dialog->value(kCountry).toString();
            saveFiscal();
        } else if (key == kTaxName) {
            m_taxName = dialog->value(kTaxName).toString();
        }
    });
    if (auto *identifier = qobject_cast<QLineEdit *>(dialog->fieldWidget(kIdentifier))) {
        // editingFinished also comes when the field merely loses focus, so an unchanged identifier
        // is left alone rather than written again.
        connect(identifier, &QLineEdit::editingFinished, &m_dialogLinks, [this, identifier] {
            if (identifier->text() == m_fiscal.identifiantFiscal)
                return;
            m_fiscal.identifiantFiscal = identifier->text();
            saveFiscal();
        });
    }
    connect(add, &QPushButton::clicked, &m_dialogLinks, [this, dialog, list, kTaxName, kRate] {
        // addTax() checks the name and the rate and changes `m_fiscal` in memory; saveFiscal()
        // then does the writing. After a refusal the method stops before anything is saved, and
        // the typed values stay in the fields to be corrected.
        const Outcome added = SaleRegister::addTax(m_fiscal, dialog->value(kTaxName).toString(),
                                                   dialog->value(kRate));
        if (!added.isDone()) {
            dialog->setError(added.message);
            report(added);
            return;
        }
        dialog->setError(QString());
        saveFiscal();
        // The remembered name is dropped along with the fields, or the tax just added would be
        // proposed again at the next opening.
        m_taxName.clear();
        dialog->setValue(kTaxName, QString());
        dialog->setValue(kRate, 0);
        showTaxes(list);
    });
    connect(dialog, &FormDialog::submitted, &m_dialogLinks, [this, dialog, kIdentifier] {
        // The identifier is taken from the field again, so submitting does not depend on
        // editingFinished having come first.
        m_fiscal.identifiantFiscal = dialog->value(kIdentifier).toString();
        const Outcome outcome = SaleRegister::saveFiscalSettings(*context().store, m_fiscal);
        report(outcome);
        // If the write does not succeed, the dialog stays open with what was typed.
        if (outcome.isDone())
            dialog->close();
    });
    dialog->open();
    m_fiscalDialog = dialog;
}

// Builds both kinds of sale in one dialog. The customer comes first, then either a list of animals
// or an article with its quantity, then the price, the mode, the taxes and the totals. What
// differs between the kinds is decided by `animals` while building, and later by whether there is
// an animal list.
void SalesScreen::openSale(SaleKind kind)
{
    if (m_sale)
        m_sale->close();
    const bool animals = kind == SaleKind::Animals;
    ShellState &shell = *context().shell;

    // These are suggestions: the sale takes the text of the field and holds no customer id, so a
    // name without a record can be typed.
    QStringList names;
    names.reserve(shell.list(Keys::clients).size());
    for (const Record &customer : shell.list(Keys::clients))
        names.append(valueText(customer, u"nom"));
    auto *dialog = new FormDialog(this, {FieldSpec::suggest(kClient, u"Client"_s, names)
                                             .withHint(u"Nom du client ou choisir une fiche"_s)
                                             .asRequiredByRules()
                                             .asFullWidth()});
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(animals ? u"animalSaleDialog"_s : u"productSaleDialog"_s);
    dialog->setHeading(u"VENTES & ACHATS"_s);
    dialog->setTitle(animals ? u"Vente d’animaux"_s : u"Vente de produit"_s);
    dialog->setPanelWidth(OverlayDialog::WideWidth);

    // Stays null for a product sale, which is how the form reader and updateSaleTotals() tell the
    // two kinds apart.
    CheckList *list = nullptr;
    bool canSell = true;
    if (animals) {
        // Tens of thousands of animals may take a moment: the pointer says so.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // Restores the pointer on any way out of the animal branch; each override must be matched
        // by one restore, as Qt stacks them.
        const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        // The animals as stored now; those present are offered, their lines
        // and their withdrawal worked out as they are shown.
        const RecordList stored = readCollection(*context().store, Keys::animaux);
        // Held by a shared pointer because the list calls the row closures after this method has
        // returned, and they read the animals by position.
        auto present = std::make_shared<RecordList>();
        for (const Record &animal : stored) {
            if (animal.textEquals(u"statut", statusPresent))
                present->append(animal);
        }
        const std::shared_ptr<SaleLookups> lookups = m_lookups;
        // The day is fixed at opening, so the rows are all judged against the same date however
        // long the dialog stays open.
        const QString today = context().clock->today();
        // Gives the end of the animal's withdrawal, or an empty text when there is none. The rows
        // below use it twice: a date is added to the label, and the same date makes the row
        // impossible to tick.
        const auto until = [present, lookups, today](qsizetype i) {
            return lookups->withdrawals().endFor(present->at(i), today);
        };
        const CheckRows rows{
            present->size(),
            [present, until](qsizetype i) {
                QString label = saleAnimalLabel(present->at(i));
                if (const QString end = until(i); !end.isEmpty())
                    label += u" — délai d’attente jusqu’au "_s + formatDate(end);
                return label;
            },
            [present](qsizetype i) { return present->at(i).text(u"id"); },
            [until](qsizetype i) { return until(i).isEmpty(); },
        };
        auto *block = new QWidget;
        auto *blockLayout = new QVBoxLayout(block);
        blockLayout->setContentsMargins(0, 0, 0, 0);
        QLabel *count = Theme::label(u"Animaux vendus (0 sélectionné(s))"_s, Theme::Text::Strong);
        count->setObjectName(u"animalCount"_s);
        blockLayout->addWidget(count);
        list = new CheckList;
        list->setObjectName(u"animalList"_s);
        list->setAccessibleName(u"Animaux vendus"_s);
        list->setEntries(rows);
        blockLayout->addWidget(list);
        QLabel *none = Theme::label(u"Aucun animal présent."_s, Theme::Text::Muted);
        none->setObjectName(u"noAnimal"_s);
        blockLayout->addWidget(none);
        // Exactly one of the two is visible: the list, or the line saying that no animal is
        // present.
        list->setVisible(!present->isEmpty());
        none->setVisible(present->isEmpty());
        dialog->addBlock(block);
        // The count, the submit button and the totals follow each tick. Unticking the last animal
        // disables the sale again.
        connect(list, &CheckList::checkedChanged, dialog, [this, dialog, count](int n) {
            count->setText(u"Animaux vendus ("_s + QString::number(n) + u" sélectionné(s))"_s);
            dialog->setSubmitEnabled(n > 0);
            updateSaleTotals();
        });
        // Nothing is ticked yet, so the sale starts disabled until the handler above sees a count
        // over 0.
        canSell = false;
    } else {
        // The leading entry has an empty id and stands for no choice; it stays selected when no
        // article can be sold.
        QList<FieldChoice> articles{{u"Choisir un article"_s, QString()}};
        QString first;
        QString firstProduction;
        for (const Record &article : shell.list(Keys::stocks)) {
            const std::optional<Decimal> held = Decimal::fromRecord(article, u"quantite");
            // An article whose quantity is unreadable, negative or zero is not offered.
            if (!held || held->isNegative() || held->isZero())
                continue;
            const QString id = article.text(u"id");
            articles.append({saleArticleLabel(article), id});
            if (first.isEmpty())
                first = id;
            if (firstProduction.isEmpty() && article.textEquals(u"categorie", u"Production"))
                firstProduction = id;
        }
        dialog->addFields({FieldSpec::choice(kStock, u"Article du stock"_s, articles).asRequired(),
                           FieldSpec::decimal(kQuantity, u"Quantité"_s).withMinimum(0.01).asRequired()});
        // An article of the category "Production" is preferred as the starting choice: with feed
        // first and milk of that category second, milk is selected; without such an article, feed
        // is. If both ids are empty there is nothing to sell and submitting is disabled.
        dialog->setValue(kStock, firstProduction.isEmpty() ? first : firstProduction);
        dialog->setValue(kQuantity, 1);
        canSell = !first.isEmpty();
    }
    dialog->addFields(
        {FieldSpec::decimal(kPrice, animals ? u"Prix par tête (FCFA)"_s : u"Prix unitaire (FCFA)"_s)
             .withMinimum(0)
             .withStep(1)
             .asRequired(),
         FieldSpec::choice(kMode, u"Mode de paiement prévu (aucun encaissement automatique)"_s,
                           SaleRegister::saleModes()),
         FieldSpec::text(kHt, u"Total HT"_s).asFullWidth()});
    // The animal list is a block rather than a field, so the Tab key is told to go from the
    // customer to the list and then to the price.
    if (list) {
        QWidget::setTabOrder(dialog->fieldWidget(kClient), list);
        QWidget::setTabOrder(list, dialog->fieldWidget(kPrice));
    }
    auto *taxesBlock = new QWidget;
    auto *taxesLayout = new QVBoxLayout(taxesBlock);
    taxesLayout->setContentsMargins(0, 0, 0, 0);
    taxesLayout->addWidget(Theme::label(u"Taxes applicables (sélection manuelle)"_s, Theme::Text::Strong));
    taxesLayout->addWidget(
        wrappedLabel(m_fiscal.taxes.isEmpty()
                         ? u"Aucune taxe configurée. Utilisez « Fiscalité » dans Ventes & achats."_s
                         : u"Aucune taxe n’est appliquée par défaut. Les taux sont saisis par l’administrateur, "
                           u"sans validation fiscale automatique."_s,
                     Theme::Text::Muted));
    dialog->addBlock(taxesBlock);
    QList<FieldSpec> taxes;
    // A check box per configured tax, none ticked here, so a tax applies when the user chooses it.
    for (const FiscalTax &tax : std::as_const(m_fiscal.taxes))
        taxes.append(FieldSpec::check(kTaxPrefix + tax.id, taxLabel(tax.nom, tax.taux.toFrench(2))));
    // Added after the taxes so that the dialog reads in the order of the calculation: amount
    // before tax, taxes, total.
    taxes.append(FieldSpec::text(kTtc, u"Total TTC calculé"_s).asFullWidth());
    dialog->addFields(taxes);
    dialog->setFieldReadOnly(kHt, true);
    dialog->setFieldReadOnly(kTtc, true);
    dialog->setValues(Record{{kClient, m_lastClient}, {kPrice, 0}, {kMode, m_lastSaleMode}});

    dialog->setWarning(
        (animals ? u"La validation sort immédiatement les animaux du cheptel (statut « Vendu »)."_s
                 : u"La validation déduit immédiatement la quantité vendue de Stocks."_s)
        + u" Cette vente ne crée pas automatiquement une recette dans Finances. Encaissez ensuite uniquement "
          u"les montants réellement reçus."_s);
    dialog->setSubmitText(animals ? u"Valider la vente et sortir du cheptel"_s
                                  : u"Valider la vente et sortir du stock"_s);
    dialog->setSubmitEnabled(canSell);

    // Both members must be set before the totals are worked out. Storing `list` even when it is
    // null matters: a product sale would otherwise keep counting the animals of an earlier dialog.
    m_sale = dialog;
    m_animalList = list;
    connect(dialog, &FormDialog::fieldChanged, &m_dialogLinks, [this] { updateSaleTotals(); });
    // Called once by hand because the starting values were set before the signal was connected.
    updateSaleTotals();

    // The form as the rules read it.
    const auto form = [dialog, list] {
        SaleForm typed;
        typed.client = dialog->value(kClient).toString();
        typed.prix = dialog->value(kPrice);
        typed.paiement = dialog->value(kMode).toString();
        // Goes through the dialog's own fields, not the current settings, so it collects the taxes
        // that were on display: "taxe:t1" ticked gives the id "t1".
        for (const FieldSpec &field : dialog->fields()) {
            if (field.key.startsWith(kTaxPrefix) && dialog->value(field.key).toBool())
                typed.taxes.append(field.key.mid(kTaxPrefix.size()));
        }
        if (list)
            typed.animalIds = list->checkedValues();
        typed.stockId = dialog->value(kStock).toString();
        typed.quantite = dialog->value(kQuantity);
        return typed;
    };
    auto sold = std::make_shared<bool>(false);
    // The values passed in are ignored in favour of form(), because the ticked animals come from
    // the list and are not among the dialog's fields.
    const auto save = [this, animals, form, sold](const Record &) {
        // The withdrawal index is the one that greyed out the rows, so the rule and the list judge
        // the animals from the same data.
        const Outcome outcome = animals ? SaleRegister::sellAnimals(*context().shell, m_lookups->withdrawals(),
                                                                    m_fiscal, form())
                                        : SaleRegister::sellProduct(*context().shell, m_fiscal, form());
        *sold = outcome.isDone();
        return outcome;
    };
    // The customer's name (until a sale is made) and the mode stay for the next sale.
    connect(dialog, &OverlayDialog::closed, &m_dialogLinks, [this, dialog, sold] {
        m_lastClient = *sold ? QString() : dialog->value(kClient).toString();
        m_lastSaleMode = dialog->value(kMode).toString();
    });
    FormFlow::run(dialog, save, reporter());
}

// Works out the two totals shown in the open sale dialog. Three animals at 50 000 with a tax of 10
// % ticked give 150 000 before tax and 165 000 with it. The rules receive the form, not these
// figures.
void SalesScreen::updateSaleTotals()
{
    FormDialog *dialog = m_sale;
    if (!dialog)
        return;
    const Decimal count = m_animalList ? *Decimal::fromInteger(m_animalList->checkedCount())
                                       : fieldNumber(dialog->value(kQuantity));
    const Decimal price = fieldNumber(dialog->value(kPrice));
    QStringList ticked;
    for (const FiscalTax &tax : std::as_const(m_fiscal.taxes)) {
        if (dialog->value(kTaxPrefix + tax.id).toBool())
            ticked.append(tax.id);
    }
    // The product is empty when it cannot be held exactly. The breakdown is then computed on 0
    // just to have a value, and `valid` makes both fields show "—" instead of that 0.
    const std::optional<Decimal> amount = count.times(price);
    const FiscalBreakdown breakdown = fiscalBreakdown(amount.value_or(Decimal()), m_fiscal, ticked);
    const bool valid = amount && breakdown.valid;
    dialog->setValue(kHt, valid ? breakdown.ht.toFrench(0) + u" FCFA"_s : u"—"_s);
    dialog->setValue(kTtc, valid ? breakdown.ttc.toFrench(0) + u" FCFA"_s : u"—"_s);
}

// Opens the dialog for a payment on one sale. The pointer to the sale is used during this method
// alone; the save closure keeps the id instead, since the list behind the pointer may be replaced
// while the dialog is open.
void SalesScreen::openPayment(const QString &saleId)
{
    const Record *sale = m_lookups->sale(saleId);
    if (!sale) {
        report(Outcome::refusal(u"Vente introuvable"_s));
        return;
    }
    if (m_payment)
        m_payment->close();
    const qint64 total = SaleRegister::saleTotal(*sale);
    const qint64 paid = m_lookups->paid(saleId);
    // The remainder is both the proposed amount and the highest one accepted by the field: a total
    // of 100 000 with 40 000 paid proposes 60 000. It is held at 0 when more than the total was
    // received.
    const qint64 remaining = std::max<qint64>(0, total - paid);
    const QString kAmount = u"montant"_s;
    const QString kDate = u"date"_s;
    const QString kPaymentMode = u"mode"_s;
    auto *dialog = new FormDialog(
        this, {FieldSpec::integer(kAmount, u"Montant réellement reçu (FCFA)"_s)
                   .withMinimum(1)
                   .withMaximum(double(remaining))
                   .asRequired(),
               FieldSpec::date(kDate, u"Date du paiement"_s).asRequired(),
               FieldSpec::choice(kPaymentMode, u"Mode de paiement"_s, SaleRegister::paymentModes())});
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(u"paymentDialog"_s);
    dialog->setHeading(u"ENCAISSEMENT"_s);
    dialog->setTitle(u"Confirmer un versement"_s);
    dialog->setSubmitText(u"Confirmer l’encaissement réel"_s);
    QLabel *saleLine = wrappedLabel(text(*sale, "code") + u" · "_s + text(*sale, "client"), Theme::Text::Strong);
    saleLine->setObjectName(u"paymentSale"_s);
    QLabel *amounts = Theme::label(QString(), Theme::Text::Body);
    amounts->setObjectName(u"paymentAmounts"_s);
    setRichText(amounts, {{u"Total facture : "_s}, {francs(total), true}, {u" · Déjà encaissé : "_s},
                          {francs(paid), true}, {u" · Reste : "_s}, {francs(remaining), true}});
    // Both are inserted at position 0, so the one inserted last ends on top: the sale's code and
    // customer, then the amounts.
    dialog->bodyLayout()->insertWidget(0, amounts);
    dialog->bodyLayout()->insertWidget(0, saleLine);
    // The proposed date is today's date in UTC, whereas the animal sale judges withdrawals by the
    // clock's today().
    dialog->setValues(Record{{kAmount, double(remaining)},
                             {kDate, context().clock->todayUtc()},
                             {kPaymentMode, m_lastPaymentMode}});
    dialog->setWarning(u"Confirmer uniquement une somme réellement reçue. Cette action crée une recette protégée "
                       u"dans Finances et un reçu numéroté, sans mouvement de stock. Aucun paiement fictif pour "
                       u"les essais."_s);
    connect(dialog, &OverlayDialog::closed, &m_dialogLinks, [this, dialog, kPaymentMode] {
        m_lastPaymentMode = dialog->value(kPaymentMode).toString();
    });
    // The amount is passed on as the JSON value typed and left for the rule to check, while the
    // date and the mode are passed as text. The closure holds the shell, not the screen.
    const auto save = [shell = context().shell, saleId, kAmount, kDate, kPaymentMode](const Record &typed) {
        return SaleRegister::confirmPayment(
            *shell, saleId, {typed.value(kAmount), valueText(typed, kDate), valueText(typed, kPaymentMode)});
    };
    // A payment that could not be completed waits for the next start: the
    // dialog closes so that it is not confirmed again.
    FormFlow::run(dialog, save, reporter(), FormFlow::OnWriteFailure::Close);
    m_payment = dialog;
}

// The sale is looked up again by id because the row may be out of date when the click arrives. The
// outcome is reported when the host answers, not when the document is asked for.
void SalesScreen::printSaleInvoice(const QString &saleId)
{
    const Record *sale = m_lookups->sale(saleId);
    if (!sale) {
        report(Outcome::refusal(u"Vente introuvable"_s));
        return;
    }
    const QString html = printInvoice(*sale, saleAnimalsText(*sale, *m_lookups), context().shell->profile().nom);
    openDocument(html, sale->text(u"code"), invoiceKind(), [this](const HostDone &answer) {
        report(answer.ok() ? Outcome::success(invoiceOpenedMessage())
                           : Outcome::writeFailure(invoiceFailureMessage(answer.error)));
    });
}

void SalesScreen::printPaymentReceipt(const QString &paymentId)
{
    const RecordList &payments = m_lookups->payments();
    // An id that is no longer in the list ends here without a message, unlike a payment whose sale
    // is missing, which is reported below.
    const qsizetype at = indexOfId(payments, paymentId);
    if (at < 0)
        return;
    const Record *payment = &payments.at(at);
    const Record *sale = m_lookups->sale(payment->text(u"venteId"));
    if (!sale) {
        report(Outcome::refusal(receiptSaleMissingMessage()));
        return;
    }
    const QString html = printReceipt(*payment, *sale, payments, context().shell->profile().nom);
    // A receipt opened says nothing more.
    openDocument(html, payment->text(u"code"), receiptKind(), [this](const HostDone &answer) {
        if (!answer.ok())
            report(Outcome::writeFailure(receiptFailureMessage(answer.error)));
    });
}

// Hands a document to the host and passes its answer to `done`. Without a host, `done` is called
// at once with a failure, before this method returns; callers must therefore be ready for an
// answer either immediately or later.
void SalesScreen::openDocument(const QString &html, const QString &reference, const QString &kind,
                               std::function<void(const HostDone &)> done)
{
    HostCalls *host = context().hostCalls;
    if (!host) {
        done(HostDone::failure(u"hôte indisponible"_s));
        return;
    }
    // The host waits for the browser: the screen goes on meanwhile and its
    // pointer says a document is on its way.
    if (m_documentsOpening++ == 0)
        setCursor(Qt::BusyCursor);
    host->openCommercialDocument(html, reference, kind, this, [this, done = std::move(done)](const HostDone &answer) {
        // The count is lowered before `done` runs, so the pointer is already right if the callback
        // opens another document.
        if (--m_documentsOpening == 0)
            unsetCursor();
        done(answer);
    });
}

// Lets the screen be created without knowing its class; as with any QWidget, a parent that is
// given owns and deletes it.
QWidget *createSalesScreen(const ScreenContext &context, QWidget *parent)
{
    return new SalesScreen(context, parent);
}

} // namespace veldra
