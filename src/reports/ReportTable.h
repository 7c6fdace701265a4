#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace veldra {

// One cell of a report: absent, a text, or a number written in its plain
// form ("2.5", "-5": decimal point, no grouping), which a CSV never guards.
struct ReportCell
{
    enum class Kind { Absent, Text, Number };
    Kind kind = Kind::Absent;
    QString text;

    ReportCell() = default;
    ReportCell(const QString &t) // NOLINT: a text is the usual cell
        : kind(Kind::Text)
        , text(t)
    { }
    ReportCell(const char16_t *t) // NOLINT
        : ReportCell(QString::fromUtf16(t))
    { }
    static ReportCell number(const QString &plain) { return ReportCell(Kind::Number, plain); }

    friend bool operator==(const ReportCell &, const ReportCell &) = default;

private:
    ReportCell(Kind k, const QString &t)
        : kind(k)
        , text(t)
    { }
};

using ReportRow = QList<ReportCell>;

// A report as both exports draw it: the PDF shows the title, the subtitle,
// the summary lines and the table; the CSV the table only.
struct ReportTable
{
    QString title;
    QString subtitle;
    QStringList summary;
    QStringList headers;
    QList<ReportRow> rows;
};

} // namespace veldra
