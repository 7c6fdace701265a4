/*
 * Launches the program on Qt's offscreen platform to check its screenshot mode: every module of
 * the catalogue must give an image of the requested size, and a data folder held by another
 * process must be refused.
 */
#include "core/DataFolder.h"
#include "core/ModuleCatalogue.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veldra;

namespace {

// Gives the program's exit code, or -1 if it could not start or ran longer than a minute; `errors`
// is left untouched in that case.
int runProgram(const QStringList &arguments, QString *errors = nullptr)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VELDRA_PROGRAM), arguments);
    if (!program.waitForFinished(60000))
        return -1;
    if (errors)
        *errors = QString::fromLocal8Bit(program.readAllStandardError());
    return program.exitCode();
}

} // namespace

TEST(Screenshot, EveryModuleRendersToAReadablePicture)
{
    QTemporaryDir dir;
    for (const ModuleEntry &entry : ModuleCatalogue::entries()) {
        const QString file = dir.filePath(entry.id + QStringLiteral(".png"));
        ASSERT_EQ(runProgram({QStringLiteral("--screenshot"), entry.id, file, QStringLiteral("--size"),
                              QStringLiteral("1000x700")}),
                  0)
            << entry.id.toStdString();
        const QImage image(file);
        // A missing or unreadable file loads as a null image of size 0x0, so this also proves that
        // the picture was written.
        EXPECT_EQ(image.size(), QSize(1000, 700)) << entry.id.toStdString();
    }
}

TEST(Screenshot, ASecondProgramOnTheSameDataFolderIsRefusedWithoutTouchingIt)
{
    QTemporaryDir dir;
    // `first` stays alive to the end of the test, and that is what keeps the folder in use while
    // the program runs.
    DataFolder::Opened first = DataFolder::open(dir.path());
    ASSERT_TRUE(first);
    ASSERT_TRUE(first.store->set(QStringLiteral("k"), QStringLiteral("v")));
    QString errors;
    const QString file = dir.filePath(QStringLiteral("x.png"));
    EXPECT_EQ(runProgram({QStringLiteral("--screenshot"), QStringLiteral("dashboard"), file,
                          QStringLiteral("--data-dir"), dir.path()},
                         &errors),
              1);
    EXPECT_TRUE(errors.contains(QStringLiteral("déjà ouvert avec ce dossier de données")));
    EXPECT_FALSE(QFile::exists(file));
    // The single key written above must still be the whole content, so the refused program added
    // nothing of its own.
    EXPECT_EQ(first.store->keys(), QStringList{QStringLiteral("k")});
}
