#pragma once

#include "app/ModuleScreens.h"
#include "monitoring/Alert.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class QThread;

namespace veldra {

class Clock;
class HostCalls;
class HostService;
class RecordStore;
class ShellNotice;
class ShellState;
class Sidebar;
class SplashOverlay;
class TopBar;

// The application window: splash screen at start, then the frame (sidebar,
// top bar) around the active module's screen.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    MainWindow(RecordStore &store, const Clock &clock, HostService &host, ModuleScreens screens,
               QWidget *parent = nullptr);
    ~MainWindow() override;

    // Work launched once the lists are read (the daily automatic backup).
    void setStartupWork(std::function<void()> work) { m_startupWork = std::move(work); }
    // Reads the lists, opens the dashboard and launches the start-up work.
    // With the splash screen, the window answers all along: the splash is
    // painted first, then the stored lists and the screens' preparations are
    // read ahead on a worker thread while it animates, and the frame is
    // built from them once they are read (started() then). Without it, all
    // is done at once, before start() returns.
    void start(bool withSplash = true);
    // Reads every list again behind the splash screen and shows the
    // dashboard, as after a restore.
    void restart();

    void openModule(const QString &id);
    QString activeModule() const { return m_active; }
    void openStructureDialog();
    // The data folder handed to the screens (see ScreenContext::dataFolder).
    void setDataFolder(const QString &folder) { m_dataFolder = folder; }
    void showNotice(const QString &text);
    void showHelp();

    ShellState &shell() const { return *m_shell; }
    ShellNotice *notice() const { return m_notice; }
    Sidebar *sidebar() const { return m_sidebar; }
    TopBar *topBar() const { return m_topBar; }
    QWidget *currentScreen() const { return m_screen; }
    bool splashShown() const { return !m_splash.isNull(); }
    const QList<Alert> &alerts() const { return m_alerts; }
    ScreenContext screenContext();

Q_SIGNALS:
    // The lists are read and the dashboard shown: the window is usable.
    void started();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showSplash();
    void readAhead();
    void finishStart();
    void showScreen(const QString &id);
    void focusScreen(Qt::FocusReason reason = Qt::OtherFocusReason);
    void refreshAlerts();
    void showProfile();

    RecordStore &m_store;
    const Clock &m_clock;
    HostService &m_host;
    // Runs for every screen the host commands that wait for another program.
    HostCalls *m_hostCalls = nullptr;
    ModuleScreens m_screens;
    ShellState *m_shell;
    Sidebar *m_sidebar;
    TopBar *m_topBar;
    QWidget *m_screenArea;
    QWidget *m_screen = nullptr;
    ShellNotice *m_notice;
    QPointer<SplashOverlay> m_splash;
    std::function<void()> m_startupWork;
    // The read-ahead of the start, on its worker thread; nothing else uses
    // the store meanwhile.
    std::unique_ptr<QThread> m_readAhead;
    enum class Phase { Idle, Splash, Reading, Ready };
    Phase m_phase = Phase::Idle;
    bool m_startupWorkLaunched = false;
    QString m_active;
    QString m_dataFolder;
    QList<Alert> m_alerts;
};

} // namespace veldra
