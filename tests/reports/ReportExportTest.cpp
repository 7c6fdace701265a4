/*
 * Checks the CSV and PDF exports of a report by what comes out of them: exact CSV bytes, the
 * one-byte text the PDF fonts get, the wrapped lines, and the finished PDF. The PDF tests fill a
 * ReportTable, give it to reportPdf with a fixed time, and pass the resulting bytes to readPdf.
 * That helper writes them to a temporary file and runs pdftotext, qpdf and pdfinfo on it, so the
 * expectations on page text and document information need these programs installed. The tests
 * share no state beyond the constant kNow.
 */
#include "reports/ReportCsv.h"
#include "reports/ReportPdf.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace veldra;

namespace {

ReportRow textRow(std::initializer_list<QString> texts)
{
    ReportRow row;
    for (const QString &t : texts)
        row.append(ReportCell(t));
    return row;
}

// What a real reader of PDFs finds in the document: the text of each page
// (pdftotext), and whether the file's structure is sound (qpdf --check).
struct PdfReading
{
    // One entry per page; stays empty when the file could not be written or pdftotext printed
    // nothing.
    QStringList pages;
    bool structureSound = false;
    // Raw output of pdfinfo, in which the padding after each label counts for the tests that
    // search it.
    QString info;
};

// The temporary folder lives until the return, so the three programs must have finished with the
// file by then. A failed or short write gives back the default reading, with no pages and
// structureSound false.
PdfReading readPdf(const QByteArray &pdf)
{
    PdfReading reading;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"rapport.pdf"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return reading;
    // Closing flushes the buffered bytes; the programs open the file by its path and could
    // otherwise read it cut short.
    file.close();
    QProcess text;
    // The final "-" sends the text to standard output, and -layout keeps table columns side by
    // side.
    text.start(u"pdftotext"_s, {u"-layout"_s, u"-enc"_s, u"UTF-8"_s, path, u"-"_s});
    text.waitForFinished(60000);
    // pdftotext ends each page with a form feed, so three pages split into four pieces. The blank
    // last piece is dropped below, which keeps the size equal to the page count.
    reading.pages = QString::fromUtf8(text.readAllStandardOutput()).split(u'\f');
    if (!reading.pages.isEmpty() && reading.pages.constLast().trimmed().isEmpty())
        reading.pages.removeLast();
    QProcess check;
    check.start(u"qpdf"_s, {u"--check"_s, path});
    check.waitForFinished(60000);
    reading.structureSound = check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0;
    QProcess info;
    info.start(u"pdfinfo"_s, {path});
    info.waitForFinished(60000);
    reading.info = QString::fromUtf8(info.readAllStandardOutput());
    return reading;
}

// Hour, minute and second have one digit each, so the footer expected below, 09:05:07, also proves
// the zero padding.
const QDateTime kNow(QDate(2026, 12, 18), QTime(9, 5, 7));

} // namespace

TEST(ReportCsv, QuotesEveryFieldGuardsFormulasAndJoinsLinesWithCrLf)
{
    // The same "-5" appears once as a number and once as text: only the text form must get the
    // guarding apostrophe.
    const QList<ReportRow> rows = {
        {ReportCell(u"=SOMME(A1:A3)"_s), ReportCell::number(u"-5"_s), ReportCell(u"Awa \"la grande\""_s)},
        {ReportCell(u"  +221 77"_s), ReportCell(), ReportCell(u"\t@client"_s)},
        {ReportCell(u"-5"_s), ReportCell::number(u"2.5"_s), ReportCell(u"Bœuf · 1\u202f200 FCFA"_s)},
    };
    const QByteArray csv = reportCsv({u"Code"_s, u"Montant"_s, u"Client"_s}, rows);
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    EXPECT_FALSE(csv.endsWith("\r\n"));
    // The three bytes of the UTF-8 mark are cut off first. Splitting at the line feed leaves the
    // carriage return on each line but the last, which has no line end.
    const QList<QByteArray> lines = csv.mid(3).split('\n');
    ASSERT_EQ(lines.size(), 4);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        EXPECT_TRUE(lines.at(i).endsWith('\r')) << i;
    EXPECT_EQ(lines.at(0), "\"Code\";\"Montant\";\"Client\"\r");
    EXPECT_EQ(lines.at(1), "\"'=SOMME(A1:A3)\";\"-5\";\"Awa \"\"la grande\"\"\"\r");
    // Leading spaces or a tab do not hide a formula sign: the apostrophe goes in front of the
    // blanks, which are kept. An empty cell is still written as a pair of quotes.
    EXPECT_EQ(lines.at(2), "\"'  +221 77\";\"\";\"'\t@client\"\r");
    EXPECT_EQ(lines.at(3), QString(u"\"'-5\";\"2.5\";\"Bœuf · 1\u202f200 FCFA\""_s).toUtf8());
}

