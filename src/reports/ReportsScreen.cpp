/*
 * Shows the report page and runs its exports. The constructor reads the registers once into
 * m_sources, derives m_figures from them, and build() lays out the widgets from both, so the cards
 * and the exports share the state read when the screen was created. A button click enters
 * exportReport(), which locks the buttons, hands copies of the data to a host call and returns.
 * The answer comes back as a ReportSaved, which unlocks the buttons and is shown by showMessage().
 */
#include "reports/ReportsScreen.h"

#include "core/Clock.h"
#include "core/Keys.h"
#include "core/Numbers.h"
#include "core/ShellState.h"
#include "host/HostCalls.h"
#include "host/HostService.h"
#include "ui/Card.h"
#include "ui/IndicatorRow.h"
#include "ui/OverlayDialog.h"
#include "ui/PageHeader.h"
#include "ui/ScrollPage.h"
#include "ui/Theme.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

// Cards per grid row; it sets both the card positions and the number of stretched columns.
constexpr int kColumns = 3;

} // namespace

ReportsScreen::ReportsScreen(const ScreenContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
{
    setObjectName(u"reportsScreen"_s);
    // The local day, not the UTC one: at UTC+1, 23:30 UTC already belongs to the next day. Without
    // a clock in the context the system date serves.
    const QDate today = context.clock ? context.clock->now().toLocalTime().date() : QDate::currentDate();
    if (context.shell) {
        m_sources = ReportSources::read(context.shell->store(), context.shell, today);
        context.noticeUnreadLists(ShellState::heldKeys());
    }
    // Also computed without a shell, from default sources, so that build() has figures to show in
    // either case.
    m_figures = ReportFigures::of(m_sources);
    build();
}

// Runs once, after m_sources and m_figures are filled, because the values and descriptions are
// written here and not refreshed later. setExporting() uses m_general and m_progress unchecked, so
// both must be created here.
void ReportsScreen::build()
{
    QVBoxLayout *layout = scrollPage(this, u"reportsContent"_s);

    auto *header = new PageHeader(u"RAPPORTS"_s, u"Rapports & exports"_s,
                                  u"Générez des documents simples à imprimer ou enregistrer en PDF, ou des "
                                  u"tableaux CSV."_s);
    header->setActionText(u"Exporter le rapport général"_s);
    m_general = header->actionButton();
    m_general->setObjectName(u"exportGeneral"_s);
    connect(m_general, &QPushButton::clicked, this, [this] { exportReport(ReportKind::General, Format::Pdf); });
    layout->addWidget(header);

    m_figureRow = new IndicatorRow;
    m_figureRow->addCard(u"Cheptel"_s, u"animaux présents"_s);
    m_figureRow->addCard(u"Production"_s, u"relevés"_s);
    m_figureRow->addCard(u"Stocks"_s, u"lignes disponibles"_s);
    m_figureRow->addCard(u"Solde"_s, u"FCFA"_s);
    // The indexes follow the order of the addCard() calls above; reordering those means
    // renumbering these.
    m_figureRow->setValue(0, formatNumber(double(m_figures.presentAnimals), 0));
    m_figureRow->setValue(1, formatNumber(double(m_sources.list(Keys::production).size()), 0));
    m_figureRow->setValue(2, formatNumber(double(m_sources.list(Keys::stocks).size()), 0));
    m_figureRow->setValue(3, formatNumber(m_figures.balance));
    layout->addWidget(m_figureRow);

    m_progress = Theme::label(QString(), Theme::Text::Strong);
    m_progress->setObjectName(u"exportProgress"_s);
    m_progress->setAccessibleName(u"Export en cours"_s);
    m_progress->hide();
    layout->addWidget(m_progress);

    auto *grid = new QGridLayout;
    grid->setSpacing(16);
    int index = 0;
    // Both button lists are filled in the order of reportEntries(), and exportButton() looks them
    // up by the value of ReportKind, so the two orders must agree.
    for (const ReportEntry &entry : reportEntries()) {
        auto *card = new Card(QString(), entry.pictogram + u' ' + entry.cardTitle);
        card->setObjectName(u"report-"_s + entry.id);
        QLabel *description = Theme::label(reportDescription(entry.kind, m_sources, m_figures), Theme::Text::Muted);
        description->setObjectName(u"description"_s);
        card->bodyLayout()->addWidget(description);
        card->bodyLayout()->addStretch(1);
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        QPushButton *pdf = Theme::button(u"PDF"_s, Theme::Button::Primary);
        QPushButton *csv = Theme::button(u"CSV"_s, Theme::Button::Secondary);
        pdf->setObjectName(u"pdf"_s);
        csv->setObjectName(u"csv"_s);
        pdf->setAccessibleName(u"PDF · "_s + entry.cardTitle);
        csv->setAccessibleName(u"CSV · "_s + entry.cardTitle);
        buttons->addWidget(pdf);
        buttons->addWidget(csv);
        buttons->addStretch(1);
        card->bodyLayout()->addLayout(buttons);
        // A copy for the lambdas, which run long after the loop variable `entry` is gone.
        const ReportKind kind = entry.kind;
        connect(pdf, &QPushButton::clicked, this, [this, kind] { exportReport(kind, Format::Pdf); });
        connect(csv, &QPushButton::clicked, this, [this, kind] { exportReport(kind, Format::Csv); });
        m_pdfButtons.append(pdf);
        m_csvButtons.append(csv);
        // Fills row by row: index 4 gives 4 / 3 = row 1 and 4 % 3 = column 1, the middle card of
        // the second row.
        grid->addWidget(card, index / kColumns, index % kColumns);
        ++index;
    }
    // Equal stretch shares the spare width evenly between the columns.
    for (int c = 0; c < kColumns; ++c)
        grid->setColumnStretch(c, 1);
    layout->addLayout(grid);

    QLabel *hint = Theme::label(u"PDF : enregistre un rapport A4 dans Téléchargements et l’ouvre (navigateur : "
                                u"téléchargement direct). CSV : enregistre une copie pour tableur, sans modifier "
                                u"les registres."_s,
                                Theme::Text::Caption);
    hint->setObjectName(u"reportsHint"_s);
    layout->addWidget(hint);
    layout->addStretch(1);
}

QPushButton *ReportsScreen::exportButton(ReportKind kind, Format format) const
{
    const QList<QPushButton *> &buttons = format == Format::Pdf ? m_pdfButtons : m_csvButtons;
    // value() answers null, instead of asserting, when the kind has no button in the list.
    return buttons.value(qsizetype(kind));
}

OverlayDialog *ReportsScreen::messageBox() const
{
    // A closed box waits for its deferred deletion, so the pointer may still be set for a moment;
    // the visibility check leaves it out.
    return m_messageBox && m_messageBox->isVisible() ? m_messageBox.data() : nullptr;
}

// Sets the flag that exportReport() tests and everything the user sees of it together. `what` is
// the file name to show and is ignored when an export ends. The general button is handled apart
// because it is in neither list.
void ReportsScreen::setExporting(bool exporting, const QString &what)
{
    m_exporting = exporting;
    m_general->setEnabled(!exporting);
    for (QPushButton *button : std::as_const(m_pdfButtons))
        button->setEnabled(!exporting);
    for (QPushButton *button : std::as_const(m_csvButtons))
        button->setEnabled(!exporting);
    m_progress->setText(exporting ? u"⏳ Export en cours : "_s + what + u"…"_s : QString());
    m_progress->setVisible(exporting);
    if (exporting)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void ReportsScreen::exportReport(ReportKind kind, Format format)
{
    // The disabled buttons stop clicks only; this also stops direct calls to this public method.
    if (m_exporting)
        return;
    const ReportEntry &entry = reportEntry(kind);
    const bool pdf = format == Format::Pdf;
    // Answered before setExporting(), so the buttons stay enabled and there is nothing to undo.
    if (!m_context.hostCalls) {
        showMessage({false,
                     (pdf ? u"Impossible d'exporter le PDF : "_s : u"Impossible d'enregistrer le CSV : "_s)
                         + u"hôte indisponible"_s,
                     {}});
        return;
    }
    setExporting(true, pdf ? entry.pdfFileName() : entry.csvFileName());
    // Taken before the work is handed over, so the PDF is stamped with the time of the request,
    // not of its completion.
    const QDateTime now = m_context.clock ? m_context.clock->now().toLocalTime() : QDateTime::currentDateTime();
    // The worker reads copies of the lists (shared, never changed there).
    m_context.hostCalls->run<ReportSaved>(
        [kind, pdf, sources = m_sources, figures = m_figures, now](const HostService &host) {
            // Works on its captured copies and does not capture `this`, since widgets must not be
            // touched from the worker thread. Only the PDF takes `now`.
            return pdf ? exportReportPdf(host, kind, sources, figures, now)
                       : exportReportCsv(host, kind, sources, figures);
        },
        this, [this](const ReportSaved &saved) {
            // Unlocks first, so that the screen accepts a new export by the time exportFinished is
            // emitted.
            setExporting(false);
            showMessage(saved);
        });
}

// Serves success and failure alike, including the refusal without host calls, so exportFinished
// follows each export that was not ignored.
void ReportsScreen::showMessage(const ReportSaved &saved)
{
    // One message at a time: the box of an earlier export is closed before the new one replaces
    // it.
    if (m_messageBox)
        m_messageBox->close();
    auto *box = new OverlayDialog(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(u"reportMessage"_s);
    box->setHeading(u"RAPPORTS"_s);
    box->setTitle(saved.ok ? u"Export terminé"_s : u"Export impossible"_s);
    box->setPanelWidth(560);
    QLabel *text = Theme::label(saved.message, Theme::Text::Body);
    text->setObjectName(u"messageText"_s);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->bodyLayout()->addWidget(text);
    QPushButton *ok = box->addButton(u"OK"_s, Theme::Button::Primary, true);
    m_messageBox = box;
    box->open();
    // Enter or Space closes it at once.
    ok->setFocus(Qt::OtherFocusReason);
    // Emitted last, so that a slot finds m_messageBox already pointing to the new box.
    emit exportFinished(saved.message);
}

QWidget *createReportsScreen(const ScreenContext &context, QWidget *parent)
{
    return new ReportsScreen(context, parent);
}

} // namespace veldra
