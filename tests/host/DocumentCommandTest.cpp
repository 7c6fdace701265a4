/*
 * Checks how the host service writes an HTML report or a commercial document to the temporary
 * folder and has it opened. The tests call m_host, then compare the error text, the files on disk
 * and the launches recorded by m_platform. The order they pin down is: refuse bad input before
 * touching the disk, create the folder, create a file under a name not yet taken, then open it.
 * The clock is part of each file name, so a test that writes the same document twice moves it in
 * between.
 */
#include "HostFixture.h"

namespace veldra {
namespace {

// The degree sign takes two bytes in UTF-8 and the long dash three, so this text has more bytes
// than characters. The limit tests therefore subtract toUtf8().size(), not size(), to land on an
// exact byte count.
const QString kHtml
    = QStringLiteral(u"<!doctype html><html><body>Facture n° VTE-0007 — 150 000 FCFA</body></html>");

class DocumentCommandTest : public HostFixture
{
protected:
    QString reportFolder() const { return inTemp(QStringLiteral("veldra-elevage-rapports")); }
    QString documentFolder() const { return inTemp(QStringLiteral("veldra-elevage-documents-commerciaux")); }
};

TEST_F(DocumentCommandTest, HtmlReportIsWrittenAndOpenedWhileWaiting)
{
    ASSERT_TRUE(QDir(m_temp).removeRecursively()); // the folder is created with its parents
    const auto result = m_host.openReportDocument(kHtml);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    // A report that opened has nothing to hand back, which becomes JSON null.
    EXPECT_TRUE(result.json().isNull());
    const QString file = reportFolder() + u"/rapport-4242-" + stamp() + u".html";
    EXPECT_EQ(readFile(file), kHtml.toUtf8());
    ASSERT_EQ(m_platform.launches().size(), 1);
    EXPECT_EQ(m_platform.launches().first().command,
              (ProcessCommand{QStringLiteral("explorer.exe"), {file}}));
    EXPECT_TRUE(m_platform.launches().first().waited);
}

TEST_F(DocumentCommandTest, CommercialDocumentNamesFollowKindAndReference)
{
    // The kind loses its space and apostrophe in the file name, so "Bon d'achat" gives
    // "Bondachat", while the ç of "Reçu" stays. The reference goes in unchanged, even with nothing
    // after its hyphen, which leaves the two hyphens of "Facture-VTE--".
    const struct
    {
        QString reference;
        QString kind;
        QString namePrefix;
    } cases[] = {
        {QStringLiteral("VTE-0007"), QStringLiteral("Facture"), QStringLiteral("Facture-VTE-0007-")},
        {QStringLiteral("REC-0012"), QStringLiteral("Reçu"), QStringLiteral("Reçu-REC-0012-")},
        {QStringLiteral("ACH-A-12"), QStringLiteral("Bon d'achat"), QStringLiteral("Bondachat-ACH-A-12-")},
        {QStringLiteral("VTE-"), QStringLiteral("Facture"), QStringLiteral("Facture-VTE--")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reference.toStdString());
        // The expected name below is built from this moved clock, since stamp() gives just the
        // default time.
        m_platform.setSystemTime(m_platform.systemTime() + std::chrono::nanoseconds(1));
        const auto result = m_host.openCommercialDocument(kHtml, c.reference, c.kind);
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
        const QString file = documentFolder() + u'/' + c.namePrefix + u"4242-"
            + QString::number(m_platform.systemTime().count()) + u".html";
        EXPECT_EQ(readFile(file), kHtml.toUtf8());
        // Launches add up over the cases, so the last one belongs to this case. The empty argument
        // stands where start looks for a window title; without it, a quoted path would be taken as
        // the title.
        const auto &launch = m_platform.launches().constLast();
        // The path is one argument of its own; nothing is joined into a command line.
        EXPECT_EQ(launch.command,
                  (ProcessCommand{QStringLiteral("cmd"),
                                  {QStringLiteral("/C"), QStringLiteral("start"), QString(), file}}));
        EXPECT_TRUE(launch.waited);
    }
    EXPECT_EQ(QDir(documentFolder()).entryList(QDir::Files).size(), 4);
}

TEST_F(DocumentCommandTest, CommercialRefusalsComeInOrderAndLeaveTheDiskUntouched)
{
    // The oversized row below pads kHtml with one-byte letters to 2,000,001 bytes, one more than a
    // commercial document may have.
    const QString badHtml = QStringLiteral("Document HTML invalide ou trop volumineux");
    const QString badReference = QStringLiteral("Reference de document invalide");
    const QString badKind = QStringLiteral("Type de document invalide");
    const QString invoice = QStringLiteral("Facture");
    // Rows with several bad arguments show the order of the checks: HTML, reference, kind. The
    // first row has all three wrong and gets the HTML text; "vte-0007" with kind "x" gets the
    // reference text. The doctype must open the text, in lower case and with its closing bracket.
    // Dots, slashes, blanks, & and non-ASCII characters are refused in a reference, which becomes
    // part of a file name. Kinds match letter for letter, so a lost cedilla or a curly apostrophe
    // is refused.
    const struct
    {
        QString html;
        QString reference;
        QString kind;
        QString expected;
    } cases[] = {
        {QStringLiteral("<!DOCTYPE html><html></html>"), QStringLiteral("x"), QStringLiteral("x"), badHtml},
        {QStringLiteral("<!doctype html"), QStringLiteral("VTE-0007"), invoice, badHtml},
        {QStringLiteral(" <!doctype html>"), QStringLiteral("VTE-0007"), invoice, badHtml},
        {kHtml + QString(2'000'000 - kHtml.toUtf8().size() + 1, u'x'), QStringLiteral("VTE-0007"), invoice,
         badHtml},
        {kHtml, QStringLiteral("vte-0007"), QStringLiteral("x"), badReference},
        {kHtml, QStringLiteral("VTE-00 7"), invoice, badReference},
        {kHtml, QStringLiteral("VTE-../x"), invoice, badReference},
        {kHtml, QStringLiteral("VTE-0007/.."), invoice, badReference},
        {kHtml, QStringLiteral("VTE-..\\..\\x"), invoice, badReference},
        {kHtml, QStringLiteral("VTE-0007.html"), invoice, badReference},
        {kHtml, QStringLiteral("/tmp/VTE-0007"), invoice, badReference},
        {kHtml, QStringLiteral("C:\\VTE-0007"), invoice, badReference},
        {kHtml, QStringLiteral(u"VTE-00é7"), invoice, badReference},
        {kHtml, QStringLiteral(u"VTE-００７"), invoice, badReference},
        {kHtml, QStringLiteral("VTE"), invoice, badReference},
        {kHtml, QStringLiteral("FAC-0007"), invoice, badReference},
        {kHtml, QStringLiteral("VTE-0007&calc"), invoice, badReference},
        {kHtml, QStringLiteral("VTE-0007"), QStringLiteral("facture"), badKind},
        {kHtml, QStringLiteral("VTE-0007"), QStringLiteral("Recu"), badKind},
        {kHtml, QStringLiteral("ACH-0001"), QStringLiteral(u"Bon d’achat"), badKind},
        {kHtml, QStringLiteral("VTE-0007"), QStringLiteral("../Facture"), badKind},
        {kHtml, QStringLiteral("VTE-0007"), QString(), badKind},
    };
    // Taken before the first call, so even an empty folder created ahead of a refusal would show
    // up as a difference.
    const QStringList before = tree();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reference.toStdString() + " / " + c.kind.toStdString());
        EXPECT_EQ(m_host.openCommercialDocument(c.html, c.reference, c.kind).error, c.expected);
    }
    EXPECT_EQ(tree(), before);
    EXPECT_TRUE(m_platform.launches().isEmpty());
}

