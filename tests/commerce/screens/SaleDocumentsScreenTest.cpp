/*
 * Prints invoices and payment receipts from the sales screen through a host service that runs over
 * a fake platform, and reads back the HTML pages it writes. A click on a row's button starts a
 * host call on a worker; the page lands in a temporary folder, a browser launch is recorded, and
 * the answer returns to the screen through the event loop. The tests must therefore wait for the
 * host before they look at notices, files or launches. The failure path uses the same route with a
 * browser that cannot start.
 */
#include "commerce/SaleDocuments.h"
#include "commerce/SalesScreen.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"
#include "core/ShellState.h"
#include "host/FakePlatform.h"
#include "host/HostCalls.h"
#include "host/HostService.h"
#include "ui/ActionButtonState.h"
#include "ui/HistorySection.h"
#include "ui/RecordTable.h"
#include "ui/RecordTableModel.h"
#include "ui/RegisterPage.h"
#include "ui/Theme.h"
#include "ScreenTesting.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace veldra;
using namespace veldra::testing;
using namespace Qt::StringLiterals;

namespace {

// A sale of one animal to a customer whose name holds markup, paid in
// part; a second payment whose sale is no longer there.
const char *const kData[][2] = {
    {"veldra-elevage-structure", R"~({"nom":"Coopérative de Tahoua","type":"Coopérative"})~"},
    {"veldra-elevage-animaux-v1",
     R"~([{"id":"a1","identifiant":"NE-001","espece":"Bovin","sexe":"Femelle","race":"Azawak","statut":"Vendu"}])~"},
    {"veldra-elevage-ventes-v1",
     R"~([{"id":"v1","code":"VTE-0001","date":"2026-03-14","client":"<b>Awa</b> & \"Fils\" l'Ami 🐄",)~"
     R"~("nature":"Animal","stockId":"","stockCode":"","produit":"Bovin sur pied","quantite":1,"unite":"tête(s)",)~"
     R"~("animalIds":["a1"],"prixUnitaire":150000,"total":178500,"paiement":"Espèces",)~"
     R"~("createdAt":"2026-03-14T09:15:30.000Z","fiscal":{"pays":"Niger","identifiantFiscal":"",)~"
     R"~("ht":150000,"taxes":[{"nom":"TVA","taux":19,"montant":28500}],"ttc":178500}}])~"},
    {"veldra-elevage-encaissements-v1",
     R"~([{"id":"p2","code":"REC-0002","venteId":"gone","venteCode":"VTE-0099","montant":5000,"mode":"Espèces",)~"
     R"~("date":"2026-03-14","createdAt":"2026-03-14T10:00:00.000Z","financeId":"f2","financeCode":"FIN-0002"},)~"
     R"~({"id":"p1","code":"REC-0001","venteId":"v1","venteCode":"VTE-0001","montant":100000,"mode":"Virement",)~"
     R"~("date":"2026-03-14","createdAt":"2026-03-14T09:30:00.000Z","financeId":"f1","financeCode":"FIN-0001"}])~"},
};

