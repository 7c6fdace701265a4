/*
 * Checks two kinds of message on a plain window. ShellNotice disappears by itself after a delay
 * chosen from the length of its text, while ScreenMessage stays until it is clicked. The delay
 * test waits in real time, so its waits must be kept in step with the 2600 and 4500 ms durations.
 */
#include "ui/ScreenMessage.h"
#include "ui/ShellNotice.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace veldra;

TEST(ShellNotice, StaysLongerForTextsOfMoreThanSeventyCharacters)
{
    QWidget window;
    window.resize(1000, 700);
    window.show();
    ShellNotice notice(&window);
    const QString seventy(70, QLatin1Char('x'));
    const QString seventyOne(71, QLatin1Char('x'));

    // Seventy is the last length with the short delay. The "✓ " put in front on screen is not
    // counted, or this text would already be too long.
    notice.showNotice(seventy);
    EXPECT_EQ(notice.duration(), 2600);
    notice.showNotice(seventyOne);
    EXPECT_EQ(notice.duration(), 4500);
    EXPECT_EQ(notice.findChild<QLabel *>()->text(), QStringLiteral("✓ ") + seventyOne);
    // Bottom-right corner of its window.
    EXPECT_GT(notice.geometry().right(), window.width() * 9 / 10);
    EXPECT_GT(notice.geometry().bottom(), window.height() * 9 / 10);
    EXPECT_GT(notice.geometry().left(), 0);
}

TEST(ShellNotice, ANewNoticeReplacesTheOldOneAndRestartsTheDelay)
{
    QWidget window;
    window.resize(1000, 700);
    window.show();
    ShellNotice notice(&window);
    notice.showNotice(QStringLiteral("Éleveur enregistré"));
    QTest::qWait(400);
    notice.showNotice(QStringLiteral("Suppression refusée : 2 élevage(s) rattaché(s) à cet éleveur"));
    EXPECT_EQ(notice.text(), QStringLiteral("Suppression refusée : 2 élevage(s) rattaché(s) à cet éleveur"));
    // Still there when the first notice would have gone.
    QTest::qWait(2400);
    // 2800 ms after the first notice but only 2400 after the second, which is under seventy
    // characters and so lasts 2600.
    EXPECT_TRUE(notice.isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !notice.isVisible(); }, 1000));
    EXPECT_EQ(notice.duration(), 0);
}

TEST(ScreenMessage, StaysUntilClickedOrReplaced)
{
    QWidget window;
    ScreenMessage message(&window);
    window.show();
    // Qt shows children along with their window, so the message has to start out explicitly
    // hidden.
    EXPECT_FALSE(message.isVisible());

    message.showMessage(QStringLiteral("Troupeau enregistré."));
    EXPECT_TRUE(message.isVisible());
    message.showMessage(QStringLiteral("Erreur : impossible de sauvegarder."), Tone::Danger);
    EXPECT_EQ(message.text(), QStringLiteral("Erreur : impossible de sauvegarder."));
    EXPECT_EQ(message.tone(), Tone::Danger);
    QTest::qWait(50);
    EXPECT_TRUE(message.isVisible());

    QTest::mouseClick(&message, Qt::LeftButton);
    EXPECT_FALSE(message.isVisible());
    EXPECT_TRUE(message.text().isEmpty());
}