TEST_F(DocumentCommandTest, HtmlReportRefusalsLeaveTheDiskUntouched)
{
    const QString refused = QStringLiteral("Rapport HTML invalide ou trop volumineux");
    // Reports follow the same doctype rule but have their own limit: the last row comes to
    // 4,000,001 bytes, one too many.
    const QString cases[] = {
        QStringLiteral("<!DOCTYPE html><html></html>"),
        QStringLiteral("<!doctype htm"),
        QString(),
        kHtml + QString(4'000'000 - kHtml.toUtf8().size() + 1, u'x'),
    };
    const QStringList before = tree();
    for (const QString &html : cases)
        EXPECT_EQ(m_host.openReportDocument(html).error, refused);
    EXPECT_EQ(tree(), before);
    EXPECT_TRUE(m_platform.launches().isEmpty());
}

TEST_F(DocumentCommandTest, HtmlOfExactlyTheByteLimitsIsAccepted)
{
    EXPECT_TRUE(m_host.openReportDocument(QStringLiteral("<!doctype html>")).ok());
    const QString report = kHtml + QString(4'000'000 - kHtml.toUtf8().size(), u'x');
    // The first report took the name for the current time and an existing file is not replaced, so
    // the second report needs a new stamp. The commercial document goes to another folder and
    // needs no further step.
    m_platform.setSystemTime(m_platform.systemTime() + std::chrono::nanoseconds(1));
    EXPECT_TRUE(m_host.openReportDocument(report).ok());
    const QString document = kHtml + QString(2'000'000 - kHtml.toUtf8().size(), u'x');
    EXPECT_TRUE(
        m_host.openCommercialDocument(document, QStringLiteral("VTE-0007"), QStringLiteral("Facture")).ok());
}

