#include "app/MainWindow.h"

#include "app/PlaceholderPanel.h"
#include "app/Sidebar.h"
#include "app/SplashOverlay.h"
#include "app/StructureDialog.h"
#include "app/TopBar.h"
#include "core/Keys.h"
#include "core/ModuleCatalogue.h"
#include "core/ShellState.h"
#include "host/HostCalls.h"
#include "monitoring/AlertEngine.h"
#include "ui/OverlayDialog.h"
#include "ui/RegisterScreen.h"
#include "ui/ShellNotice.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QShortcut>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace veldra {

MainWindow::MainWindow(RecordStore &store, const Clock &clock, HostService &host, ModuleScreens screens,
                       QWidget *parent)
    : QMainWindow(parent)
    , m_store(store)
    , m_clock(clock)
    , m_host(host)
    , m_screens(std::move(screens))
    , m_shell(new ShellState(store, clock, this))
{
    m_screens.setUpShell(*m_shell);
    m_hostCalls = new HostCalls(host, this);
    setWindowTitle(QStringLiteral("VELDRA Élevage Pro"));
    setObjectName(QStringLiteral("mainWindow"));
    resize(1440, 900);
    setMinimumSize(1000, 700);

    auto *frame = new QWidget;
    frame->setObjectName(QStringLiteral("frame"));
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_sidebar = new Sidebar;
    layout->addWidget(m_sidebar);
    auto *main = new QWidget;
    main->setObjectName(QStringLiteral("mainArea"));
    auto *mainLayout = new QVBoxLayout(main);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    m_topBar = new TopBar;
    mainLayout->addWidget(m_topBar);
    m_screenArea = new QWidget;
    m_screenArea->setObjectName(QStringLiteral("screenArea"));
    auto *screenLayout = new QVBoxLayout(m_screenArea);
    screenLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->addWidget(m_screenArea, 1);
    layout->addWidget(main, 1);
    setCentralWidget(frame);

    m_notice = new ShellNotice(this);

    connect(m_sidebar, &Sidebar::moduleChosen, this, &MainWindow::openModule);

    // F6 moves the keyboard between the menu and the screen; Ctrl+F from the
    // menu goes to the screen's search (the screen has its own while in it).
    auto *switchArea = new QShortcut(Qt::Key_F6, this, this, [this] {
        if (m_sidebar->isAncestorOf(QApplication::focusWidget()))
            focusScreen();
        else
            m_sidebar->focusMenu();
    });
    switchArea->setContext(Qt::WindowShortcut);
    // (A line edit given the keyboard by a shortcut selects its text.)
    auto *find = new QShortcut(QKeySequence::Find, m_sidebar, this,
                               [this] { focusScreen(Qt::ShortcutFocusReason); });
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(m_topBar, &TopBar::helpRequested, this, &MainWindow::showHelp);
    connect(m_shell, &ShellState::profileChanged, this, &MainWindow::showProfile);
    connect(m_shell, &ShellState::listChanged, this, [this](const QString &key) {
        static const QStringList watched = {Keys::animaux, Keys::stocks, Keys::production, Keys::ventes};
        if (!m_active.isEmpty() && watched.contains(key))
            refreshAlerts();
    });
    showProfile();
}

MainWindow::~MainWindow()
{
    // The read-ahead uses the store that outlives this window only as long as
    // the window does.
    if (m_readAhead)
        m_readAhead->wait();
}

ScreenContext MainWindow::screenContext()
{
    ScreenContext context;
    context.store = &m_store;
    context.clock = &m_clock;
    context.shell = m_shell;
    context.host = &m_host;
    context.hostCalls = m_hostCalls;
    context.dataFolder = m_dataFolder;
    context.showNotice = [this](const QString &text) {
        showNotice(text);
    };
    context.openModule = [this](const QString &id) {
        openModule(id);
    };
    context.openStructureDialog = [this] {
        openStructureDialog();
    };
    return context;
}

void MainWindow::start(bool withSplash)
{
    if (withSplash)
        showSplash();
    else
        finishStart();
}

void MainWindow::restart()
{
    // The screen shown holds lists read before the restore: it leaves now.
    if (m_screen) {
        m_screen->hide();
        m_screen->deleteLater();
        m_screen = nullptr;
    }
    showSplash();
}

void MainWindow::showSplash()
{
    if (m_phase == Phase::Splash || m_phase == Phase::Reading)
        return;
    m_phase = Phase::Splash;
    m_splash = new SplashOverlay(this);
    // Nothing underneath takes the keyboard or the mouse until the lists are read.
    centralWidget()->setEnabled(false);
    m_splash->setFocus();
    // The lists are read once the splash is on screen. A window that is not
    // shown paints nothing: after a short delay they are read anyway.
    connect(m_splash, &SplashOverlay::firstPainted, this, &MainWindow::readAhead, Qt::QueuedConnection);
    QTimer::singleShot(isVisible() ? 250 : 0, this, &MainWindow::readAhead);
}

