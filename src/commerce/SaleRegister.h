#pragma once

#include "core/Decimal.h"
#include "core/Outcome.h"
#include "core/Record.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace veldra {

class RecordStore;
class ShellState;
class WithdrawalIndex;

// One tax of the fiscal settings: `taux` is a percentage from 0 to 100.
struct FiscalTax
{
    QString id;
    QString nom;
    Decimal taux;
};

// The fiscal settings (key "fiscalite", one object): the country, the
// structure's tax identifier and the taxes the user created. Read
// tolerantly: anything absent or of the wrong type gives its default.
struct FiscalSettings
{
    QString pays = defaultCountry();
    QString identifiantFiscal;
    QList<FiscalTax> taxes;
    // Set when the store could not read the value: the settings shown are
    // the defaults and nothing may be written over the stored ones.
    QString readError;

    static QString defaultCountry() { return QStringLiteral("Niger"); }
    // "Niger", "Burkina Faso", … in menu order.
    static const QStringList &countries();
    static FiscalSettings read(const RecordStore &store);
    // The stored object: `pays`, `identifiantFiscal`, `taxes` [{id, nom, taux}].
    Record toRecord() const;
    // The tax with that id, or none.
    const FiscalTax *tax(const QString &id) const;
};

// The fiscal breakdown of an amount for the taxes ticked: the amount and
// each tax rounded to the whole franc, halves upwards, on exact decimals.
struct FiscalBreakdown
{
    struct Line
    {
        QString nom;
        Decimal taux;
        Decimal montant;
    };
    QString pays;
    QString identifiantFiscal;
    Decimal ht;
    QList<Line> taxes;
    Decimal ttc;
    // False when a figure left the exact range of the decimals or of the
    // whole numbers a JSON number holds exactly, or `ttc` is below 0.
    bool valid = true;

    // The object stored in a sale's `fiscal`.
    Record toRecord() const;
};
FiscalBreakdown fiscalBreakdown(const Decimal &amount, const FiscalSettings &settings,
                                const QStringList &tickedTaxIds);

// A sale as typed in the sale form.
struct SaleForm
{
    QString client;
    QJsonValue prix; // the number typed (null when left empty)
    QString paiement = QStringLiteral("Espèces");
    QStringList taxes; // ids of the ticked taxes
    QStringList animalIds; // animal sale: the animals ticked
    QString stockId; // product sale: the article chosen
    QJsonValue quantite; // product sale: the quantity typed
};

// A payment as typed in the payment dialog.
struct PaymentForm
{
    QJsonValue montant;
    QString date; // YYYY-MM-DD
    QString mode = QStringLiteral("Espèces");
};

// Rules of the trade screen on the shell's lists: customers (collection
// "clients"), the fiscal settings, sales of products and of animals
// (collection "ventes") and the payments received (collection
// "encaissements") with their receipt entries in the finances. A sale
// writes its collections in one group (all or none) and the shell's lists
// take what was written; a payment goes through the payment journal,
// completed before the finances or payments are next read. Amounts and
// quantities are exact decimals; stored amounts are whole FCFA.
class SaleRegister
{
public:
    static QString customerPrefix() { return QStringLiteral("CLI"); }
    static QString salePrefix() { return QStringLiteral("VTE"); }
    static QString paymentPrefix() { return QStringLiteral("REC"); }
    // Planned modes of a sale, and modes of a payment received.
    static const QStringList &saleModes();
    static const QStringList &paymentModes();
    // Longest texts of a customer's fields.
    static constexpr int NameLength = 160;
    static constexpr int PhoneLength = 60;
    static constexpr int AddressLength = 200;
    static constexpr int NotesLength = 500;

    // The customer form saved (`nom`, `telephone`, `adresse`, `observations`).
    static Outcome createCustomer(ShellState &shell, const Record &form);
    // The whole settings object written.
    static Outcome saveFiscalSettings(RecordStore &store, const FiscalSettings &settings);
    // A tax added to the settings (not written): refused when the trimmed
    // name is empty or the rate is not a number from 0 to 100.
    static Outcome addTax(FiscalSettings &settings, const QString &name, const QJsonValue &rate);

    // Animals sold: read again from the store, checked present and out of
    // withdrawal (today, from the index the screen made), then the sale and
    // the animals marked "Vendu" written together.
    static Outcome sellAnimals(ShellState &shell, const WithdrawalIndex &withdrawals,
                               const FiscalSettings &settings, const SaleForm &form);
    // A quantity of an article sold: the article read again from the store
    // just before writing, then the article, its exit movement and the sale
    // written together.
    static Outcome sellProduct(ShellState &shell, const FiscalSettings &settings, const SaleForm &form);
    // A payment received for a sale: the payment and its protected receipt
    // entry, written through the payment journal.
    static Outcome confirmPayment(ShellState &shell, const QString &saleId, const PaymentForm &form);

    // Completes a payment left half-written by the journal. Done ("" message)
    // when there is none; refused, with the journal kept and nothing changed,
    // when it cannot be completed safely.
    static Outcome replayPaymentJournal(RecordStore &store);
    // Runs the replay before the shell reads the finances or the payments; a
    // refused replay makes the payments list unreadable (its message).
    static void installJournalReplay(ShellState &shell);

    // Sum of the `montant` of the valid payments of the sale.
    static qint64 paidAmount(const Record &sale, const RecordList &payments);
    // `total` of a sale as a whole number of FCFA (0 when unreadable).
    static qint64 saleTotal(const Record &sale);
    // "À confirmer", "Partiellement payée" or "Soldée" (paid ≥ total, also
    // for a sale whose total is 0).
    static QString saleStatus(qint64 total, qint64 paid);
    // "Produit" or "Animal" ("Produit" when absent).
    static QString saleNature(const Record &sale);

    // The text the customer search looks in: code, name, telephone and
    // address joined by spaces, in lower case.
    static QString customerHaystack(const Record &customer);
};

} // namespace veldra
