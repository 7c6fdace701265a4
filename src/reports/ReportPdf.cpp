/*
 * Lays a report out on landscape A4 pages with libharu and returns the finished PDF as bytes.
 * Texts are first reduced to single-byte characters, then wrapped with widths measured from the
 * library's own fonts, so the computed line breaks match what is drawn. The writer moves a cursor
 * down the page, starts a new page when a block would pass the floor, and adds the footers last,
 * once the page count is known. Library errors are collected by a callback and turned into the
 * result's error text.
 */
#include "reports/ReportPdf.h"

#include <hpdf.h>

#ifndef VELDRA_VERSION
#error "VELDRA_VERSION must name the application version"
#endif

#include <algorithm>
#include <memory>
#include <optional>

namespace veldra {

namespace {

// Page geometry, in PDF points from the bottom left corner.
constexpr double kPageWidth = 841.89;
constexpr double kPageHeight = 595.28;
constexpr double kMargin = 34;
// 841.89 less two margins of 34 leaves 773.89 points.
constexpr double kTableWidth = kPageWidth - 2 * kMargin;
constexpr double kColumnGap = 3;
constexpr double kCellPadding = 5;
constexpr double kTop = 495.28; // where the drawing starts under the title block
constexpr double kSummaryFloor = 66;
constexpr double kRowFloor = 52;
constexpr double kHighestRow = 440.28;

struct Rgb
{
    HPDF_REAL r, g, b;
};
constexpr Rgb kGreen{0.03f, 0.45f, 0.26f};
constexpr Rgb kDark{0.07f, 0.15f, 0.11f};
constexpr Rgb kGrey{0.38f, 0.46f, 0.41f};
constexpr Rgb kPaleGreen{0.93f, 0.97f, 0.94f};
constexpr Rgb kRule{0.83f, 0.89f, 0.85f};
constexpr Rgb kWhite{1, 1, 1};

// Single-byte text, as libharu expects. A hexadecimal escape swallows any hexadecimal digits after
// it, so a letter from a to f right after one would need a split literal.
const char kAuthor[] = "VELDRA \xC9levage Pro";
const char kSubject[] = "Rapport d'\xE9levage g\xE9n\xE9r\xE9 hors connexion";

// libharu reports its errors here: they are kept and checked after each
// step, never thrown through the C library.
struct HaruErrors
{
    // The first error is the one reported; later ones may only follow from it.
    HPDF_STATUS first = HPDF_OK;
    HPDF_STATUS detail = 0;
};

// The library calls this with the address given to HPDF_New, so the HaruErrors object must outlive
// its document.
void onHaruError(HPDF_STATUS error, HPDF_STATUS detail, void *data)
{
    auto *errors = static_cast<HaruErrors *>(data);
    if (errors->first == HPDF_OK) {
        errors->first = error;
        errors->detail = detail;
    }
}

struct DocFree
{
    void operator()(HPDF_Doc doc) const { HPDF_Free(doc); }
};
using Doc = std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, DocFree>;

// Measures each character code on its own in a throwaway document, in thousandths of the font
// size. Codes below 0x20 keep width 0, and the whole array is zero when the library gives no
// document or font.
std::array<quint16, 256> measuredWidths(const char *fontName)
{
    std::array<quint16, 256> widths{};
    // Declared before the document so that it is destroyed after it.
    HaruErrors errors;
    const Doc doc(HPDF_New(onHaruError, &errors));
    if (!doc)
        return widths;
    HPDF_Font font = HPDF_GetFont(doc.get(), fontName, "WinAnsiEncoding");
    if (!font)
        return widths;
    for (int c = 0x20; c < 256; ++c) {
        const HPDF_BYTE byte = HPDF_BYTE(c);
        widths[size_t(c)] = quint16(HPDF_Font_TextWidth(font, &byte, 1).width);
    }
    return widths;
}

bool operator==(const Rgb &a, const Rgb &b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Draws one report, in one call of run(). m_y is the top edge of the free space; it falls as
// blocks are drawn, since PDF heights grow upwards, and newPage() sets it back to kTop.
class Writer
{
public:
    // The members are initialised in their declared order, each size from the one before. Five
    // columns share 773.89 less four gaps of 3, so each is 152.378 wide, with 9 point text on 12
    // point lines; from eight columns on it is 8 on 11. A report without headers counts as one
    // column, which avoids a division by zero. The report is held by reference and must outlive
    // the writer.
    Writer(const ReportTable &report, const QDateTime &now)
        : m_report(report)
        , m_now(now)
        , m_columns(int(std::max<qsizetype>(1, report.headers.size())))
        , m_columnWidth((kTableWidth - kColumnGap * (m_columns - 1)) / m_columns)
        , m_fontSize(m_columns >= 8 ? 8 : 9)
        , m_lineHeight(m_fontSize + 3)
        , m_regular(ReportPdfFont::of(ReportPdfFont::Face::Regular))
        , m_bold(ReportPdfFont::of(ReportPdfFont::Face::Bold))
    { }

    ReportPdfResult run()
    {
        m_doc.reset(HPDF_New(onHaruError, &m_errors));
        if (!m_doc)
            return failed();
        HPDF_SetCompressionMode(m_doc.get(), HPDF_COMP_ALL);
        m_helvetica = HPDF_GetFont(m_doc.get(), "Helvetica", "WinAnsiEncoding");
        m_helveticaBold = HPDF_GetFont(m_doc.get(), "Helvetica-Bold", "WinAnsiEncoding");
        const QByteArray title = reportPdfText(m_report.title);
        HPDF_SetInfoAttr(m_doc.get(), HPDF_INFO_TITLE, title.constData());
        HPDF_SetInfoAttr(m_doc.get(), HPDF_INFO_AUTHOR, kAuthor);
        HPDF_SetInfoAttr(m_doc.get(), HPDF_INFO_SUBJECT, kSubject);
        if (m_errors.first != HPDF_OK)
            return failed();

        // Wrapped before the first page because newPage() repeats the title block on each one.
        // From x 171, a width of 628.89 ends at 799.89, inside the right margin at 807.89.
        m_titleLines = m_bold.wrap(m_report.title, 16, 628.89);
        // Only the first line of the subtitle is drawn. wrap() returns at least one line, even for
        // an empty text, so there is a first one.
        m_subtitleLine = m_regular.wrap(m_report.subtitle, 9, 628.89).constFirst();
        for (const QString &header : m_report.headers)
            m_headerLines.append(m_bold.wrap(header, m_fontSize, m_columnWidth - 2 * kCellPadding));

        newPage();
        for (const QString &line : m_report.summary)
            drawSummary(line);
        if (!m_report.summary.isEmpty())
            m_y -= 8;
        drawHeader();
        if (m_report.rows.isEmpty()) {
            // The placeholder has a single cell; drawRow() leaves the other columns empty.
            if (!drawRow(ReportRow{ReportCell(QStringLiteral("Aucune donnée enregistrée"))}, 0))
                return tooHigh();
        }
        for (qsizetype i = 0; i < m_report.rows.size(); ++i) {
            if (!drawRow(m_report.rows.at(i), i))
                return tooHigh();
            // Checked after each row so that a long report stops at its first error.
            if (m_errors.first != HPDF_OK)
                return failed();
        }
        drawFooters();
        if (m_errors.first != HPDF_OK)
            return failed();
        return saved();
    }

private:
    // The fill colour is set only when it changes: a large report draws
    // hundreds of thousands of rows, and each number written costs.
    void setFill(Rgb c)
    {
        if (m_fill && *m_fill == c)
            return;
        HPDF_Page_SetRGBFill(m_page, c.r, c.g, c.b);
        m_fill = c;
    }

    // libharu refuses path drawing inside a text block, so rectangles and rules come before
    // HPDF_Page_BeginText or after HPDF_Page_EndText.
    void fillRect(double x, double y, double w, double h, Rgb c)
    {
        setFill(c);
        HPDF_Page_Rectangle(m_page, HPDF_REAL(x), HPDF_REAL(y), HPDF_REAL(w), HPDF_REAL(h));
        HPDF_Page_Fill(m_page);
    }

    // A rule in the rule colour, of the width set for the page.
    void rule(double x1, double y, double x2)
    {
        HPDF_Page_MoveTo(m_page, HPDF_REAL(x1), HPDF_REAL(y));
        HPDF_Page_LineTo(m_page, HPDF_REAL(x2), HPDF_REAL(y));
        HPDF_Page_Stroke(m_page);
    }

    // Stroke colour and width belong to a page's own graphics state, so they are set again for
    // each page.
    void setRuleWidth(double width)
    {
        HPDF_Page_SetRGBStroke(m_page, kRule.r, kRule.g, kRule.b);
        HPDF_Page_SetLineWidth(m_page, HPDF_REAL(width));
    }

    void newPage()
    {
        m_page = HPDF_AddPage(m_doc.get());
        // A new page starts with its own default colour; a remembered one would make setFill()
        // skip a change that is needed.
        m_fill.reset();
        m_pages.append(m_page);
        HPDF_Page_SetWidth(m_page, HPDF_REAL(kPageWidth));
        HPDF_Page_SetHeight(m_page, HPDF_REAL(kPageHeight));
        setRuleWidth(0.5);
        fillRect(kMargin, 516.28, kTableWidth, 3, kGreen);
        HPDF_Page_BeginText(m_page);
        text(m_helveticaBold, 20, kGreen, 34, 551.28, "VELDRA");
        text(m_helveticaBold, 8, kGrey, 34, 535.28, "\xC9LEVAGE PRO");
        // The title block has room for two lines, 18 points apart; further lines of a long title
        // are not drawn.
        for (qsizetype i = 0; i < std::min<qsizetype>(2, m_titleLines.size()); ++i)
            text(m_helveticaBold, 16, kDark, 171, i == 0 ? 557.28 : 539.28, m_titleLines.at(i));
        text(m_helvetica, 9, kGrey, 171, 526.28, m_subtitleLine);
        HPDF_Page_EndText(m_page);
        m_y = kTop;
    }

    // Must be called between HPDF_Page_BeginText and HPDF_Page_EndText. The text is passed as a C
    // string, which works because reportPdfText() lets no zero byte through.
    void text(HPDF_Font font, double size, Rgb colour, double x, double y, const QByteArray &latin1)
    {
        if (latin1.isEmpty())
            return;
        HPDF_Page_SetFontAndSize(m_page, font, HPDF_REAL(size));
        setFill(colour);
        HPDF_Page_TextOut(m_page, HPDF_REAL(x), HPDF_REAL(y), latin1.constData());
    }

    void drawSummary(const QString &line)
    {
        // The text starts at x 43, 9 points inside the box, and 755.89 leaves the same 9 points on
        // the right.
        const QList<QByteArray> lines = m_bold.wrap(line, 9, 755.89);
        // One line makes a box of 20 points: at the top of a page it runs from 495.28 down to
        // 475.28, and the next one starts 5 points lower at 470.28.
        const double height = double(lines.size()) * 12 + 8;
        if (m_y - height < kSummaryFloor)
            newPage();
        fillRect(kMargin, m_y - height, kTableWidth, height, kPaleGreen);
        HPDF_Page_BeginText(m_page);
        for (qsizetype i = 0; i < lines.size(); ++i)
            text(m_helveticaBold, 9, kDark, 43, m_y - 13 - double(i) * 12, lines.at(i));
        HPDF_Page_EndText(m_page);
        m_y -= height + 5;
    }

    // Left edge of the text in column k, counted from 0. With five columns, column 1 starts at 34
    // + 155.378 + 5 = 194.378.
    double columnX(qsizetype k) const { return kMargin + double(k) * (m_columnWidth + kColumnGap) + kCellPadding; }

    void drawHeader()
    {
        qsizetype most = 1;
        for (const QList<QByteArray> &lines : std::as_const(m_headerLines))
            most = std::max(most, lines.size());
        // The header with the most lines sets the height for all. At 9 points, one line gives 24
        // and is raised to 27, while two lines give 36.
        const double height = std::max(27.0, double(most) * m_lineHeight + 12);
        fillRect(kMargin, m_y - height, kTableWidth, height, kGreen);
        HPDF_Page_BeginText(m_page);
        for (qsizetype k = 0; k < m_headerLines.size(); ++k) {
            const QList<QByteArray> &lines = m_headerLines.at(k);
            for (qsizetype i = 0; i < lines.size(); ++i)
                text(m_helveticaBold, m_fontSize, kWhite, columnX(k), m_y - 12 - double(i) * m_lineHeight,
                     lines.at(i));
        }
        HPDF_Page_EndText(m_page);
        m_y -= height;
    }

    // False when the row is higher than a page can hold.
    bool drawRow(const ReportRow &row, qsizetype position)
    {
        QList<QList<QByteArray>> cells;
        cells.reserve(m_columns);
        qsizetype most = 1;
        for (qsizetype k = 0; k < m_columns; ++k) {
            // A row shorter than the headers is filled with empty cells; cells beyond the last
            // column are ignored.
            const QString cell = k < row.size() ? row.at(k).text : QString();
            cells.append(m_regular.wrap(cell, m_fontSize, m_columnWidth - 2 * kCellPadding));
            most = std::max(most, cells.constLast().size());
        }
        const double height = std::max(25.0, double(most) * m_lineHeight + 12);
        if (height > kHighestRow)
            return false;
        // With the lowest row height of 25, a cursor at 80 leaves 55 and the row stays; at 76 it
        // would leave 51, so the row moves whole to a new page under a repeated header.
        if (m_y - height < kRowFloor) {
            newPage();
            drawHeader();
        }
        // Rows of odd position on pale green, the others on the page's white.
        if (position % 2 == 1)
            fillRect(kMargin, m_y - height, kTableWidth, height, kPaleGreen);
        rule(kMargin, m_y - height, kMargin + kTableWidth);
        HPDF_Page_BeginText(m_page);
        // Font and colour are set once for the row instead of through text(), which would write
        // the font again for each line of each cell.
        HPDF_Page_SetFontAndSize(m_page, m_helvetica, HPDF_REAL(m_fontSize));
        setFill(kDark);
        for (qsizetype k = 0; k < cells.size(); ++k) {
            const QList<QByteArray> &lines = cells.at(k);
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (!lines.at(i).isEmpty())
                    HPDF_Page_TextOut(m_page, HPDF_REAL(columnX(k)),
                                      HPDF_REAL(m_y - 12 - double(i) * m_lineHeight), lines.at(i).constData());
            }
        }
        HPDF_Page_EndText(m_page);
        m_y -= height;
        return true;
    }

    void drawFooters()
    {
        // VELDRA_VERSION is joined to its neighbours by the compiler, so it must be a string
        // literal and not a bare number.
        const QString footer = QString::fromUtf16(u"VELDRA Élevage Pro v" VELDRA_VERSION u" - Rapport hors connexion - ")
            + m_now.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        const QByteArray stamp = reportPdfText(footer);
        const QByteArray total = QByteArray::number(m_pages.size());
        for (qsizetype p = 0; p < m_pages.size(); ++p) {
            // The drawing helpers work on m_page, so it is pointed at each finished page in turn.
            m_page = m_pages.at(p);
            // The colour last used on this page is not remembered, so the next setFill() must
            // write it.
            m_fill.reset();
            setRuleWidth(0.7);
            rule(kMargin, 38, kPageWidth - kMargin);
            HPDF_Page_BeginText(m_page);
            text(m_helvetica, 8, kGrey, 34, 23, stamp);
            text(m_helvetica, 8, kGrey, 777.89, 23, QByteArray::number(p + 1) + " / " + total);
            HPDF_Page_EndText(m_page);
        }
    }

    ReportPdfResult saved()
    {
        if (HPDF_SaveToStream(m_doc.get()) != HPDF_OK)
            return failed();
        ReportPdfResult result;
        result.pages = int(m_pages.size());
        result.pdf.resize(qsizetype(HPDF_GetStreamSize(m_doc.get())));
        // Reading starts from the stream's current position, so it is rewound first.
        HPDF_ResetStream(m_doc.get());
        qsizetype read = 0;
        while (read < result.pdf.size()) {
            // Holds the bytes wanted on the way in and the bytes delivered on the way out.
            HPDF_UINT32 size = HPDF_UINT32(result.pdf.size() - read);
            const HPDF_STATUS status
                = HPDF_ReadFromStream(m_doc.get(), reinterpret_cast<HPDF_BYTE *>(result.pdf.data() + read), &size);
            read += size;
            // Tested before the error check because the end of the stream is a status of its own,
            // and bytes may have come with it.
            if (status == HPDF_STREAM_EOF || size == 0)
                break;
            if (status != HPDF_OK)
                return failed();
        }
        // A short read is a failure: a truncated PDF is never returned.
        if (read != result.pdf.size())
            return failed();
        return result;
    }

    // The code is padded to four hexadecimal digits, so 0x15 shows as 0x0015. It is 0x0000 when
    // the callback recorded nothing, as can happen after a short read.
    ReportPdfResult failed() const
    {
        ReportPdfResult result;
        result.error = QStringLiteral("erreur du générateur PDF (code 0x%1, détail %2)")
                           .arg(QString::number(m_errors.first, 16).rightJustified(4, u'0'))
                           .arg(m_errors.detail);
        return result;
    }

    static ReportPdfResult tooHigh()
    {
        ReportPdfResult result;
        result.error = QStringLiteral("Une ligne du rapport est trop longue pour une page PDF.");
        return result;
    }

    const ReportTable &m_report;
    const QDateTime m_now;
    const int m_columns;
    const double m_columnWidth;
    const double m_fontSize;
    const double m_lineHeight;
    const ReportPdfFont &m_regular;
    const ReportPdfFont &m_bold;

    // Must stay declared before m_doc: members are destroyed in reverse order, and the document
    // keeps this address for its callback.
    HaruErrors m_errors;
    Doc m_doc;
    HPDF_Font m_helvetica = nullptr;
    HPDF_Font m_helveticaBold = nullptr;
    HPDF_Page m_page = nullptr;
    std::optional<Rgb> m_fill; // of the page being drawn
    QList<HPDF_Page> m_pages;
    double m_y = kTop;
    QList<QByteArray> m_titleLines;
    QByteArray m_subtitleLine;
    QList<QList<QByteArray>> m_headerLines;
};

} // namespace

// Gives one byte per character drawn, in the range shared by Latin-1 and WinAnsi. The result can
// be longer than the input, as an ellipsis becomes three dots, so positions in the two texts do
// not correspond.
QByteArray reportPdfText(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        switch (c) {
        case 0x00A0:
        case 0x202F:
            out.append(' ');
            continue;
        case 0x2018:
        case 0x2019:
            out.append('\'');
            continue;
        case 0x201C:
        case 0x201D:
            out.append('"');
            continue;
        case 0x2013:
        case 0x2014:
            out.append('-');
            continue;
        case 0x2026:
            out.append("...");
            continue;
        case 0x20AC:
            out.append("EUR");
            continue;
        case 0x0153:
            out.append("oe");
            continue;
        case 0x0152:
            out.append("OE");
            continue;
        default:
            break;
        }
        // In these two ranges the Unicode value equals the WinAnsi byte, so a cast is enough. From
        // 0x80 to 0x9F the two differ, and those codes become "?" like control characters.
        if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xFF)) {
            out.append(char(c));
            continue;
        }
        // One "?" per character: both halves of a pair stand for one.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode()))
            ++i;
        out.append('?');
    }
    return out;
}

