/*
 * Drives a real MainWindow against an in-memory store, a fixed clock and a fake platform, using
 * simulated clicks and key presses and reading the result from widgets and from the store. The
 * fixture's window is shown but not started, so its tests begin with start(), with or without the
 * splash, then find widgets by object name. Tests that need a filled store, extra preparations or
 * a slow store build their own window, because these must be in place before start() reads the
 * lists. The end of a start is observed through the started signal or through the splash going
 * away.
 */
#include "DemoData.h"

#include "app/MainWindow.h"
#include "app/MenuButton.h"
#include "app/PlaceholderPanel.h"
#include "app/Sidebar.h"
#include "app/SplashOverlay.h"
#include "app/TopBar.h"
#include "core/Clock.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"
#include "core/ShellState.h"
#include "core/SqliteStore.h"
#include "host/FakePlatform.h"
#include "host/HostService.h"
#include "register/AnimalsScreen.h"
#include "ui/FormDialog.h"
#include "ui/ShellNotice.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace veldra;

namespace {

// Delivers deferred deletions explicitly after the pending events, because processEvents() alone
// does not carry out deleteLater() when no event loop is running. Without the second call,
// findChild() could still return a dialog that is closed but not yet destroyed.
void flushDeletes()
{
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Members are built in declaration order and destroyed in reverse. The window is given the store,
// clock and host, so it must stay declared last: built once they exist and gone before they are.
// The same holds for the host, which is built on the platform.
class ShellWindow : public ::testing::Test
{
protected:
    ShellWindow()
        : m_clock(QDateTime(QDate(2026, 12, 15), QTime(10, 0), Qt::LocalTime))
        , m_host(m_platform)
        , m_window(m_store, m_clock, m_host, ModuleScreens::standard())
    {
        // A width of 1440 puts the window in the wide layout, well above the 1150 pixel limit at
        // which the sidebar narrows.
        m_window.resize(1440, 900);
        m_window.show();
    }

    // Looks the dialog up afresh at each call, so a null result means that no such dialog exists
    // under the window. Tests use this to tell an open dialog from a destroyed one, where a kept
    // pointer would dangle.
    FormDialog *structureDialog()
    {
        return m_window.findChild<FormDialog *>(QStringLiteral("structureDialog"));
    }

    MemoryStore m_store;
    FixedClock m_clock;
    FakePlatform m_platform;
    HostService m_host;
    MainWindow m_window;
};

} // namespace

TEST_F(ShellWindow, FirstStartShowsTheSplashThenTheDashboardAndWritesTheHostedLists)
{
    // Timing begins just before start(), so the 900 ms lower bound below covers the whole life of
    // the splash.
    QElapsedTimer elapsed;
    elapsed.start();
    m_window.start();
    EXPECT_TRUE(m_window.splashShown());
    auto *splash = m_window.findChild<SplashOverlay *>();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->accessibleName(), QStringLiteral("Chargement de VELDRA Élevage Pro"));
    // qWait() keeps the event loop turning, so the splash timer and the reading of the lists can
    // progress. Half a second is still inside the minimum display time, hence the splash must
    // remain.
    QTest::qWait(500);
    EXPECT_TRUE(m_window.splashShown());
    // Returns as soon as the splash has gone; 3000 ms is the limit before failure, not a fixed
    // delay.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !m_window.splashShown(); }, 3000));
    EXPECT_GE(elapsed.elapsed(), 900);

    EXPECT_EQ(m_window.windowTitle(), QStringLiteral("VELDRA Élevage Pro"));
    EXPECT_EQ(m_window.activeModule(), QStringLiteral("dashboard"));
    EXPECT_NE(qobject_cast<PlaceholderPanel *>(m_window.currentScreen()), nullptr);
    // The store holds no profile, so the structure name and the greeting below are the defaults.
    EXPECT_EQ(m_window.sidebar()->structureName(), QStringLiteral("Coopérative d'éleveurs pilote"));
    EXPECT_EQ(m_window.topBar()->greeting(), QStringLiteral("Bonjour, Administrateur"));
    EXPECT_EQ(m_window.topBar()->line(),
              QStringLiteral("Coopérative d'éleveurs pilote · votre espace VELDRA Élevage est prêt."));