// Each test gets its own temporary folder, platform and store, so the counts of documents and
// launches start from zero.
class SaleDocumentsScreenTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Theme::apply(*qApp); }

    void SetUp() override
    {
        // A fatal failure in SetUp() makes GoogleTest skip the test's body, so nothing runs
        // without a folder to write to.
        ASSERT_TRUE(m_temp.isValid());
        // Sends the host's pages to a folder that QTemporaryDir deletes with the fixture, and
        // where documents() looks for them.
        m_platform.setTempFolder(m_temp.path());
        for (const auto &entry : kData)
            m_store.set(QString::fromUtf8(entry[0]), QString::fromUtf8(entry[1]));
        m_shell.start();
        ScreenContext context;
        context.store = &m_store;
        context.clock = &m_clock;
        context.shell = &m_shell;
        context.host = &m_host;
        context.hostCalls = &m_calls;
        context.showNotice = [this](const QString &text) { m_notices.append(text); };
        showScreen(m_screen, context);
        settle();
    }

    // Presses a row's button and waits for the host's answer to be shown.
    void press(RecordTable *table, const QString &id, const QString &action)
    {
        // Each document gets a name of its own, as the clock moves on.
        m_platform.setSystemTime(m_platform.systemTime() + std::chrono::seconds(1));
        // The rectangle is empty when there is no such button to press. ASSERT_ leaves this helper
        // but not the test that called it, which goes on to its own checks.
        const QRect button = table->actionButtonRect(id, action);
        ASSERT_FALSE(button.isEmpty()) << action.toStdString();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, button.center());
        waitForTheHost();
    }
    // Waits in two stages. waitForDone() covers the worker's part; the answer then still has to
    // reach the screen through the event loop, so events are run until the busy pointer is gone.
    // The limit of 5 seconds keeps a lost answer from hanging the run: the helper then just
    // returns, and the caller's checks fail.
    void waitForTheHost()
    {
        m_calls.waitForDone();
        QDeadlineTimer deadline(5000);
        while (m_screen->cursor().shape() == Qt::BusyCursor && !deadline.hasExpired())
            settle();
    }
    // The pages the host wrote, by name.
    QStringList documents() const
    {
        // Sorted by name, so a page starting with "Facture" comes before one starting with "Reçu":
        // first() is the invoice and last() the receipt once both exist. A folder not created yet
        // gives an empty list.
        return QDir(m_temp.filePath(u"veldra-elevage-documents-commerciaux"_s))
            .entryList(QDir::Files, QDir::Name);
    }
    QString document(const QString &name) const
    {
        QFile file(m_temp.filePath(u"veldra-elevage-documents-commerciaux/"_s + name));
        // A page that cannot be opened reads as an empty string, which fails the content checks.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    RecordTable *sales() const { return m_screen->page()->table(); }
    RecordTable *payments() const { return m_screen->paymentsSection()->table(); }

    // Declared first so that the folder is deleted last, after the host and the screen are gone.
    QTemporaryDir m_temp;
    FakePlatform m_platform;
    HostService m_host{m_platform};
    // The platform, the host and its calls each receive the one declared above, so their order
    // must be kept.
    HostCalls m_calls{m_host};
    MemoryStore m_store;
    // The screen's clock stands still at 11:00. The time that press() moves forward is the
    // platform's, a separate one.
    FixedClock m_clock{QDateTime(QDate(2026, 3, 14), QTime(11, 0), Qt::UTC)};
    ShellState m_shell{m_store, m_clock};
    QStringList m_notices;
    // Destroyed before the host, the shell and the store, to which its context points.
    std::unique_ptr<SalesScreen> m_screen;
};

} // namespace

// Prints the invoice of sale v1, then the receipt of its payment p1. The sales and payments are
// compared as raw text from before the first click to after the last.
TEST_F(SaleDocumentsScreenTest, PrintsTheInvoiceAndTheReceiptThroughTheHost)
{
    // The optionals are dereferenced without a check because the fixture has seeded both
    // collections.
    const QString written = *m_store.get(Keys::ventes) + *m_store.get(Keys::encaissements);

    press(sales(), u"v1"_s, u"invoice"_s);
    // ASSERT_ and not EXPECT_, since last() below needs a list that isn't empty.
    ASSERT_EQ(m_notices.size(), 1);
    EXPECT_EQ(m_notices.last(),
              u"Document ouvert pour impression. Sur Mac : Cmd + P, puis PDF > Enregistrer au format PDF. Sur "
              u"Windows : Ctrl + P, puis Enregistrer en PDF. Aucune vente, aucun animal ni aucun stock n’a été "
              u"modifié."_s);
    ASSERT_EQ(documents().size(), 1);
    EXPECT_TRUE(documents().first().startsWith(u"Facture-VTE-0001-4242-"_s)) << documents().first().toStdString();
    const QString invoice = document(documents().first());
    EXPECT_TRUE(invoice.startsWith(u"<!doctype html>"_s));
    EXPECT_TRUE(invoice.contains(u"<div class=\"brand\">Coopérative de Tahoua</div>"_s));
    // The customer's name holds all five characters that matter in HTML: < > & and both kinds of
    // quote. They must come out as entities, so that the name is shown as text and not read as
    // markup, while the emoji passes through unchanged.
    EXPECT_TRUE(invoice.contains(u"&lt;b&gt;Awa&lt;/b&gt; &amp; &quot;Fils&quot; l&#039;Ami 🐄"_s));
    // The sale stores just the id a1. Number, breed and sex are looked up in the animal's record,
    // and the sex is put in lower case.
    EXPECT_TRUE(invoice.contains(u"<div class=\"note\">NE-001 (Azawak, femelle)</div>"_s));
    // The browser was waited for on a worker, not on the interface's thread.
    ASSERT_EQ(m_platform.launches().size(), 1);
    EXPECT_TRUE(m_platform.launches().first().waited);
    EXPECT_NE(m_platform.launches().first().thread, QThread::currentThreadId());

    // The receipt opens without a message, with the balance after it.
    press(payments(), u"p1"_s, u"receipt"_s);
    // Still the one notice from the invoice.
    EXPECT_EQ(m_notices.size(), 1);
    ASSERT_EQ(documents().size(), 2);
    EXPECT_TRUE(documents().last().startsWith(u"Reçu-REC-0001-4242-"_s)) << documents().last().toStdString();
    // The sale's total with tax is 178 500 and this payment is 100 000, which leaves 78 500.
    EXPECT_TRUE(document(documents().last())
                    .contains(u"<tr><th>Solde après ce versement</th><td>78\u202f500 FCFA</td></tr>"_s));

    // The pages, to open in a browser, beside the screenshots.
    if (const QString dir = qEnvironmentVariable("VELDRA_SCREENSHOT_DIR"); !dir.isEmpty()) {
        QDir().mkpath(dir);
        const QString folder = m_temp.filePath(u"veldra-elevage-documents-commerciaux/"_s);
        for (const auto &[from, to] : {std::pair{documents().first(), u"ventes-facture.html"_s},
                                       std::pair{documents().last(), u"ventes-recu.html"_s}}) {
            // QFile::copy() does not overwrite an existing file, so the page of an earlier run has
            // to be removed first.
            QFile::remove(QDir(dir).filePath(to));
            QFile::copy(folder + from, QDir(dir).filePath(to));
        }
    }
    screenshots(m_screen.get(), u"ventes"_s, u"documents"_s);

    // Printing changes no record.
    EXPECT_EQ(*m_store.get(Keys::ventes) + *m_store.get(Keys::encaissements), written);
}