ReportPdfFont::ReportPdfFont(Face face, const std::array<quint16, 256> &widths)
    : m_face(face)
    , m_widths(widths)
{ }

// Both faces are measured on the first call and kept for the life of the program. C++ runs the
// initialisation of such statics once even when threads arrive together, which matters as exports
// may run on a worker thread.
const ReportPdfFont &ReportPdfFont::of(Face face)
{
    static const ReportPdfFont regular(Face::Regular, measuredWidths("Helvetica"));
    static const ReportPdfFont bold(Face::Bold, measuredWidths("Helvetica-Bold"));
    return face == Face::Bold ? bold : regular;
}

double ReportPdfFont::width(QByteArrayView latin1, double size) const
{
    quint64 units = 0;
    // The cast is needed where char is signed: an accented letter would otherwise give a negative
    // index.
    for (const char c : latin1)
        units += m_widths[quint8(c)];
    return double(units) * size / 1000.0;
}

// Splits the text at its line breaks, then fills lines word by word up to the limit, in points.
// Runs of blanks count as one space, and those at the start or end of a line disappear.
QList<QByteArray> ReportPdfFont::wrap(QStringView text, double size, double limit) const
{
    QList<QByteArray> lines;
    const double unit = size / 1000.0;
    const auto widthOf = [&](char c) { return m_widths[quint8(c)] * unit; };
    const double space = widthOf(' ');
    qsizetype start = 0;
    // The start may equal the size: "a" followed by a line break gives a second, empty line.
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        QStringView part = text.mid(start, end - start);
        // Removed before filtering, which would turn it into a visible "?".
        if (part.endsWith(u'\r'))
            part.chop(1);
        start = end + 1;

        // Filtered before measuring, since replacements such as "EUR" change the width.
        const QByteArray filtered = reportPdfText(part);
        QByteArray line;
        double lineWidth = 0;
        bool anyWord = false;
        qsizetype i = 0;
        while (i < filtered.size()) {
            if (filtered.at(i) == ' ' || filtered.at(i) == '\t') {
                ++i;
                continue;
            }
            qsizetype wordEnd = i;
            double wordWidth = 0;
            while (wordEnd < filtered.size() && filtered.at(wordEnd) != ' ' && filtered.at(wordEnd) != '\t')
                wordWidth += widthOf(filtered.at(wordEnd++));
            const QByteArrayView word(filtered.constData() + i, wordEnd - i);
            i = wordEnd;
            anyWord = true;
            // With a limit of 100, a line of 60, a space of 3 and a word of 30 make 93 and stay
            // together; a word of 40 would make 103 and starts a new line.
            if (!line.isEmpty() && lineWidth + space + wordWidth <= limit) {
                line.append(' ').append(word);
                lineWidth += space + wordWidth;
                continue;
            }
            if (!line.isEmpty()) {
                lines.append(line);
                line.clear();
                lineWidth = 0;
            }
            if (wordWidth <= limit) {
                line = word.toByteArray();
                lineWidth = wordWidth;
                continue;
            }
            // Wider than a line: broken between characters, each line filled
            // as far as it goes (at least one character per line).
            for (const char c : word) {
                const double w = widthOf(c);
                if (!line.isEmpty() && lineWidth + w > limit) {
                    lines.append(line);
                    line.clear();
                    lineWidth = 0;
                }
                // The last piece stays in the open line, so the next word can still join it if it
                // fits.
                line.append(c);
                lineWidth += w;
            }
        }
        // A part without words still yields an empty line, which keeps blank lines of the source
        // text visible.
        if (anyWord)
            lines.append(line);
        else
            lines.append(QByteArray());
        if (end == text.size())
            break;
    }
    if (lines.isEmpty())
        lines.append(QByteArray());
    return lines;
}

ReportPdfResult reportPdf(const ReportTable &report, const QDateTime &now)
{
    return Writer(report, now).run();
}

} // namespace veldra