TEST(ReportCsv, AnEmptyRegisterGivesTheHeaderLineOnly)
{
    EXPECT_EQ(reportCsv({u"Code"_s, u"Nom"_s}, {}), "\xEF\xBB\xBF\"Code\";\"Nom\"");
}

TEST(ReportPdfText, ReplacesWhatTheStandardFontsCannotShow)
{
    const struct
    {
        QString text;
        // One byte per character, with é as E9. Typographic characters may grow, as "…" does to
        // three dots, while a cow, two UTF-16 units in the QString, gives a single question mark.
        QByteArray shown;
    } cases[] = {
        {u"Bœuf Œuvre"_s, "Boeuf OEuvre"},
        {u"1\u00a0200\u202f000"_s, "1 200 000"},
        {u"l’éleveur ‘a’ “b”"_s, "l'\xE9leveur 'a' \"b\""},
        {u"a–b—c…"_s, "a-b-c..."},
        {u"5 €"_s, "5 EUR"},
        {u"¡Hé! ÿ"_s, "\xA1H\xE9! \xFF"},
        {u"مرحبا"_s, "?????"},
        {u"🐄 vache"_s, "? vache"},
        {u"a\u0001b\u00a0"_s, "a?b "},
        {u"~ \u007f"_s, "~ ?"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(reportPdfText(c.text), c.shown) << c.text.toStdString();
}

TEST(ReportPdfFont, WrapsAtLineBreaksBetweenWordsAndInsideLongWords)
{
    const ReportPdfFont &font = ReportPdfFont::of(ReportPdfFont::Face::Regular);
    const double size = 9;
    // Widths from the standard Helvetica metrics: "a" is 556, a space 278.
    EXPECT_DOUBLE_EQ(font.width("a", 1000), 556);
    EXPECT_DOUBLE_EQ(font.width(" ", 1000), 278);
    // Three times 556 at size 9 is 15.012 points; the widths given to wrap below are built from
    // it.
    const double aaa = font.width("aaa", size);

    EXPECT_EQ(font.wrap(u""_s, size, 100), QList<QByteArray>{QByteArray()});
    // Text made of blanks gives one empty line, not an empty list.
    EXPECT_EQ(font.wrap(u"   "_s, size, 100), QList<QByteArray>{QByteArray()});
    EXPECT_EQ(font.wrap(u"un\r\n\ndeux"_s, size, 100), (QList<QByteArray>{"un", "", "deux"}));
    // Two words and one space fit exactly, at 32.526 points, so a line may be as wide as the
    // limit. The double space counts and prints as one.
    EXPECT_EQ(font.wrap(u"aaa  aaa aaa"_s, size, 2 * aaa + font.width(" ", size)),
              (QList<QByteArray>{"aaa aaa", "aaa"}));
    // A word wider than the line is broken between characters, each line
    // filled as far as it goes, and the next word follows on its last line.
    EXPECT_EQ(font.wrap(u"aaaaaaa a"_s, size, aaa + 0.01), (QList<QByteArray>{"aaa", "aaa", "a a"}));
    // Lines never hold more than the width they were given.
    const QString long_ = u"Intervention sanitaire sur le troupeau de la commune de Dakoro, avec rappel."_s;
    for (const QByteArray &line : font.wrap(long_, size, 120))
        EXPECT_LE(font.width(line, size), 120) << line.constData();
}

TEST(ReportPdf, RepeatsTitleAndHeaderOnEveryPageAndNumbersThePages)
{
    ReportTable report;
    report.title = u"Rapport des éleveurs"_s;
    report.subtitle = u"Coopérative de Dakoro"_s;
    report.summary = {u"Total : 40"_s};
    report.headers = {u"Code"_s, u"Nom"_s, u"Téléphone"_s, u"Région"_s, u"Commune"_s, u"Village"_s,
                      u"Espèce principale"_s, u"Statut"_s};
    // The fourth row holds a line break in its village cell and so is taller than the others. The
    // numbers run from ELV-0001 to ELV-0040.
    for (int i = 0; i < 40; ++i)
        report.rows.append(textRow({u"ELV-%1"_s.arg(i + 1, 4, 10, QChar(u'0')), u"Bœuf Awa"_s, u"+227 90"_s,
                                    u"Maradi"_s, u"Dakoro"_s, i == 3 ? u"Ligne une\nLigne deux"_s : u"Kornaka"_s,
                                    u"Bovin 🐄"_s, u"Actif"_s}));
    const ReportPdfResult result = reportPdf(report, kNow);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    ASSERT_EQ(result.pages, 3);
    const PdfReading pdf = readPdf(result.pdf);
    EXPECT_TRUE(pdf.structureSound);
    EXPECT_TRUE(pdf.info.contains(u"Title:           Rapport des éleveurs"_s)) << pdf.info.toStdString();
    EXPECT_TRUE(pdf.info.contains(u"Author:          VELDRA Élevage Pro"_s));
    // A4 in landscape, in points.
    EXPECT_TRUE(pdf.info.contains(u"Page size:       841.89 x 595.28 pts"_s));
    ASSERT_EQ(pdf.pages.size(), 3);
    for (int p = 0; p < 3; ++p) {
        const QString &page = pdf.pages.at(p);
        EXPECT_TRUE(page.contains(u"Rapport des éleveurs"_s)) << p;
        EXPECT_TRUE(page.contains(u"ÉLEVAGE PRO"_s)) << p;
        EXPECT_TRUE(page.contains(u"Espèce principale"_s)) << p;
        EXPECT_TRUE(page.contains(u"VELDRA Élevage Pro v1.0.5 - Rapport hors connexion - 18/12/2026 09:05:07"_s));
        // pdftotext closes up the spaces of "n / N".
        EXPECT_TRUE(page.contains(QRegularExpression(u"%1 ?/ ?3"_s.arg(p + 1)))) << p;
    }
    // The summary belongs to the first page only, unlike the title and the column headers.
    EXPECT_TRUE(pdf.pages.at(0).contains(u"Total : 40"_s));
    EXPECT_FALSE(pdf.pages.at(1).contains(u"Total : 40"_s));
    EXPECT_TRUE(pdf.pages.at(0).contains(u"Boeuf Awa"_s));
    EXPECT_TRUE(pdf.pages.at(0).contains(u"Bovin ?"_s));
    EXPECT_TRUE(pdf.pages.at(0).contains(u"Ligne deux"_s));
    // The last row on the last page shows that the page breaks did not cut off the end of the
    // table.
    EXPECT_TRUE(pdf.pages.at(2).contains(u"ELV-0040"_s));
}

TEST(ReportPdf, AnEmptyReportShowsOneRowAndAnOverlongRowStopsTheExport)
{
    ReportTable empty;
    empty.title = u"Rapport des achats"_s;
    empty.headers = {u"Code"_s, u"Date"_s};
    const ReportPdfResult none = reportPdf(empty, kNow);
    ASSERT_TRUE(none.ok());
    const PdfReading pdf = readPdf(none.pdf);
    ASSERT_EQ(pdf.pages.size(), 1);
    EXPECT_TRUE(pdf.pages.at(0).contains(u"Aucune donnée enregistrée"_s));
    EXPECT_TRUE(pdf.pages.at(0).contains(QRegularExpression(u"1 ?/ ?1"_s)));

    // The copy keeps the title and headers that just exported well, so only the added row can
    // cause the refusal.
    ReportTable tall = empty;
    QString many;
    // Sixty lines in one cell make a row higher than a page. The export is refused as a whole,
    // with an error and no partial document.
    for (int i = 0; i < 60; ++i)
        many += u"ligne\n"_s;
    tall.rows = {textRow({u"ACH-0001"_s, many})};
    const ReportPdfResult refused = reportPdf(tall, kNow);
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.pdf.isEmpty());
    EXPECT_EQ(refused.error, u"Une ligne du rapport est trop longue pour une page PDF."_s);
}
