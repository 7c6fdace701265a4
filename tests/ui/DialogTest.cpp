/*
 * Checks the dialogs that lie over a window: how they cover it, close, hold the focus, scroll and
 * repaint. Each test opens a dialog on the fixture's host window, acts on it with simulated input,
 * and reads its visibility, geometry, signals or painted image. Confirmation dialogs are tested
 * for the same closing behaviour, plus the rule that confirming is signalled by their own button
 * and not by a cancellation.
 */
#include "ui/ConfirmDialog.h"
#include "ui/OverlayDialog.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

#include <gtest/gtest.h>

using namespace veldra;

// Most dialogs here are locals whose parent is the host. They are destroyed at the end of the test
// body, before the host, which then no longer owns them.
class OverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.resize(1000, 700);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    // The point is in the dialog's own coordinates. The dialog fills the window, so its corner
    // lies outside the centred panel.
    static void pressBackdrop(OverlayDialog *d) { QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(5, 5)); }

    QWidget host;
};

TEST_F(OverlayTest, CoversTheWindowAndClosesWithoutSavingEveryWay)
{
    using Close = std::function<void(OverlayDialog *)>;
    // Each way out must have the same effect: the dialog is hidden, and cancelled and closed are
    // each signalled once.
    const std::pair<const char *, Close> ways[] = {
        {"backdrop", pressBackdrop},
        {"×",
         [](OverlayDialog *d) {
             QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("closeButton")), Qt::LeftButton);
         }},
        {"Annuler",
         [](OverlayDialog *d) {
             QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
         }},
        {"Esc",
         [](OverlayDialog *d) {
             QTest::keyClick(d, Qt::Key_Escape);
         }},
    };
    for (const auto &[name, close] : ways) {
        SCOPED_TRACE(name);
        OverlayDialog dialog(&host);
        dialog.setHeading(QStringLiteral("AFFECTATION"));
        dialog.setTitle(QStringLiteral("Affecter des animaux à TRP-0001"));
        dialog.bodyLayout()->addWidget(new QLabel(QStringLiteral("Aucun animal disponible.")));
        dialog.addCancelButton();
        QSignalSpy cancelled(&dialog, &OverlayDialog::cancelled);
        QSignalSpy closed(&dialog, &OverlayDialog::closed);
        dialog.open();
        ASSERT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.findChild<QPushButton *>(QStringLiteral("closeButton"))->text(), QStringLiteral("×"));
        EXPECT_EQ(dialog.geometry(), host.rect());
        // The panel's geometry is relative to the dialog. The two can be compared because the
        // dialog starts at 0,0, as the check above shows.
        EXPECT_TRUE(dialog.geometry().contains(dialog.panel()->geometry()));
        close(&dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(cancelled.count(), 1);
        EXPECT_EQ(closed.count(), 1);
    }
}

// Deleted while open with the focus inside, the dialog hands the focus back to
// the window without being called once its own part is destroyed (the
// sanitizer build reports such a call).
TEST_F(OverlayTest, DeletingAnOpenDialogThatHoldsTheFocusLeavesTheWindowUsable)
{
    auto *field = new QLineEdit(&host);
    field->show();
    field->setFocus();
    auto *dialog = new OverlayDialog(&host);
    auto *inside = new QLineEdit;
    dialog->bodyLayout()->addWidget(inside);
    dialog->open();
    // Without the focus inside the dialog, the deletion below would prove nothing.
    ASSERT_TRUE(inside->hasFocus());
    // Deleted without close(), so the destructor alone has to cope with a visible dialog and a
    // focused child.
    delete dialog;
    field->setFocus();
    EXPECT_TRUE(field->hasFocus());
}

