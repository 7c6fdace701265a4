#include "DemoData.h"
#include "app/BackupWiring.h"
#include "app/MainWindow.h"
#include "core/Clock.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"
#include "core/ShellState.h"
#include "host/FakePlatform.h"
#include "host/HostService.h"
#include "register/BreedersScreen.h"
#include "reports/BackupDocument.h"
#include "reports/BackupPanel.h"
#include "reports/BackupRunner.h"
#include "reports/WatchedStore.h"
#include "ui/FormDialog.h"
#include "ui/PageHeader.h"
#include "ui/RegisterPage.h"
#include "ui/ScreenMessage.h"
#include "ui/ShellNotice.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

// The settings screen of the window, with its backup panel wired as in the program.
class SettingsBackup : public ::testing::Test
{
protected:
    SettingsBackup()
    {
        m_platform.setProfileFolder(m_root.filePath(u"profil"_s));
        QDir().mkpath(m_root.filePath(u"profil/Documents"_s));
        m_platform.setTempFolder(m_root.filePath(u"tmp"_s));
        wireBackups(m_window, m_backups, true);
        m_window.resize(1440, 900);
        m_window.show();
    }

    QStringList backupFiles() const
    {
        return QDir(m_root.filePath(u"profil/Documents/VELDRA Sauvegardes/Elevage"_s))
            .entryList(QDir::Files, QDir::Name);
    }

    BackupPanel *openSettings()
    {
        m_window.openModule(u"parametres"_s);
        auto *panel = m_window.currentScreen()->findChild<BackupPanel *>();
        EXPECT_NE(panel, nullptr);
        if (panel)
            panel->setFileChooser([this](QWidget *) { return m_chosen; });
        return panel;
    }

    QString backupOf(const QMap<QString, QString> &values)
    {
        MemoryStore source(values);
        const QString path = m_root.filePath(u"choisie.json"_s);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(BackupDocument::build(source, m_clock.now()).json);
        return path;
    }

