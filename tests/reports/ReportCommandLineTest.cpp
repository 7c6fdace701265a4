/*
 * Runs the report command line as a user would and checks its exit status, its two output texts
 * and the files it leaves. Each run builds an environment from the fixture's platform and clock,
 * with a default data folder under the temporary root. That folder does not exist until
 * fillDataFolder() creates it, and one test depends on this order.
 */
#include "BackupFixture.h"

#include "core/DataFolder.h"
#include "reports/ReportCommandLine.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace veldra {
namespace {

class ReportCommandLineTest : public BackupFixture
{
protected:
    struct Run
    {
        // Starts at a value that none of the tests expects, so a status that was never set cannot
        // pass for a result.
        int status = -1;
        QString out;
        QString err;
    };

    Run run(const QStringList &arguments)
    {
        Run result;
        QTextStream out(&result.out);
        QTextStream err(&result.err);
        const BackupCommandEnvironment environment{m_platform, m_clock, out, err, m_root.filePath(u"donnees"_s)};
        result.status = runReportCommandLine(arguments, environment);
        // QTextStream buffers what it writes, so without the flush the strings could still be
        // incomplete when the result is returned.
        out.flush();
        err.flush();
        return result;
    }

    void fillDataFolder()
    {
        // A local, so the store is closed on return, before a command opens the same folder.
        DataFolder::Opened folder = DataFolder::open(m_root.filePath(u"donnees"_s));
        ASSERT_TRUE(folder) << folder.error.toStdString();
        ASSERT_TRUE(folder.store->replaceAll(
            {{Keys::eleveurs, uR"([{"id":"b1","code":"ELV-0001","prenom":"Awa","nom":"Diallo","telephone":"=1+1"}])"_s}}));
    }
};

TEST_F(ReportCommandLineTest, ListsTheReportsAndWritesOneWhereTheWindowWould)
{
    const Run list = run({u"report"_s, u"--list"_s});
    EXPECT_EQ(list.status, 0);
    const QStringList lines = list.out.trimmed().split(u'\n');
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines.at(1), u"eleveurs\tRapport des éleveurs"_s);

    fillDataFolder();
    QDir(m_profile).mkpath(u"Downloads"_s);
    const Run csv = run({u"report"_s, u"eleveurs"_s, u"--csv"_s});
    ASSERT_EQ(csv.status, 0) << csv.err.toStdString();
    ASSERT_TRUE(csv.out.startsWith(u"CSV enregistré : "_s)) << csv.out.toStdString();
    // The prefix "CSV enregistré : " is 17 characters long; the path follows it, up to the line
    // break that trimmed() removes.
    QFile file(csv.out.mid(17).trimmed());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(u"eleveurs-elevage-"_s));
    // The bytes begin with the UTF-8 mark. The literal is cut after \xA8 because a hexadecimal
    // escape takes in as many hex digits as follow, and the "ce" of "espèce" would be read as part
    // of it.
    EXPECT_EQ(file.readAll(), QByteArray("\xEF\xBB\xBF\"Code\";\"Nom\";\"T\xC3\xA9l\xC3\xA9phone\";\"R\xC3\xA9gion\";"
                                         "\"Commune\";\"Village\";\"Esp\xC3\xA8""ce principale\";\"Statut\"\r\n"
                                         "\"ELV-0001\";\"Awa Diallo\";\"'=1+1\";\"\";\"\";\"\";\"\";\"\""));

    const Run pdf = run({u"report"_s, u"general"_s, u"--data-dir"_s, m_root.filePath(u"donnees"_s), u"--pdf"_s});
    ASSERT_EQ(pdf.status, 0) << pdf.err.toStdString();
    EXPECT_TRUE(pdf.out.contains(u"rapport-general-elevage-"_s)) << pdf.out.toStdString();
}

TEST_F(ReportCommandLineTest, WrongLinesShowTheUsageAndFailuresTheirText)
{
    const QList<QStringList> wrong = {
        {u"report"_s},
        {u"report"_s, u"inconnu"_s, u"--pdf"_s},
        {u"report"_s, u"eleveurs"_s},
        {u"report"_s, u"eleveurs"_s, u"--pdf"_s, u"--csv"_s},
        {u"report"_s, u"eleveurs"_s, u"--pdf"_s, u"--data-dir"_s},
        {u"report"_s, u"--list"_s, u"--pdf"_s},
    };
    for (const QStringList &arguments : wrong) {
        const Run r = run(arguments);
        // Status 2 is for a wrong line; a correct line whose work fails gives 1, as below.
        EXPECT_EQ(r.status, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(r.err.startsWith(u"Utilisation :"_s));
    }
    // No data folder there: refused rather than created.
    const Run missing = run({u"report"_s, u"eleveurs"_s, u"--pdf"_s});
    EXPECT_EQ(missing.status, 1);
    EXPECT_FALSE(missing.err.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_root.filePath(u"donnees"_s)));
    // No Downloads folder: the host's answer after the report centre's words.
    fillDataFolder();
    const Run noDownloads = run({u"report"_s, u"eleveurs"_s, u"--pdf"_s});
    EXPECT_EQ(noDownloads.status, 1);
    // The data can be read now, so the failure comes from the missing folder and no longer from
    // the data.
    EXPECT_EQ(noDownloads.err, u"Impossible d'exporter le PDF : Dossier Téléchargements introuvable\n"_s);
}

} // namespace
} // namespace veldra
