/*
 * Checks how FlowLayout breaks fixed 100 by 30 buttons into lines, with gaps of 10 px across and 6
 * px down.
 */
#include "ui/FlowLayout.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace veldra;

TEST(FlowLayoutTest, WrapsWhenTheWidthRunsOut)
{
    QWidget box;
    auto *flow = new FlowLayout(&box, 10, 6);
    QList<QPushButton *> buttons;
    for (int i = 0; i < 5; ++i) {
        auto *b = new QPushButton;
        b->setFixedSize(100, 30);
        flow->addWidget(b);
        buttons.append(b);
    }
    EXPECT_EQ(flow->count(), 5);
    // The hint is one unbroken line, 540 px wide; the minimum is a single button.
    EXPECT_EQ(flow->sizeHint(), QSize(5 * 100 + 4 * 10, 30));
    EXPECT_EQ(flow->minimumSize(), QSize(100, 30));

    // Three fit in 320 px (100 + 10 + 100 + 10 + 100), the other two go below.
    EXPECT_EQ(flow->heightForWidth(320), 30 + 6 + 30);
    box.resize(320, flow->heightForWidth(320));
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // Third button: x = 2 * (100 + 10). The fourth starts the next line at y = 30 + 6.
    EXPECT_EQ(buttons.at(2)->geometry(), QRect(220, 0, 100, 30));
    EXPECT_EQ(buttons.at(3)->geometry(), QRect(0, 36, 100, 30));

    // One per line when narrower than two; hidden widgets take no room.
    EXPECT_EQ(flow->heightForWidth(150), 5 * 30 + 4 * 6);
    buttons.at(4)->hide();
    EXPECT_EQ(flow->heightForWidth(150), 4 * 30 + 3 * 6);
    EXPECT_EQ(FlowLayout().heightForWidth(200), 0);
}