TEST_F(DocumentCommandTest, OpeningFailuresAreReported)
{
    const QString invoice = QStringLiteral("Facture");
    // The command starts but ends with 1, and that code closes both error texts.
    m_platform.setExitCode(1);
    EXPECT_EQ(m_host.openReportDocument(kHtml).error, QStringLiteral("Ouverture du rapport echouee : 1"));
    EXPECT_EQ(m_host.openCommercialDocument(kHtml, QStringLiteral("VTE-0007"), invoice).error,
              QStringLiteral("Ouverture du document echouee : 1"));

    // Without this step the second round would stop at the names already taken and never reach the
    // launch. The exit code is still 1, yet the failure to start is what gets reported.
    m_platform.setSystemTime(m_platform.systemTime() + std::chrono::nanoseconds(1));
    m_platform.setStartError(QStringLiteral("Programme introuvable"));
    EXPECT_EQ(m_host.openReportDocument(kHtml).error,
              QStringLiteral("Navigateur indisponible : Programme introuvable"));
    EXPECT_EQ(m_host.openCommercialDocument(kHtml, QStringLiteral("VTE-0007"), invoice).error,
              QStringLiteral("Navigateur indisponible : Programme introuvable"));
    // The files stay where they were written.
    EXPECT_EQ(QDir(reportFolder()).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(QDir(documentFolder()).entryList(QDir::Files).size(), 2);
}

TEST_F(DocumentCommandTest, FolderAndFileFailuresAreReported)
{
    // A plain file under the folder's name blocks its creation even for a privileged user, whom a
    // read-only parent would not stop.
    writeFile(reportFolder(), "a file in the way");
    writeFile(documentFolder(), "a file in the way");
    QString error = m_host.openReportDocument(kHtml).error;
    EXPECT_TRUE(error.startsWith(u"Dossier de rapports : ")) << error.toStdString();
    error = m_host.openCommercialDocument(kHtml, QStringLiteral("VTE-0007"), QStringLiteral("Facture")).error;
    EXPECT_TRUE(error.startsWith(u"Dossier temporaire : ")) << error.toStdString();
    ASSERT_TRUE(QFile::remove(reportFolder()));
    ASSERT_TRUE(QFile::remove(documentFolder()));

    // Same clock and process stamps: the name is taken and the file is not overwritten.
    makeFolder(reportFolder());
    makeFolder(documentFolder());
    const QString report = reportFolder() + u"/rapport-4242-" + stamp() + u".html";
    const QString document = documentFolder() + u"/Facture-VTE-0007-4242-" + stamp() + u".html";
    writeFile(report, "earlier");
    writeFile(document, "earlier");
    error = m_host.openReportDocument(kHtml).error;
    EXPECT_TRUE(error.startsWith(u"Creation du rapport : ")) << error.toStdString();
    error = m_host.openCommercialDocument(kHtml, QStringLiteral("VTE-0007"), QStringLiteral("Facture")).error;
    EXPECT_TRUE(error.startsWith(u"Creation du document : ")) << error.toStdString();
    EXPECT_EQ(readFile(report), "earlier");
    EXPECT_EQ(readFile(document), "earlier");
    EXPECT_TRUE(m_platform.launches().isEmpty());
}

TEST_F(DocumentCommandTest, ClockBefore1970FailsWithTheClocksText)
{
    // A negative count lies before the epoch and gives no usable stamp. Both commands must pass on
    // the clock's text without a prefix of their own.
    m_platform.setSystemTime(std::chrono::nanoseconds(-5));
    const QString expected
        = QStringLiteral("L’horloge du système indique une date antérieure au 1er janvier 1970");
    EXPECT_EQ(m_host.openReportDocument(kHtml).error, expected);
    EXPECT_EQ(m_host.openCommercialDocument(kHtml, QStringLiteral("REC-0001"), QStringLiteral("Reçu")).error,
              expected);
    // This holds for an absent folder as well as for an empty one: either way no document was
    // written.
    EXPECT_TRUE(QDir(documentFolder()).isEmpty());
    EXPECT_TRUE(m_platform.launches().isEmpty());
}

} // namespace
} // namespace veldra