TEST_F(OverlayTest, APressInsideThePanelKeepsItOpen)
{
    OverlayDialog dialog(&host);
    dialog.setTitle(QStringLiteral("Composition"));
    dialog.open();
    // Qt passes a mouse press that a child ignores on to its parent, so a click on the panel may
    // reach the dialog and must not be mistaken for one on the backdrop.
    QTest::mouseClick(dialog.panel(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(OverlayTest, AConfirmationMadeToIgnoreTheBackdropStaysOpenUntilAnswered)
{
    ConfirmDialog confirm(&host, QStringLiteral("Supprimer TRP-0001 ?"),
                          QStringLiteral("Le troupeau Vaches laitières sera supprimé de cet ordinateur."),
                          QStringLiteral("Supprimer"));
    // By default a press on the backdrop cancels, as the next test shows; this turns that off.
    confirm.setCloseOnBackdrop(false);
    QSignalSpy confirmed(&confirm, &ConfirmDialog::confirmed);
    confirm.open();
    EXPECT_EQ(confirm.heading(), QStringLiteral("CONFIRMATION"));
    pressBackdrop(&confirm);
    EXPECT_TRUE(confirm.isVisible());

    QPushButton *yes = confirm.findChild<QPushButton *>(QStringLiteral("confirmButton"));
    EXPECT_EQ(yes->text(), QStringLiteral("Supprimer"));
    QTest::mouseClick(yes, Qt::LeftButton);
    EXPECT_EQ(confirmed.count(), 1);
    EXPECT_FALSE(confirm.isVisible());
}

TEST_F(OverlayTest, CancellingAConfirmationConfirmsNothing)
{
    // No button text is passed, so the default label checked below applies.
    ConfirmDialog confirm(&host, QStringLiteral("Supprimer cet éleveur ?"), QStringLiteral("…"));
    QSignalSpy confirmed(&confirm, &ConfirmDialog::confirmed);
    confirm.open();
    EXPECT_EQ(confirm.findChild<QPushButton *>(QStringLiteral("confirmButton"))->text(),
              QStringLiteral("Supprimer définitivement"));
    pressBackdrop(&confirm);
    EXPECT_FALSE(confirm.isVisible());
    EXPECT_EQ(confirmed.count(), 0);
}

TEST_F(OverlayTest, ATallBodyScrollsInsideAPanelThatFitsTheWindow)
{
    OverlayDialog dialog(&host);
    dialog.setPanelWidth(OverlayDialog::WideWidth);
    // Sixty lines need more height than the 700 pixels of the host, which forces the body to
    // scroll.
    for (int i = 0; i < 60; ++i)
        dialog.bodyLayout()->addWidget(new QLabel(QStringLiteral("Ligne %1").arg(i)));
    dialog.open();
    // Lets pending layout events run before the sizes are read.
    QTest::qWait(0);
    EXPECT_LE(dialog.panel()->height(), host.height());
    EXPECT_LE(dialog.panel()->width(), OverlayDialog::WideWidth);
    host.resize(1400, 900);
    QTest::qWait(0);
    // Nothing was called on the dialog: it follows the window's new size by itself. With 1400
    // pixels available the panel reaches its full width, whereas at 1000 it was just bound not to
    // exceed it.
    EXPECT_EQ(dialog.geometry(), host.rect());
    EXPECT_EQ(dialog.panel()->width(), OverlayDialog::WideWidth);
}

// A moment after it opens the dialog paints the screen under it from a
// picture: the window looks the same, a change inside the panel repaints
// the panel only, and a resized window is drawn afresh.
TEST_F(OverlayTest, PaintsTheScreenUnderItFromAPictureThatLooksTheSame)
{
    auto *layout = new QVBoxLayout(&host);
    for (int i = 0; i < 12; ++i)
        layout->addWidget(new QLabel(QStringLiteral("Ligne %1 du registre sous le dialogue").arg(i)));
    OverlayDialog dialog(&host);
    dialog.setTitle(QStringLiteral("Vendre des animaux"));
    auto *count = new QLabel(QStringLiteral("Animaux vendus (0 sélectionné(s))"));
    dialog.bodyLayout()->addWidget(count);
    dialog.addCancelButton();
    dialog.open();
    // Short enough that the picture is not in use yet, so this image shows the ordinary painting
    // to compare with.
    QTest::qWait(50);
    const QImage before = host.grab().toImage();
    EXPECT_FALSE(dialog.testAttribute(Qt::WA_OpaquePaintEvent));

    QTest::qWait(500);
    // With this attribute Qt no longer paints what lies under the dialog, so it serves as the sign
    // that the picture has taken over.
    EXPECT_TRUE(dialog.testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_EQ(host.grab().toImage(), before);
    // The text is changed and put back, with a repaint after each, so any trace left by a partial
    // repaint would make the final image differ.
    count->setText(QStringLiteral("Animaux vendus (1 sélectionné(s))"));
    QTest::qWait(20);
    count->setText(QStringLiteral("Animaux vendus (0 sélectionné(s))"));
    QTest::qWait(20);
    EXPECT_EQ(host.grab().toImage(), before);

    host.resize(900, 650);
    QTest::qWait(20);
    // The picture has the old window size, so a resize must return to ordinary painting.
    EXPECT_FALSE(dialog.testAttribute(Qt::WA_OpaquePaintEvent));
    dialog.close();
    EXPECT_FALSE(dialog.testAttribute(Qt::WA_OpaquePaintEvent));
}
