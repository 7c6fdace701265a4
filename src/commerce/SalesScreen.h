#pragma once

#include "commerce/SaleLookups.h"
#include "commerce/SaleRegister.h"
#include "host/HostResult.h"
#include "ui/CheckList.h"
#include "ui/FormDialog.h"
#include "ui/RegisterScreen.h"

#include <QPointer>

#include <memory>

class QLineEdit;
class QPushButton;

namespace veldra {

class HistorySection;
class PurchasePanel;

// The hosted screen "Ventes & achats" (module `ventes-achats`): the sales
// with what was paid on each, the customers register and its search, the
// receipts of the payments confirmed, and the dialogs of a customer, of the
// fiscal settings, of a sale of animals or of a product, and of a payment.
// It follows the shell's sales, payments, customers and animals; the amount
// paid per sale, the sales per customer and the withdrawal periods come from
// look-ups made once per opening (SaleLookups). Every change goes through
// SaleRegister and is reported by a shell notice.
class SalesScreen : public RegisterScreen
{
    Q_OBJECT
public:
    enum class SaleKind { Animals, Product };

    SalesScreen(const ScreenContext &context, QWidget *parent = nullptr);
    ~SalesScreen() override;

    // What is open or shown, for tests.
    FormDialog *saleDialog() const { return m_sale; }
    CheckList *animalList() const { return m_animalList; }
    FormDialog *customerDialog() const { return m_customer; }
    FormDialog *fiscalDialog() const { return m_fiscalDialog; }
    FormDialog *paymentDialog() const { return m_payment; }
    HistorySection *customersSection() const { return m_customers; }
    HistorySection *paymentsSection() const { return m_payments; }
    QLineEdit *customerSearch() const { return m_customerSearch; }
    const FiscalSettings &fiscalSettings() const { return m_fiscal; }
    PurchasePanel *purchasesSection() const { return m_purchases; }
    FormDialog *purchaseDialog() const { return m_purchase; }

public slots:
    void openSale(veldra::SalesScreen::SaleKind kind);
    void openPurchase();
    void openCustomerForm();
    void openFiscalSettings();
    void openPayment(const QString &saleId);
    // "Imprimer facture" and "Imprimer reçu": the page handed to the host,
    // the answer reported when it comes.
    void printSaleInvoice(const QString &saleId);
    void printPaymentReceipt(const QString &paymentId);

private:
    SalesScreen(const ScreenContext &context, std::shared_ptr<SaleLookups> lookups, QWidget *parent);
    void reload();
    void showPurchases();
    void showCustomers();
    void filterCustomers();
    void showPayments();
    void updateSaleTotals();
    void saveFiscal();
    void showTaxes(QWidget *list);
    // Hands a page to the host off this thread; `done` gets its answer.
    void openDocument(const QString &html, const QString &reference, const QString &kind,
                      std::function<void(const HostDone &)> done);

    // The receiver of what the dialogs report here: it goes with the
    // members, before the widgets are destroyed, so that a dialog closing
    // as the screen goes (its host destroyed) no longer reaches this screen.
    QObject m_dialogLinks;
    std::shared_ptr<SaleLookups> m_lookups;
    bool m_loaded = false;
    FiscalSettings m_fiscal;
    HistorySection *m_customers;
    HistorySection *m_payments;
    QLineEdit *m_customerSearch;
    QStringList m_customerTexts; // the searched text of each customer, in stored order
    // What the dialogs keep between openings.
    Record m_customerDraft;
    QString m_lastClient;
    QString m_lastSaleMode = QStringLiteral("Espèces");
    QString m_lastPaymentMode = QStringLiteral("Espèces");
    QString m_taxName = QStringLiteral("TVA");
    QPointer<FormDialog> m_sale;
    QPointer<CheckList> m_animalList;
    PurchasePanel *m_purchases = nullptr;
    QPointer<FormDialog> m_purchase;
    QPointer<FormDialog> m_customer;
    QPointer<FormDialog> m_fiscalDialog;
    QPointer<FormDialog> m_payment;
    int m_documentsOpening = 0; // documents handed to the host, not yet answered
};

// The factory the shell calls to show the module `ventes-achats`.
QWidget *createSalesScreen(const ScreenContext &context, QWidget *parent);

} // namespace veldra