void MainWindow::readAhead()
{
    if (m_phase != Phase::Splash)
        return;
    m_phase = Phase::Reading;
    // Only reads, on the worker: until it ends nothing on this thread uses
    // the store (the frame is disabled under the splash and no screen is
    // shown), and the parsed collections it leaves in the store's cache make
    // the reading of the lists below quick.
    const RecordStore *store = &m_store;
    const ModuleScreens *screens = &m_screens;
    m_readAhead.reset(QThread::create([store, screens] {
        ShellState::readAhead(*store);
        screens->prepare(*store);
    }));
    connect(m_readAhead.get(), &QThread::finished, this, &MainWindow::finishStart);
    m_readAhead->start();
}

void MainWindow::finishStart()
{
    if (m_readAhead) {
        m_readAhead->wait();
        m_readAhead.reset();
    }
    m_phase = Phase::Ready;
    m_shell->start();
    m_active = ModuleCatalogue::defaultModule();
    showScreen(m_active);
    refreshAlerts();
    centralWidget()->setEnabled(true);
    if (m_startupWork && !m_startupWorkLaunched) {
        m_startupWorkLaunched = true;
        m_startupWork();
    }
    if (m_splash)
        m_splash->startupLaunched();
    Q_EMIT started();
}

void MainWindow::openModule(const QString &id)
{
    // Large registers take a moment to read and group: say so with the cursor.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    const QString target = ModuleCatalogue::resolve(id);
    if (target != m_active)
        m_shell->reloadForSwitch();
    m_active = target;
    showScreen(target);
    refreshAlerts();
}

void MainWindow::showScreen(const QString &id)
{
    m_sidebar->setActiveModule(id);
    if (m_screen) {
        m_screen->hide();
        m_screen->deleteLater();
    }
    m_screen = m_screens.create(id, screenContext(), m_screenArea);
    if (!m_screen)
        m_screen = new PlaceholderPanel(id, m_screenArea);
    m_screenArea->layout()->addWidget(m_screen);
    m_screen->show();
    focusScreen();
}

// Opening a module puts the keyboard in its search field, or on its first
// control when it has none.
void MainWindow::focusScreen(Qt::FocusReason reason)
{
    if (!m_screen)
        return;
    QWidget *target = nullptr;
    if (auto *screen = qobject_cast<RegisterScreen *>(m_screen)) {
        target = screen->firstControl();
    } else {
        for (QWidget *w = m_screen->nextInFocusChain(); w && w != m_screen; w = w->nextInFocusChain()) {
            if (m_screen->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled()
                && w->isVisibleTo(m_screen)) {
                target = w;
                break;
            }
        }
    }
    // A screen without a control (a module still to come) leaves the
    // keyboard on its menu entry.
    if (target)
        target->setFocus(reason);
    else
        m_sidebar->focusMenu();
}

void MainWindow::refreshAlerts()
{
    m_alerts = buildAlerts(*m_shell, m_clock);
    m_sidebar->setAlertCount(alertsToFollow(m_alerts));
}

void MainWindow::showProfile()
{
    m_sidebar->setStructureName(m_shell->profile().sidebarName());
    m_topBar->setProfile(m_shell->profile());
}

void MainWindow::openStructureDialog()
{
    auto *dialog = new StructureDialog(this, *m_shell, [this](const QString &text) { showNotice(text); });
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void MainWindow::showNotice(const QString &text)
{
    m_notice->showNotice(text);
}

void MainWindow::showHelp()
{
    auto *dialog = new OverlayDialog(this);
    dialog->setObjectName(QStringLiteral("helpDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setHeading(QStringLiteral("AIDE"));
    dialog->setTitle(QStringLiteral("Bien utiliser VELDRA Élevage Pro"));
    const QStringList lines = {
        QStringLiteral("Choisissez un module dans le menu de gauche : chaque écran présente ses indicateurs, "
                       "une recherche, des filtres et la liste des fiches."),
        QStringLiteral("Le bouton principal en haut de chaque écran crée une nouvelle fiche ; les boutons de "
                       "chaque ligne permettent de la consulter, la modifier ou la supprimer."),
        QStringLiteral(
            "Chaque modification est enregistrée immédiatement sur cet ordinateur : il n’y a rien à "
            "sauvegarder avant de fermer le logiciel."),
        QStringLiteral(
            "Dans Paramètres, renseignez votre structure et protégez vos données par des sauvegardes "
            "régulières, copiées sur une clé USB."),
        QStringLiteral("Au clavier : Ctrl+F place le curseur dans la recherche, Ctrl+N crée une nouvelle fiche, "
                       "Entrée ouvre la ligne choisie du tableau et Suppr propose de la supprimer."),
        QStringLiteral("F6 passe du menu à l’écran et de l’écran au menu ; dans le menu, les flèches haut et bas "
                       "choisissent un module et Entrée l’ouvre. Échap ferme une fenêtre sans enregistrer."),
    };
    for (const QString &line : lines)
        dialog->bodyLayout()->addWidget(Theme::label(QStringLiteral("• ") + line, Theme::Text::Body));
    dialog->addButton(QStringLiteral("Fermer"), Theme::Button::Primary, true);
    dialog->open();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    m_sidebar->setFixedWidth(event->size().width() < Sidebar::NarrowBelow ? Sidebar::NarrowWidth
                                                                          : Sidebar::Width);
}

} // namespace veldra
