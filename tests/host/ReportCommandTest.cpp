/*
 * Checks how CSV and PDF reports are saved to the profile's Downloads folder and opened. A request
 * passes through a list of allowed names and a size limit, PDF content is also decoded and
 * checked, then the file is created under a stamped name and handed to the system. Once the file
 * is written the call succeeds even if opening fails: the PDF answer says so in its opened flag,
 * while the CSV answer is the path alone. Tests that save the same name twice must move the clock.
 */
#include "HostFixture.h"

#include <QJsonObject>

namespace veldra {
namespace {

// The header takes 9 bytes and the rest is filler, so a size of 100 gives 91 letters after it. The
// size must be at least 9.
QByteArray pdfBytes(qsizetype size)
{
    QByteArray pdf("%PDF-1.4\n");
    pdf.append(QByteArray(size - pdf.size(), 'x'));
    return pdf;
}

// Base64 turns each three bytes into four characters: 99 bytes give 132 without padding, and 100
// bytes give 136 with it.
QString pdfBase64(qsizetype size)
{
    return QString::fromLatin1(pdfBytes(size).toBase64());
}

class ReportCommandTest : public HostFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because downloads() is built on m_profile. The folder has
        // to exist beforehand, since the commands report an absent Downloads instead of creating
        // it.
        HostFixture::SetUp();
        makeFolder(downloads());
    }
    QString downloads() const { return inProfile(QStringLiteral("Downloads")); }
};

TEST_F(ReportCommandTest, CsvIsWrittenUnderAStampedNameAndOpenedWithoutWaiting)
{
    // The text opens with a byte order mark, which must reach the file along with the accented
    // letters.
    const QString content = QStringLiteral(u"\uFEFFCode;Client;Montant\nVTE-0007;Aïssata;150 000\n");
    const auto result = m_host.saveReportCsv(QStringLiteral("ventes-elevage.csv"), content);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const QString file = downloads() + u"/ventes-elevage-" + stamp() + u".csv";
    EXPECT_EQ(*result.value, file);
    // The CSV answer is a bare JSON string, unlike the object that a PDF gives.
    EXPECT_EQ(result.json(), QJsonValue(file));
    EXPECT_EQ(readFile(file), content.toUtf8());
    ASSERT_EQ(m_platform.launches().size(), 1);
    EXPECT_EQ(m_platform.launches().first().command,
              (ProcessCommand{QStringLiteral("rundll32.exe"),
                              {QStringLiteral("url.dll,FileProtocolHandler"), file}}));
    EXPECT_FALSE(m_platform.launches().first().waited);
}

TEST_F(ReportCommandTest, EveryWhitelistedNameIsAcceptedWithItsExtension)
{
    // Each stem gets its own nanosecond. Its CSV and PDF share that stamp and differ by extension,
    // so neither blocks the other.
    qint64 time = FakePlatform::defaultTime.count();
    for (const QString &stem : HostService::reportStems()) {
        SCOPED_TRACE(stem.toStdString());
        m_platform.setSystemTime(std::chrono::nanoseconds(++time));
        EXPECT_TRUE(m_host.saveReportCsv(stem + u".csv", QStringLiteral("a;b\n")).ok());
        EXPECT_TRUE(m_host.saveReportPdf(stem + u".pdf", pdfBase64(100)).ok());
    }
    // Two files for each of twelve names; adding a name to the list changes this number.
    EXPECT_EQ(QDir(downloads()).entryList(QDir::Files).size(), 24);
}

TEST_F(ReportCommandTest, CsvFailureToOpenStillAnswersThePath)
{
    // The launch fails after the file is written, and the CSV answer has no field to say so.
    m_platform.setStartError(QStringLiteral("introuvable"));
    const auto result = m_host.saveReportCsv(QStringLiteral("stocks-elevage.csv"), QStringLiteral("x"));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_TRUE(QFile::exists(*result.value));
}

