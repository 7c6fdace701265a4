/*
 * Exercises the tickable list through clicks, keys and its model, and compares the ticked values
 * with the counts it signals. The first test uses a short list given entry by entry. The second
 * supplies rows through functions, to check that a long list is read as needed and that
 * unavailable rows refuse a tick. In both, a model tester watches the model while the view uses
 * it.
 */
#include "ui/CheckList.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace veldra;

TEST(CheckList, ClicksAndSpaceToggleEntriesAndReportTheCount)
{
    CheckList list;
    // Warning mode logs a broken model rule instead of aborting the run.
    QAbstractItemModelTester tester(list.model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    list.resize(400, 300);
    list.setEntries({{QStringLiteral("NE-0001 · Femelle"), QStringLiteral("a1")},
                     {QStringLiteral("NE-0002 · Mâle"), QStringLiteral("a2")},
                     {QStringLiteral("NE-0003 · Femelle"), QStringLiteral("a3")}});
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // Created after setEntries(), so the count below covers the two toggles alone.
    QSignalSpy changed(&list, &CheckList::checkedChanged);
    EXPECT_EQ(list.entryCount(), 3);

    // A click on the check box of the third row, then Space on the first.
    const QRect third = list.visualRect(list.model()->index(2, 0));
    // The point 14 pixels from the row's left edge falls on the check box. visualRect() needs a
    // laid out view, hence the wait for exposure above.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(third.left() + 14, third.center().y()));
    list.setCurrentIndex(list.model()->index(0, 0));
    QTest::keyClick(&list, Qt::Key_Space);
    // Values come in list order, not in the order of ticking: a3 was ticked first.
    EXPECT_EQ(list.checkedValues(), (QStringList{QStringLiteral("a1"), QStringLiteral("a3")}));
    EXPECT_EQ(list.checkedCount(), 2);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.last().first().toInt(), 2);

    list.setChecked(QStringLiteral("a1"), false);
    EXPECT_FALSE(list.isChecked(QStringLiteral("a1")));
    EXPECT_EQ(changed.last().first().toInt(), 1);

    // New entries start unchecked.
    list.setEntries({{QStringLiteral("NE-0009"), QStringLiteral("a9")}});
    EXPECT_EQ(list.checkedCount(), 0);
    // Replacing the entries also signals the new count, so a listener does not keep the earlier 1.
    EXPECT_EQ(changed.last().first().toInt(), 0);
    EXPECT_TRUE(list.checkedValues().isEmpty());
}

TEST(CheckList, ReadsLongListsRowByRowAndKeepsUnavailableEntriesUnticked)
{
    CheckList list;
    QAbstractItemModelTester tester(list.model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    list.resize(400, 300);
    int labelsRead = 0;
    // The three functions give label, value and availability for a row number; even rows may be
    // ticked, odd ones may not.
    list.setEntries(CheckRows{100000,
                              [&labelsRead](qsizetype i) {
                                  ++labelsRead;
                                  return QStringLiteral("NE-%1").arg(i);
                              },
                              [](qsizetype i) { return QStringLiteral("a%1").arg(i); },
                              [](qsizetype i) { return i % 2 == 0; }});
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    EXPECT_EQ(list.entryCount(), 100000);
    EXPECT_LT(labelsRead, 1000); // the rows in view, not the whole list

    // Space on an entry that may be ticked; one that may not refuses the tick.
    list.setCurrentIndex(list.model()->index(0, 0));
    QTest::keyClick(&list, Qt::Key_Space);
    list.setChecked(QStringLiteral("a1"), true);
    // Row 3 is odd. Neither setChecked() by value nor a direct write to the model may get round
    // that.
    list.model()->setData(list.model()->index(3, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(list.checkedValues(), QStringList{QStringLiteral("a0")});
    EXPECT_TRUE(list.isAvailable(2));
    EXPECT_FALSE(list.isAvailable(3));
    EXPECT_FALSE(list.model()->flags(list.model()->index(3, 0)).testFlag(Qt::ItemIsEnabled));
}