    // Comparing the complete key list shows two things at once: each of these lists was created,
    // and no other key was written. The expected names are sorted because the comparison depends
    // on order.
    QStringList written
        = {Keys::eleveurs, Keys::elevages, Keys::production, Keys::stocks, Keys::mouvements, Keys::finances};
    written.sort();
    EXPECT_EQ(m_store.keys(), written);
    for (const QString &key : written)
        EXPECT_EQ(m_store.get(key).value(), QStringLiteral("[]"));
    // The default profile is displayed without being stored; the key appears once the user saves
    // the dialog.
    EXPECT_FALSE(m_store.contains(Keys::structure));
}

TEST_F(ShellWindow, TheMenuSwitchesModulesAndAnUnknownIdFallsBackToTheDashboard)
{
    // start(false) skips the splash, which lets the test use the menu as soon as the call returns.
    m_window.start(false);
    MenuButton *settings = m_window.sidebar()->button(QStringLiteral("parametres"));
    ASSERT_NE(settings, nullptr);
    // A simulated click goes through the button's own signal, so the wiring from menu to window is
    // tested as well, which openModule() would bypass.
    QTest::mouseClick(settings, Qt::LeftButton);
    EXPECT_EQ(m_window.activeModule(), QStringLiteral("parametres"));
    EXPECT_TRUE(settings->isActive());
    EXPECT_EQ(m_window.currentScreen()->objectName(), QStringLiteral("settingsScreen"));

    QTest::mouseClick(m_window.sidebar()->button(QStringLiteral("logistique")), Qt::LeftButton);
    EXPECT_EQ(m_window.activeModule(), QStringLiteral("logistique"));
    // The earlier button must lose its active mark when another module opens, otherwise two
    // entries would look selected.
    EXPECT_FALSE(settings->isActive());
    // The search starts at the current screen rather than at the window, so a label with the same
    // name on another screen cannot satisfy the check.
    auto *title = m_window.currentScreen()->findChild<QLabel *>(QStringLiteral("placeholderTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Logistique"));
    auto *text = m_window.currentScreen()->findChild<QLabel *>(QStringLiteral("placeholderText"));
    EXPECT_EQ(
        text->text(),
        QStringLiteral(
            "Transport d'animaux et livraisons. Ce module sera intégré sans modifier le moteur Desktop validé."));

    // "logistique" is open at this point, so landing on the dashboard proves a real fallback and
    // not merely that the unknown id was ignored.
    m_window.openModule(QStringLiteral("inexistant"));
    EXPECT_EQ(m_window.activeModule(), QStringLiteral("dashboard"));
}