TEST_F(ReportCommandTest, CsvRefusalsLeaveTheDiskUntouched)
{
    // One text covers both reasons, so the label in the trace is what tells a failing row apart.
    const QString refused = QStringLiteral("Nom de CSV invalide ou contenu trop volumineux");
    // The name must equal an allowed stem plus ".csv" exactly. Paths are refused outright rather
    // than cut down to their last part, and neither case nor a trailing blank is forgiven.
    const struct
    {
        const char *label;
        QString filename;
        QString content;
    } cases[] = {
        {"upper-case extension", QStringLiteral("ventes-elevage.CSV"), QStringLiteral("x")},
        {"not in the list", QStringLiteral("ventes.csv"), QStringLiteral("x")},
        {"pdf name", QStringLiteral("ventes-elevage.pdf"), QStringLiteral("x")},
        {"no extension", QStringLiteral("ventes-elevage"), QStringLiteral("x")},
        {"parent folder", QStringLiteral("../ventes-elevage.csv"), QStringLiteral("x")},
        {"sub-folder", QStringLiteral("Downloads/ventes-elevage.csv"), QStringLiteral("x")},
        {"backslash", QStringLiteral("..\\ventes-elevage.csv"), QStringLiteral("x")},
        {"absolute path", m_temp + u"/ventes-elevage.csv", QStringLiteral("x")},
        {"trailing blank", QStringLiteral("ventes-elevage.csv "), QStringLiteral("x")},
        {"empty name", QString(), QStringLiteral("x")},
        // 32 000 001 characters of two bytes each.
        {"64 000 002 bytes", QStringLiteral("ventes-elevage.csv"), QString(32'000'001, QChar(0xe9))},
    };
    const QStringList before = tree();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(m_host.saveReportCsv(c.filename, c.content).error, refused);
    }
    EXPECT_EQ(tree(), before);
    EXPECT_TRUE(m_platform.launches().isEmpty());
}

TEST_F(ReportCommandTest, CsvOfExactlyTheByteLimitIsAccepted)
{
    // 32,000,000 characters of two bytes each make 64,000,000 bytes, which shows that the limit
    // counts encoded bytes and includes its last value.
    const QString content(32'000'000, QChar(0xe9));
    const auto result = m_host.saveReportCsv(QStringLiteral("finances-elevage.csv"), content);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(QFileInfo(*result.value).size(), 64'000'000);
}

TEST_F(ReportCommandTest, PdfIsDecodedWrittenAndOpenedWhileWaiting)
{
    const QByteArray pdf = pdfBytes(100);
    const auto result = m_host.saveReportPdf(QStringLiteral("rapport-general-elevage.pdf"),
                                             QString::fromLatin1(pdf.toBase64()));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const QString file = downloads() + u"/rapport-general-elevage-" + stamp() + u".pdf";
    // Here opened is true because the command was waited for and ended with 0.
    EXPECT_EQ(*result.value, (PdfSaved{file, true}));
    EXPECT_EQ(result.json().toObject(),
              (QJsonObject{{QStringLiteral("path"), file}, {QStringLiteral("opened"), true}}));
    EXPECT_EQ(readFile(file), pdf);
    ASSERT_EQ(m_platform.launches().size(), 1);
    EXPECT_EQ(m_platform.launches().first().command,
              (ProcessCommand{QStringLiteral("rundll32.exe"),
                              {QStringLiteral("url.dll,FileProtocolHandler"), file}}));
    EXPECT_TRUE(m_platform.launches().first().waited);
}

TEST_F(ReportCommandTest, PdfThatCouldNotBeOpenedIsStillSaved)
{
    // The program starts but returns 1, which is enough to clear opened without turning the save
    // into an error.
    m_platform.setExitCode(1);
    auto result = m_host.saveReportPdf(QStringLiteral("sante-elevage.pdf"), pdfBase64(200));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_FALSE(result.value->opened);

    // The first save already holds the name for the default time, so the second would fail at
    // creation without this step.
    m_platform.setSystemTime(FakePlatform::defaultTime + std::chrono::nanoseconds(1));
    m_platform.setStartError(QStringLiteral("introuvable"));
    result = m_host.saveReportPdf(QStringLiteral("sante-elevage.pdf"), pdfBase64(200));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_FALSE(result.value->opened);
    EXPECT_TRUE(QFile::exists(result.value->path));
}

