/*
 * Drives the reports screen through real mouse clicks and key presses, over an in-memory store and
 * a temporary profile folder. The fixture fills the store, starts the shell, hands everything to
 * the screen as a context of pointers and shows it. Each export then goes through one helper that
 * clicks, pumps events until the finish signal arrives and returns its message. The tests then
 * look at the message box and at the Downloads folder on disk.
 */
#include "core/Keys.h"
#include "core/MemoryStore.h"
#include "core/ShellState.h"
#include "host/FakePlatform.h"
#include "host/HostCalls.h"
#include "host/HostService.h"
#include "reports/ReportsScreen.h"
#include "ui/Card.h"
#include "ui/IndicatorCard.h"
#include "ui/IndicatorRow.h"
#include "ui/OverlayDialog.h"
#include "ui/Theme.h"
#include "ScreenTesting.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace veldra;
using namespace veldra::testing;
using namespace Qt::StringLiterals;

namespace {

class ReportsScreenTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Theme::apply(*qApp); }

    void SetUp() override
    {
        ASSERT_TRUE(m_temp.isValid());
        m_platform.setProfileFolder(m_temp.path());
        // Downloads has to exist before an export can succeed: the second test removes it and gets
        // an error message instead.
        QDir(m_temp.path()).mkpath(u"Downloads"_s);
        m_store.set(Keys::structure, uR"({"nom":"Coopérative de Tahoua"})"_s);
        m_store.set(Keys::eleveurs,
                    uR"([{"id":"b1","code":"ELV-0001","prenom":"Awa","nom":"Diallo"},{"id":"b2","code":"ELV-0002","prenom":"Issa","nom":"Moussa"}])"_s);
        m_store.set(Keys::animaux,
                    uR"([{"id":"a1","code":"ANI-0001","identifiant":"NE-1","espece":"Bovin","statut":"Présent"}])"_s);
        m_shell.start();
        m_context.store = &m_store;
        m_context.clock = &m_clock;
        m_context.shell = &m_shell;
        m_context.host = &m_host;
        m_context.hostCalls = &m_calls;
        showScreen(m_screen, m_context);
        settle();
    }

    // Clicks a button and waits until the export's message box shows.
    QString exportWith(QPushButton *button)
    {
        // The spy is connected before the click, since an export that ends during the click would
        // otherwise go unnoticed.
        QSignalSpy finished(m_screen.get(), &ReportsScreen::exportFinished);
        QTest::mouseClick(button, Qt::LeftButton);
        // Either state is accepted: the work may still be running when the click returns, or
        // already be over.
        EXPECT_TRUE(m_screen->isExporting() || !finished.isEmpty());
        QDeadlineTimer deadline(10000);
        while (finished.isEmpty() && !deadline.hasExpired())
            settle();
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value; on a timeout the caller gets a null string.
        EXPECT_FALSE(finished.isEmpty());
        return finished.isEmpty() ? QString() : finished.first().first().toString();
    }

    QStringList downloads() const { return QDir(m_temp.filePath(u"Downloads"_s)).entryList(QDir::Files); }

    // Declaration order matters: the host, the calls and the shell are built from members above
    // them, and destruction runs backwards, so the screen goes first while everything its context
    // points to is still alive.
    QTemporaryDir m_temp;
    FakePlatform m_platform;
    HostService m_host{m_platform};
    HostCalls m_calls{m_host};
    MemoryStore m_store;
    FixedClock m_clock{QDateTime(QDate(2026, 12, 18), QTime(9, 0), Qt::UTC)};
    ShellState m_shell{m_store, m_clock};
    ScreenContext m_context;
    std::unique_ptr<ReportsScreen> m_screen;
};

} // namespace

TEST_F(ReportsScreenTest, ShowsTheFiguresAndTheTwelveCardsAndExportsAReport)
{
    const auto *figures = m_screen->findChild<IndicatorRow *>();
    ASSERT_NE(figures, nullptr);
    EXPECT_EQ(figures->card(0)->value(), u"1"_s);
    const QList<Card *> cards = m_screen->findChildren<Card *>();
    ASSERT_EQ(cards.size(), 12);
    const auto *breeders = m_screen->findChild<Card *>(u"report-eleveurs"_s);
    ASSERT_NE(breeders, nullptr);
    EXPECT_EQ(breeders->findChild<QLabel *>(u"description"_s)->text(), u"2 fiche(s) enregistrée(s)."_s);
    EXPECT_EQ(m_screen->exportButton(ReportKind::Weighings, ReportsScreen::Format::Csv)->accessibleName(),
              u"CSV · Pesées"_s);

    const QString csv = exportWith(m_screen->exportButton(ReportKind::Breeders, ReportsScreen::Format::Csv));
    ASSERT_TRUE(csv.startsWith(u"CSV enregistré : "_s)) << csv.toStdString();
    ASSERT_NE(m_screen->messageBox(), nullptr);
    EXPECT_EQ(m_screen->messageBox()->findChild<QLabel *>(u"messageText"_s)->text(), csv);
    // The finish signal has already been received here, so the screen must have left its exporting
    // state and the buttons must accept another click.
    EXPECT_FALSE(m_screen->isExporting());
    EXPECT_TRUE(m_screen->exportButton(ReportKind::Breeders, ReportsScreen::Format::Pdf)->isEnabled());
    // Enter on the message box closes it.
    QTest::keyClick(m_screen->messageBox(), Qt::Key_Return);
    // Closing may only post the deletion of the box; settle() runs deferred deletes before the
    // pointer is checked.
    settle();
    EXPECT_EQ(m_screen->messageBox(), nullptr);

    auto *general = m_screen->findChild<QPushButton *>(u"exportGeneral"_s);
    const QString pdf = exportWith(general);
    EXPECT_TRUE(pdf.startsWith(u"PDF enregistré"_s)) << pdf.toStdString();
    QStringList files = downloads();
    files.sort();
    // One file per export, the CSV and the PDF. After sorting, "eleveurs" comes before "rapport",
    // which fixes the indexes below.
    ASSERT_EQ(files.size(), 2);
    EXPECT_TRUE(files.at(0).startsWith(u"eleveurs-elevage-"_s) && files.at(0).endsWith(u".csv"_s));
    EXPECT_TRUE(files.at(1).startsWith(u"rapport-general-elevage-"_s) && files.at(1).endsWith(u".pdf"_s));
}

TEST_F(ReportsScreenTest, AFailedSaveIsToldAndNothingIsWritten)
{
    // Undoes the folder made by SetUp(), so the save has no destination.
    QDir(m_temp.filePath(u"Downloads"_s)).removeRecursively();
    const QString message = exportWith(m_screen->exportButton(ReportKind::Finances, ReportsScreen::Format::Pdf));
    EXPECT_EQ(message, u"Impossible d'exporter le PDF : Dossier Téléchargements introuvable"_s);
    EXPECT_EQ(m_screen->messageBox()->title(), u"Export impossible"_s);
    EXPECT_FALSE(QDir(m_temp.filePath(u"Downloads"_s)).exists());
}