// Opens the dialog three times in a row on one window: cancelled, saved, then refused. Each pass
// builds on what the previous one left, so their order matters. The edit button found at the
// beginning is clicked again in the second pass, which requires the settings screen to outlive the
// first dialog.
TEST_F(ShellWindow, TheStructureDialogEditsInPlaceAndSavesOnlyOnEnregistrer)
{
    m_window.start(false);
    m_window.openModule(QStringLiteral("parametres"));
    auto *edit = m_window.currentScreen()->findChild<QPushButton *>(QStringLiteral("editStructureButton"));
    ASSERT_NE(edit, nullptr);

    // "Annuler": nothing written, the typing stays shown until the next start.
    QTest::mouseClick(edit, Qt::LeftButton);
    FormDialog *dialog = structureDialog();
    ASSERT_NE(dialog, nullptr);
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("nomEdit"));
    // The default name has to go first, because keyClicks() inserts at the cursor instead of
    // replacing the text.
    name->clear();
    QTest::keyClicks(name, QStringLiteral("GIE Tarka"));
    // The sidebar follows each keystroke, before anything is saved.
    EXPECT_EQ(m_window.sidebar()->structureName(), QStringLiteral("GIE Tarka"));
    // A name is shown as typed, never read as markup.
    EXPECT_EQ(m_window.sidebar()->findChild<QLabel *>(QStringLiteral("structureName"))->textFormat(),
              Qt::PlainText);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
    // The closed dialog must really be destroyed before the lookup below can return null.
    flushDeletes();
    EXPECT_EQ(structureDialog(), nullptr);
    EXPECT_FALSE(m_store.contains(Keys::structure));

    // "Enregistrer": the profile is written and the notice shown.
    QTest::mouseClick(edit, Qt::LeftButton);
    dialog = structureDialog();
    ASSERT_NE(dialog, nullptr);
    auto *person = dialog->findChild<QLineEdit *>(QStringLiteral("responsableEdit"));
    // The field is not cleared first, so the exact greeting also shows that no default text
    // remained in it beside the typed name.
    QTest::keyClicks(person, QStringLiteral("Aissa Maiga"));
    EXPECT_EQ(m_window.topBar()->greeting(), QStringLiteral("Bonjour, Aissa Maiga"));
    QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
    flushDeletes();
    EXPECT_EQ(structureDialog(), nullptr);
    EXPECT_EQ(m_window.notice()->text(), QStringLiteral("Configuration de la structure enregistrée"));
    EXPECT_EQ(StructureProfile::read(m_store).responsable, QStringLiteral("Aissa Maiga"));
    // The name was not typed again in this second dialog: saving takes over the text left showing
    // by the cancelled one.
    EXPECT_EQ(StructureProfile::read(m_store).nom, QStringLiteral("GIE Tarka"));

    // An empty name cannot be submitted; emptying the person in charge brings back "Administrateur".
    m_window.openStructureDialog();
    dialog = structureDialog();
    dialog->findChild<QLineEdit *>(QStringLiteral("nomEdit"))->clear();
    person = dialog->findChild<QLineEdit *>(QStringLiteral("responsableEdit"));
    person->selectAll();
    QTest::keyClick(person, Qt::Key_Delete);
    EXPECT_EQ(m_window.topBar()->greeting(), QStringLiteral("Bonjour, Administrateur"));
    // Writes now fail too, so a dialog that stays open would not by itself tell a refused name
    // from a failed write. The error on "nom" shows that the name was checked.
    m_store.failAllWrites(true);
    QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
    EXPECT_NE(structureDialog(), nullptr);
    EXPECT_FALSE(dialog->fieldError(QStringLiteral("nom")).isEmpty());
}

// The form is submitted unchanged, so the default profile passes the field checks and the write is
// what fails. The message is therefore expected on the dialog as a whole, not on one field.
TEST_F(ShellWindow, AFailedProfileWriteIsReportedAndKeepsTheDialogOpen)
{
    m_window.start(false);
    m_window.openStructureDialog();
    FormDialog *dialog = structureDialog();
    ASSERT_NE(dialog, nullptr);
    m_store.failAllWrites(true);
    QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_NE(structureDialog(), nullptr);
    EXPECT_EQ(dialog->error(), QStringLiteral("Erreur : impossible de sauvegarder."));
    EXPECT_FALSE(m_store.contains(Keys::structure));
}

TEST_F(ShellWindow, TheAlertsBadgeShowsOnlyWhenAlertsAreToFollow)
{
    m_window.start(false);
    MenuButton *alerts = m_window.sidebar()->button(QStringLiteral("alertes"));
    EXPECT_EQ(alerts->badge(), 0); // no rule yet: no alert
    // The count is set directly on the sidebar, which isolates the badge from whatever computes
    // alerts.
    m_window.sidebar()->setAlertCount(3);
    EXPECT_EQ(alerts->badge(), 3);
    EXPECT_TRUE(alerts->accessibleName().contains(QStringLiteral("3 alerte(s) à suivre")));
    m_window.sidebar()->setAlertCount(0);
    EXPECT_EQ(alerts->badge(), 0);
    // Exact equality, where the previous check used contains(): the count must vanish from the
    // accessible name along with the badge.
    EXPECT_EQ(alerts->accessibleName(), QStringLiteral("Alertes"));
}

