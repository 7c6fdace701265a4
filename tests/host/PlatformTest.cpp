/*
 * Checks the real platform layer: where the profile folder comes from, which command opens each
 * kind of target, and how files are replaced and programs run. The first two are functions that
 * take the system family as an argument, so Windows rules are tested on every system. The others
 * act on the real clock, disk and processes. Error texts follow one convention throughout: an
 * empty string means success.
 */
#include "QtPrinters.h"
#include "host/OpenCommand.h"
#include "host/SystemPlatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace veldra {
namespace {

TEST(PlatformTest, ProfileFolderComesFromUserProfileOrHomeOutsideWindows)
{
    const QString home = QStringLiteral("/home/awa");
    // QString() here is a value that is set but empty, unlike nullopt, and both must lead to the
    // same result. Only the other systems fall back to the home folder; Windows gives nothing.
    // Backslashes come back as forward slashes, so "C:\Users\Awa" becomes "C:/Users/Awa".
    const struct
    {
        const char *label;
        std::optional<QString> userProfile;
        OsFamily family;
        std::optional<QString> expected;
    } cases[] = {
        {"Windows profile", QStringLiteral("C:\\Users\\Awa"), OsFamily::Windows,
         QStringLiteral("C:/Users/Awa")},
        {"unset on Windows", std::nullopt, OsFamily::Windows, std::nullopt},
        {"empty on Windows", QString(), OsFamily::Windows, std::nullopt},
        {"set elsewhere", QStringLiteral("/srv/profil"), OsFamily::Other, QStringLiteral("/srv/profil")},
        {"unset elsewhere", std::nullopt, OsFamily::Other, home},
        {"empty elsewhere", QString(), OsFamily::Other, home},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(SystemPlatform::resolveProfileFolder(c.userProfile, home, c.family), c.expected);
    }
}

TEST(PlatformTest, OpenCommandsKeepThePathAsOneArgument)
{
    // Blanks, an accent, an ampersand and quotes would each matter if the path were pasted into a
    // command line; here it must come through unchanged.
    const QString path = QStringLiteral("C:\\Users\\Awa Traoré\\A&B \"x\"\\fichier.html");
    const auto windows = [&](OpenTarget target) {
        return openCommand(target, path, OsFamily::Windows);
    };
    EXPECT_EQ(windows(OpenTarget::Folder), (ProcessCommand{QStringLiteral("explorer.exe"), {path}}));
    EXPECT_EQ(windows(OpenTarget::HtmlReport), (ProcessCommand{QStringLiteral("explorer.exe"), {path}}));
    EXPECT_EQ(windows(OpenTarget::SavedReport),
              (ProcessCommand{QStringLiteral("rundll32.exe"),
                              {QStringLiteral("url.dll,FileProtocolHandler"), path}}));
    EXPECT_EQ(windows(OpenTarget::CommercialDocument),
              (ProcessCommand{QStringLiteral("cmd"),
                              {QStringLiteral("/C"), QStringLiteral("start"), QString(), path}}));
    // Outside Windows the kind of target makes no difference.
    for (OpenTarget target : {OpenTarget::Folder, OpenTarget::HtmlReport, OpenTarget::SavedReport,
                              OpenTarget::CommercialDocument})
        EXPECT_EQ(openCommand(target, path, OsFamily::Other),
                  (ProcessCommand{QStringLiteral("xdg-open"), {path}}));
}

TEST(PlatformTest, SystemClockAndProcessStamps)
{
    SystemPlatform platform;
    // After 2020-01-01: a 19-digit number of nanoseconds.
    EXPECT_GT(platform.systemTime().count(), 1'577'836'800'000'000'000);
    EXPECT_EQ(platform.processId(), QCoreApplication::applicationPid());
    EXPECT_FALSE(platform.tempFolder().isEmpty());
}

TEST(PlatformTest, SystemReplacesAnExistingFileInOneStep)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SystemPlatform platform;
    const QString from = dir.filePath(QStringLiteral("new.json.tmp"));
    const QString to = dir.filePath(QStringLiteral("new.json"));
    // Both files exist before the replacement, so the test covers overwriting and not just a
    // rename to a free name.
    for (const auto &[path, data] : {std::pair{from, QByteArray("new")}, std::pair{to, QByteArray("old")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        // The sync is given the file while it is still open, after the write and before the
        // replacement, the order that keeps a crash from leaving a replaced but unwritten file.
        if (path == from) {
            EXPECT_EQ(platform.syncToDisk(file), QString());
        }
    }
    EXPECT_EQ(platform.replaceFile(from, to), QString());
    QFile result(to);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(result.readAll(), "new");
    // The new file was moved, not copied.
    EXPECT_FALSE(QFile::exists(from));

    // The source is gone after the first call, so repeating it has to give an error text.
    const QString error = platform.replaceFile(from, to);
    EXPECT_FALSE(error.isEmpty());
}

#ifdef Q_OS_UNIX
TEST(PlatformTest, SystemRunsProgramsWithoutAShell)
{
    SystemPlatform platform;
    const ProcessOutcome success = platform.runAndWait({QStringLiteral("true"), {}});
    EXPECT_TRUE(success.started);
    EXPECT_EQ(success.exitCode, 0);
    // A program that ran and returned 1 still counts as started; only the exit code tells the two
    // apart.
    const ProcessOutcome failure = platform.runAndWait({QStringLiteral("false"), {}});
    EXPECT_TRUE(failure.started);
    EXPECT_EQ(failure.exitCode, 1);

    // Shell syntax in an argument stays literal text.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString marker = dir.filePath(QStringLiteral("marker"));
    // The whole text is one file name for test -e, which finds no such file and returns 1. A shell
    // would have split it at the semicolon and created the marker.
    const ProcessOutcome literal
        = platform.runAndWait({QStringLiteral("test"), {QStringLiteral("-e"), u"x; touch " + marker}});
    EXPECT_EQ(literal.exitCode, 1);
    EXPECT_FALSE(QFile::exists(marker));

    // A program that cannot be found is told apart by started, and comes with a text. The detached
    // start has no outcome to return, so its text alone carries the failure.
    const ProcessOutcome missing = platform.runAndWait({QStringLiteral("veldra-programme-absent"), {}});
    EXPECT_FALSE(missing.started);
    EXPECT_FALSE(missing.error.isEmpty());
    EXPECT_FALSE(platform.startDetached({QStringLiteral("veldra-programme-absent"), {}}).isEmpty());
    EXPECT_EQ(platform.startDetached({QStringLiteral("true"), {}}), QString());
}
#endif

} // namespace
} // namespace veldra