TEST_F(ReportCommandTest, PdfRefusalsComeInOrderAndLeaveTheDiskUntouched)
{
    const QString badName = QStringLiteral("Nom de PDF invalide ou contenu trop volumineux");
    const QString badPdf = QStringLiteral("Fichier PDF invalide");
    const QString name = QStringLiteral("animaux-elevage.pdf");
    // The checks run in the order name, decoding, content. The "/tmp/" row carries "!!", which is
    // not Base64, yet gets the name text. Decoding is strict: the URL alphabet and even a final
    // line break are refused. Decoded content needs at least 100 bytes and must begin with "%PDF-"
    // in upper case, so the 99-byte row fails by one byte, and an empty text decodes without error
    // but is then too short.
    const struct
    {
        const char *label;
        QString filename;
        QString contentB64;
        QString expected; // a text ending in " : " is a prefix
    } cases[] = {
        {"upper-case extension", QStringLiteral("animaux-elevage.PDF"), pdfBase64(100), badName},
        {"csv name", QStringLiteral("animaux-elevage.csv"), pdfBase64(100), badName},
        {"name before content", QStringLiteral("/tmp/animaux-elevage.pdf"), QStringLiteral("!!"), badName},
        {"not Base64", name, QStringLiteral("JVBERi0x!"), QStringLiteral("Décodage du PDF : ")},
        {"URL alphabet", name, QStringLiteral("JVBERi0x-_-_"), QStringLiteral("Décodage du PDF : ")},
        {"line breaks", name, pdfBase64(99) + u"\n", QStringLiteral("Décodage du PDF : ")},
        {"99 bytes", name, pdfBase64(99), badPdf},
        {"empty", name, QString(), badPdf},
        {"no signature", name, QString::fromLatin1(QByteArray(100, 'x').toBase64()), badPdf},
        {"lower-case signature", name,
         QString::fromLatin1(pdfBytes(100).replace("%PDF-", "%pdf-").toBase64()), badPdf},
    };
    const QStringList before = tree();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QString error = m_host.saveReportPdf(c.filename, c.contentB64).error;
        if (c.expected.endsWith(u" : ")) {
            EXPECT_TRUE(error.startsWith(c.expected)) << error.toStdString();
            // Some detail has to follow the prefix, though its wording is left open.
            EXPECT_GT(error.size(), c.expected.size());
        } else {
            EXPECT_EQ(error, c.expected);
        }
    }
    EXPECT_EQ(tree(), before);
    EXPECT_TRUE(m_platform.launches().isEmpty());
}

TEST_F(ReportCommandTest, Base64LimitIsEightyMillionBytes)
{
    // 60 000 000 bytes encode to exactly 80 000 000 characters.
    const QString atLimit = pdfBase64(60'000'000);
    ASSERT_EQ(atLimit.size(), 80'000'000);
    const auto saved = m_host.saveReportPdf(QStringLiteral("pesees-elevage.pdf"), atLimit);
    ASSERT_TRUE(saved.ok()) << saved.error.toStdString();
    EXPECT_EQ(QFileInfo(saved.value->path).size(), 60'000'000);

    // One more character makes 80,000,001. The answer is the size text and not a decoding error,
    // so the length is checked before any decoding.
    EXPECT_EQ(m_host.saveReportPdf(QStringLiteral("pesees-elevage.pdf"), atLimit + u'=').error,
              QStringLiteral("Nom de PDF invalide ou contenu trop volumineux"));
}