TEST_F(ShellWindow, TheSidebarNarrowsUnder1150Pixels)
{
    m_window.start(false);
    // 1100 lies between the minimum width of 1000 and the limit of 1150, so the narrow layout is
    // one a user can reach. Events are processed before reading the width, so that pending layout
    // work is done.
    m_window.resize(1100, 800);
    QApplication::processEvents();
    EXPECT_EQ(m_window.sidebar()->width(), Sidebar::NarrowWidth);
    m_window.resize(1440, 900);
    QApplication::processEvents();
    EXPECT_EQ(m_window.sidebar()->width(), Sidebar::Width);
    EXPECT_EQ(m_window.minimumSize(), QSize(1000, 700));
}

// The screens' preparations read the store on a worker thread, behind the
// splash screen only.
TEST(ShellWindowPreparations, RunOnAWorkerBehindTheSplashOnly)
{
    for (const bool withSplash : {true, false}) {
        MemoryStore store;
        FixedClock clock(QDateTime(QDate(2026, 12, 15), QTime(10, 0), Qt::LocalTime));
        FakePlatform platform;
        HostService host(platform);
        ModuleScreens screens = ModuleScreens::standard();
        // The preparation may write these from a worker thread while the test thread reads them,
        // hence the atomics. They are declared before the window, so they outlive it, as the
        // lambda captures them by reference.
        std::atomic<int> prepared = 0;
        std::atomic<const RecordStore *> seen = nullptr;
        std::atomic<bool> onWorker = false;
        screens.addPreparation([&](const RecordStore &read) {
            ++prepared;
            seen = &read;
            onWorker = QThread::currentThread() != qApp->thread();
        });
        MainWindow window(store, clock, host, screens);
        QSignalSpy started(&window, &MainWindow::started);
        window.start(withSplash);
        // The signal may already have fired inside start(). The count is tested first because
        // wait() looks for a further emission and would then time out.
        EXPECT_TRUE(started.count() == 1 || started.wait(3000));
        EXPECT_EQ(prepared, withSplash ? 1 : 0);
        if (withSplash) {
            // Compares addresses: the preparation receives the window's own store, not a copy.
            EXPECT_EQ(seen, &store);
            EXPECT_TRUE(onWorker);
        }
    }
}

// A stock entry left half-written by an interrupted run is completed before
// the production records are read, and the screen then shows its posting.
TEST(ShellWindowStart, AProductionStockEntryLeftHalfWrittenIsCompleted)
{
    // The store is filled before the window starts, as an interrupted run would leave it: the
    // production record exists and the journal describes the rest, but the stock, the movement and
    // their link are absent.
    MemoryStore store;
    FixedClock clock(QDateTime(QDate(2026, 12, 15), QTime(10, 0), Qt::LocalTime));
    FakePlatform platform;
    HostService host(platform);
    ASSERT_TRUE(
        store.set(Keys::production, QStringLiteral(R"([{"id":"p1","code":"PRD-0001","produit":"Laine"}])")));
    // The journal carries the complete stock and movement records together with the ids that join
    // them (p1, s1, m1), which is enough to finish the posting without asking the user.
    ASSERT_TRUE(
        store.set(Keys::productionJournal,
                  QStringLiteral(R"({"posting":{"productionId":"p1","stockId":"s1","stockCode":"STK-0001",)"
                                 R"("movementId":"m1"},"stock":{"id":"s1","code":"STK-0001"},)"
                                 R"("movement":{"id":"m1","stockId":"s1"}})")));
    MainWindow window(store, clock, host, ModuleScreens::standard());
    QSignalSpy started(&window, &MainWindow::started);
    window.start(false);
    EXPECT_TRUE(started.count() == 1 || started.wait(3000));
    // The journal must be gone once its content is applied. The three counts of 1 then show that
    // stock s1, movement m1 and the link to p1 were each written exactly once.
    EXPECT_FALSE(store.contains(Keys::productionJournal));
    EXPECT_EQ(readWholeCollection(store, Keys::stocks).records.size(), 1);
    EXPECT_EQ(readWholeCollection(store, Keys::mouvements).records.size(), 1);
    EXPECT_EQ(readLooseCollection(store, Keys::productionEntrees).records.size(), 1);
    EXPECT_EQ(window.shell().list(Keys::production).size(), 1);
}

