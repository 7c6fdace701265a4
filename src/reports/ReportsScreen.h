#pragma once

#include "reports/ReportCatalogue.h"
#include "reports/ReportExport.h"
#include "ui/ScreenContext.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace veldra {

class IndicatorRow;
class OverlayDialog;

// "Rapports & exports": the figures of the registers, the twelve report
// cards with their "PDF" and "CSV" buttons, and "Exporter le rapport
// général". An export is composed and saved on a worker thread (through the
// host calls); the buttons wait until it ends, and its answer shows in a
// message box.
class ReportsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ReportsScreen(const ScreenContext &context, QWidget *parent = nullptr);

    enum class Format { Pdf, Csv };
    // Starts the export of a report; ignored while another one runs.
    void exportReport(ReportKind kind, Format format);
    bool isExporting() const { return m_exporting; }
    QPushButton *exportButton(ReportKind kind, Format format) const;
    // The message box of the last export, while it is open.
    OverlayDialog *messageBox() const;

signals:
    void exportFinished(const QString &message);

private:
    void build();
    void setExporting(bool exporting, const QString &what = {});
    void showMessage(const ReportSaved &saved);

    ScreenContext m_context;
    ReportSources m_sources;
    ReportFigures m_figures;
    IndicatorRow *m_figureRow = nullptr;
    QLabel *m_progress = nullptr;
    QPushButton *m_general = nullptr;
    QList<QPushButton *> m_pdfButtons;
    QList<QPushButton *> m_csvButtons;
    bool m_exporting = false;
    // Closed with the window or by the user, then deleted.
    QPointer<OverlayDialog> m_messageBox;
};

// The factory the shell calls to show the module `rapports`.
QWidget *createReportsScreen(const ScreenContext &context, QWidget *parent);

} // namespace veldra
