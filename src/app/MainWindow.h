#pragma once

#include "app/ModuleScreens.h"
#include "monitoring/Alert.h"

#include <QMainWindow>
#include <QPointer>

namespace veldra {

class Clock;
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
    // Reads the lists, opens the dashboard and launches the start-up work,
    // behind the splash screen unless it is skipped; behind the splash, the
    // screens' preparations are done too.
    void start(bool withSplash = true);
    // Reads every list again and shows the dashboard, as after a restore.
    void restart();

    void openModule(const QString &id);
    QString activeModule() const { return m_active; }
    void openStructureDialog();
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

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showScreen(const QString &id);
    void refreshAlerts();
    void showProfile();

    RecordStore &m_store;
    const Clock &m_clock;
    HostService &m_host;
    ModuleScreens m_screens;
    ShellState *m_shell;
    Sidebar *m_sidebar;
    TopBar *m_topBar;
    QWidget *m_screenArea;
    QWidget *m_screen = nullptr;
    ShellNotice *m_notice;
    QPointer<SplashOverlay> m_splash;
    std::function<void()> m_startupWork;
    QString m_active;
    QList<Alert> m_alerts;
};

} // namespace veldra