namespace {

// A store whose first parse waits until the test lets it go (or a few
// seconds pass), as a large store takes its time.
class HeldStore final : public RecordStore
{
public:
    // Everything except parsed() goes straight to the inner store, so filling it in a test does
    // not block.
    StoreRead read(const QString &key) const override { return m_inner.read(key); }
    bool set(const QString &key, const QString &value) override { return m_inner.set(key, value); }
    bool remove(const QString &key) override { return m_inner.remove(key); }
    std::optional<QStringList> readKeys() const override { return m_inner.readKeys(); }
    bool replaceAll(const QMap<QString, QString> &values) override { return m_inner.replaceAll(values); }
    bool apply(const QList<StoreChange> &changes) override { return m_inner.apply(changes); }
    ParsedCollectionPtr parsed(const QString &key) const override
    {
        // exchange() returns the previous value, so exactly one caller sees false and waits, even
        // if several threads parse at once. The flag turns true as that first parse begins, before
        // the wait ends. The 3000 ms limit keeps a failing test from hanging.
        if (!m_answered.exchange(true))
            m_release.tryAcquire(1, 3000);
        return m_inner.parsed(key);
    }

    void release() { m_release.release(); }
    bool answered() const { return m_answered; }

private:
    MemoryStore m_inner;
    // Starts without a permit, so the first parse blocks; a release() that comes early is kept and
    // lets it pass at once. Mutable because parsed() is const.
    mutable QSemaphore m_release;
    mutable std::atomic<bool> m_answered = false;
};

// Counts the paint events of a widget.
struct PaintCounter : QObject
{
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The comparison adds 1 for a paint event and 0 for any other.
        count += event->type() == QEvent::Paint;
        // Returning false passes the event on; true would swallow it and the splash would not be
        // painted.
        return false;
    }
    int count = 0;
};

} // namespace

// While a large store is being read, the splash is painted and animates and
// the window answers; the dashboard comes once the lists are read.
TEST(ShellWindowStart, TheWindowAnswersWhileTheListsAreRead)
{
    HeldStore store;
    ASSERT_TRUE(store.set(Keys::eleveurs, QStringLiteral("[{\"id\":\"b1\",\"nom\":\"Diallo\"}]")));
    FixedClock clock(QDateTime(QDate(2026, 12, 15), QTime(10, 0), Qt::LocalTime));
    FakePlatform platform;
    HostService host(platform);
    MainWindow window(store, clock, host, ModuleScreens::standard());
    window.resize(1440, 900);
    window.show();
    QSignalSpy started(&window, &MainWindow::started);

    // start() has to return while the store is still held, otherwise the checks below would run
    // too late to see the splash at work.
    window.start();
    auto *splash = window.findChild<SplashOverlay *>();
    ASSERT_NE(splash, nullptr);
    const PaintCounter paints(splash);
    // The store has not answered yet and the window keeps turning: the
    // splash is painted again and again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.count >= 3; }, 2000));
    // Once the first parse has begun, answered() is true and the started count decides: the start
    // must not finish while the store is held. The 2000 ms allowed for the paints is shorter than
    // the store's own 3000 ms limit.
    EXPECT_FALSE(store.answered() && started.count() > 0);
    EXPECT_FALSE(window.centralWidget()->isEnabled());

    store.release();
    ASSERT_TRUE(started.count() == 1 || started.wait(3000));
    EXPECT_TRUE(window.centralWidget()->isEnabled());
    EXPECT_EQ(window.activeModule(), QStringLiteral("dashboard"));
    EXPECT_EQ(window.shell().list(Keys::eleveurs).size(), 1);
    // The splash may outlast the reading because of its minimum display time, so its end is
    // awaited separately from the started signal.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.splashShown(); }, 3000));
}