    // Clicks a button of the panel, scrolled into view as a person would.
    void click(QWidget *panel, const QString &name)
    {
        auto *button = panel->findChild<QPushButton *>(name);
        QApplication::processEvents(); // lays out what the last click showed
        m_window.currentScreen()->findChild<QScrollArea *>()->ensureWidgetVisible(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Starts on these breeders, then restores a backup of two others from the
    // settings screen; answers its panel.
    BackupPanel *restoreTwoBreedersOver(const QString &breeders)
    {
        m_store.set(Keys::eleveurs, breeders);
        m_window.start(false);
        BackupPanel *panel = openSettings();
        if (!panel)
            return nullptr;
        m_chosen = backupOf({{Keys::eleveurs, uR"([{"id":"e2","nom":"Awa"},{"id":"e3","nom":"Moussa"}])"_s}});
        click(panel, u"restoreBackupButton"_s);
        click(panel, u"confirmRestoreButton"_s);
        return panel;
    }

    QTemporaryDir m_root;
    MemoryStore m_memory;
    // As in the program: every write goes through the watched store.
    WatchedStore m_store{m_memory};
    FixedClock m_clock{QDateTime(QDate(2026, 12, 15), QTime(10, 0))};
    FakePlatform m_platform;
    HostService m_host{m_platform};
    BackupRunner m_backups{m_store, m_host, m_clock};
    MainWindow m_window{m_store, m_clock, m_host, ModuleScreens::standard(m_backups)};
    QString m_chosen;
};

TEST_F(SettingsBackup, TheDailyBackupIsMadeAtTheFirstStartOfTheDay)
{
    m_store.set(Keys::animaux, uR"([{"id":"a1"}])"_s);
    m_window.start(false);
    EXPECT_EQ(backupFiles(), QStringList{u"sauvegarde-auto-2026-12-15.json"_s});
    EXPECT_EQ(m_store.get(Keys::sauvegardeDerniereAuto), u"2026-12-15"_s);
    const auto last = m_store.get(Keys::sauvegardeDerniere);

    m_clock.advanceMs(3'600'000);
    m_window.start(false);
    EXPECT_EQ(m_store.get(Keys::sauvegardeDerniere), last);
}

TEST_F(SettingsBackup, ARestoreRestartsTheScreensFromTheRestoredStore)
{
    BackupPanel *panel = restoreTwoBreedersOver(uR"([{"id":"e1","nom":"Ancien"}])"_s);
    ASSERT_NE(panel, nullptr);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(panel->findChild<ScreenMessage *>()->text(),
              u"Restauration terminée. Le logiciel redémarre avec les données de la sauvegarde…"_s);
    EXPECT_EQ(m_window.activeModule(), u"parametres"_s);
    EXPECT_EQ(m_window.shell().list(Keys::eleveurs).size(), 1); // not yet read again

    ASSERT_TRUE(QTest::qWaitFor([this] { return m_window.activeModule() == u"dashboard"_s; }, 5000));
    EXPECT_GE(elapsed.elapsed(), 1490);
    EXPECT_EQ(m_window.shell().list(Keys::eleveurs), readCollection(m_store, Keys::eleveurs));
    EXPECT_EQ(m_window.shell().list(Keys::eleveurs).size(), 2);
}

// Until the restart the screens hold the lists read before the restore: what
// they save is refused, and reported, rather than written over the restored data.
TEST_F(SettingsBackup, NothingReadBeforeARestoreIsWrittenOverTheRestoredData)
{
    ASSERT_NE(restoreTwoBreedersOver(uR"([{"id":"e1","code":"ELV-0001","prenom":"Ali","nom":"Ancien"}])"_s),
              nullptr);
    const std::optional<QString> restored = m_store.get(Keys::eleveurs);
    ASSERT_TRUE(restored && restored->contains(u"Moussa"_s));

    // The breeders' screen still works on the list read at start.
    m_window.openModule(u"eleveurs"_s);
    auto *screen = qobject_cast<BreedersScreen *>(m_window.currentScreen());
    ASSERT_NE(screen, nullptr);
    QTest::mouseClick(screen->page()->header()->actionButton(), Qt::LeftButton);
    auto *form = m_window.findChild<FormDialog *>();
    ASSERT_NE(form, nullptr);
    form->setValue(u"prenom"_s, u"Hawa"_s);
    form->setValue(u"nom"_s, u"Souley"_s);
    form->submit();
    EXPECT_EQ(form->error(), u"Erreur : impossible de sauvegarder."_s);
    EXPECT_EQ(m_window.notice()->text(), u"Erreur : impossible de sauvegarder."_s);
    EXPECT_EQ(m_store.get(Keys::eleveurs), restored);

    ASSERT_TRUE(QTest::qWaitFor([this] { return m_window.activeModule() == u"dashboard"_s; }, 5000));
    EXPECT_EQ(m_store.get(Keys::eleveurs), restored);
    EXPECT_EQ(m_window.shell().list(Keys::eleveurs).size(), 2);
    // Once the screens read the restored data, writes go through again.
    EXPECT_TRUE(m_store.set(u"veldra-elevage-essai"_s, u"[]"_s));
}

// Pictures of the settings screen with the panel in its states, at both
// window sizes, for a person to look at. Runs only when VELDRA_SCREENSHOT_DIR
// names the folder to write into.
TEST_F(SettingsBackup, Screenshots)
{
    const QString dir = qEnvironmentVariable("VELDRA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "VELDRA_SCREENSHOT_DIR is not set";
    QDir().mkpath(dir);
    Theme::apply(*qApp);
    demo::Scale scale;
    scale.animals = 2000;
    ASSERT_TRUE(demo::writeAll(m_store, demo::generate(scale)));
    m_window.start(false);
    BackupPanel *panel = openSettings();
    ASSERT_NE(panel, nullptr);
    auto shoot = [&](const QString &name) {
        for (const QSize size : {QSize(1440, 900), QSize(1000, 700)}) {
            m_window.resize(size);
            for (int i = 0; i < 5; ++i)
                QApplication::processEvents();
            auto *scroll = m_window.currentScreen()->findChild<QScrollArea *>();
            scroll->ensureWidgetVisible(panel, 0, 0);
            scroll->ensureWidgetVisible(panel->findChild<QWidget *>(u"backupAdvice"_s), 0, 24);
            QApplication::processEvents();
            const QString path = QDir(dir).filePath(
                u"parametres_%1_%2x%3.png"_s.arg(name).arg(size.width()).arg(size.height()));
            ASSERT_TRUE(m_window.grab().save(path)) << path.toStdString();
        }
    };
    click(panel, u"backupNowButton"_s);
    shoot(u"sauvegarde_faite"_s);
    m_chosen = backupOf({{Keys::eleveurs, uR"([{"id":"e2","nom":"Awa"}])"_s}});
    click(panel, u"restoreBackupButton"_s);
    shoot(u"confirmation"_s);
    click(panel, u"cancelRestoreButton"_s);
    QFile::resize(m_chosen, 120);
    click(panel, u"restoreBackupButton"_s);
    shoot(u"fichier_refuse"_s);
}

} // namespace