// The start error stays set on the platform until it is cleared near the end, so both documents
// fail for the same reason before the last invoice succeeds.
TEST_F(SaleDocumentsScreenTest, ShowsWhyADocumentDidNotOpen)
{
    // The browser cannot be started: the host's text follows the screen's.
    m_platform.setStartError(u"programme introuvable"_s);
    press(sales(), u"v1"_s, u"invoice"_s);
    EXPECT_EQ(m_notices.value(m_notices.size() - 1),
              u"Impossible d’ouvrir le document imprimable : Navigateur indisponible : programme introuvable"_s);
    // The receipt's text is written with a straight apostrophe and the invoice's with a
    // typographic one; the comparison is exact, so each must be kept as it is.
    press(payments(), u"p1"_s, u"receipt"_s);
    EXPECT_EQ(m_notices.value(m_notices.size() - 1),
              u"Impossible d'ouvrir le reçu : Navigateur indisponible : programme introuvable"_s);

    // A receipt whose sale is gone says so on its button, which prints nothing.
    QAbstractItemModel *model = payments()->model();
    // The buttons' states are kept in the last column under ActionsRole. value(0) is the row's
    // first button, or a default state if the row has none.
    const auto button = [model](int row) {
        const ActionButtonStates states
            = model->index(row, model->columnCount() - 1).data(RecordTableModel::ActionsRole).value<ActionButtonStates>();
        return states.value(0);
    };
    // Fixes which row is which before button(0) and button(1) are read: p2, whose sale VTE-0099 is
    // not in the store, comes first and p1 second.
    ASSERT_EQ(model->index(0, 0).data(RecordTableModel::RecordIdRole).toString(), u"p2"_s);
    EXPECT_EQ(button(0).label, u"Vente liée introuvable"_s);
    EXPECT_FALSE(button(0).enabled);
    EXPECT_EQ(button(1).label, u"Imprimer reçu"_s);
    EXPECT_TRUE(button(1).enabled);
    // Counted at this point and compared later, so the check doesn't depend on whether the failed
    // attempts above left pages behind.
    const qsizetype before = documents().size();
    const qsizetype launches = m_platform.launches().size();
    // Called directly because the button is disabled: the method itself must refuse too, with a
    // notice and without reaching the host.
    m_screen->printPaymentReceipt(u"p2"_s);
    waitForTheHost();
    EXPECT_EQ(m_notices.value(m_notices.size() - 1), u"Vente liée introuvable"_s);
    EXPECT_EQ(documents().size(), before);
    EXPECT_EQ(m_platform.launches().size(), launches);

    // While the host works, the pointer says so; the window goes on.
    m_platform.setStartError(QString());
    // Done by hand because press() is not used here: it would wait for the host, and the busy
    // pointer would be gone before it could be checked.
    m_platform.setSystemTime(m_platform.systemTime() + std::chrono::seconds(1));
    m_screen->printSaleInvoice(u"v1"_s);
    // Checked before any event is run, so the pointer must change within the call itself.
    EXPECT_EQ(m_screen->cursor().shape(), Qt::BusyCursor);
    waitForTheHost();
    EXPECT_NE(m_screen->cursor().shape(), Qt::BusyCursor);
    EXPECT_EQ(m_notices.value(m_notices.size() - 1), invoiceOpenedMessage());
}