TEST_F(ReportCommandTest, MissingFoldersUseEachCommandsWording)
{
    // The CSV text spells the folder without accents and the PDF text with them, and both
    // spellings are fixed here. Without a profile the two commands agree.
    const struct
    {
        const char *label;
        bool profile;
        QString csvError;
        QString pdfError;
    } cases[] = {
        {"no Downloads", true, QStringLiteral("Dossier Telechargements introuvable"),
         QStringLiteral("Dossier Téléchargements introuvable")},
        {"no profile", false, QStringLiteral("Dossier utilisateur introuvable"),
         QStringLiteral("Dossier utilisateur introuvable")},
    };
    ASSERT_TRUE(QDir(downloads()).removeRecursively());
    // Taken after Downloads is removed, so the final comparison also shows that no command created
    // it again.
    const QStringList before = tree();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // An empty optional makes the platform report no profile folder at all.
        m_platform.setProfileFolder(c.profile ? std::optional<QString>(m_profile) : std::nullopt);
        EXPECT_EQ(m_host.saveReportCsv(QStringLiteral("achats-elevage.csv"), QStringLiteral("x")).error,
                  c.csvError);
        EXPECT_EQ(m_host.saveReportPdf(QStringLiteral("achats-elevage.pdf"), pdfBase64(100)).error,
                  c.pdfError);
    }
    // A file called Downloads is no folder either.
    m_platform.setProfileFolder(m_profile);
    writeFile(downloads(), "x");
    EXPECT_EQ(m_host.saveReportCsv(QStringLiteral("achats-elevage.csv"), QStringLiteral("x")).error,
              QStringLiteral("Dossier Telechargements introuvable"));
    // The blocking file came from the test itself and has to go before the tree can match the
    // first listing.
    ASSERT_TRUE(QFile::remove(downloads()));
    EXPECT_EQ(tree(), before);
    EXPECT_TRUE(m_platform.launches().isEmpty());
}

TEST_F(ReportCommandTest, ExistingFileIsNeverOverwritten)
{
    // Both names are worked out from the default clock, so they are the ones the next two calls
    // will ask for. The extension keeps them apart.
    const QString csv = downloads() + u"/ventes-elevage-" + stamp() + u".csv";
    const QString pdf = downloads() + u"/ventes-elevage-" + stamp() + u".pdf";
    writeFile(csv, "earlier");
    writeFile(pdf, "earlier");
    const QString csvError
        = m_host.saveReportCsv(QStringLiteral("ventes-elevage.csv"), QStringLiteral("x")).error;
    // Creation has to fail when the name is taken, instead of truncating the file or choosing
    // another name.
    EXPECT_TRUE(csvError.startsWith(u"Creation du CSV : ")) << csvError.toStdString();
    const QString pdfError = m_host.saveReportPdf(QStringLiteral("ventes-elevage.pdf"), pdfBase64(100)).error;
    EXPECT_TRUE(pdfError.startsWith(u"Création du PDF : ")) << pdfError.toStdString();
    EXPECT_EQ(readFile(csv), "earlier");
    EXPECT_EQ(readFile(pdf), "earlier");
    EXPECT_TRUE(m_platform.launches().isEmpty());
}

TEST_F(ReportCommandTest, ClockBefore1970FailsWithTheClocksText)
{
    // One nanosecond before the epoch is already too early for a stamp.
    m_platform.setSystemTime(std::chrono::nanoseconds(-1));
    const QString expected
        = QStringLiteral("L’horloge du système indique une date antérieure au 1er janvier 1970");
    EXPECT_EQ(m_host.saveReportCsv(QStringLiteral("ventes-elevage.csv"), QStringLiteral("x")).error,
              expected);
    EXPECT_EQ(m_host.saveReportPdf(QStringLiteral("ventes-elevage.pdf"), pdfBase64(100)).error, expected);
    // SetUp created this folder, so being empty means that no file was started before the clock
    // was read.
    EXPECT_TRUE(QDir(downloads()).isEmpty());
}

} // namespace
} // namespace veldra
