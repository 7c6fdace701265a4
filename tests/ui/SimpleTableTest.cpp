/*
 * Checks how a simple table shares its width between columns, by resizing it and reading the
 * header's section sizes. In the normal mode the columns fill the viewport exactly and a long text
 * gives way first. In the sideways mode no column is cut, and a scroll bar appears when the window
 * is too narrow. Widths are measured with the table's own font, so the checks hold on machines
 * with other fonts.
 */
#include "ui/SimpleTable.h"

#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

using namespace veldra;

TEST(SimpleTableTest, NarrowColumnsKeepTheirWidthWhenSpaceIsShort)
{
    SimpleTable table({QStringLiteral("Date"), QStringLiteral("Motif / produit"), QStringLiteral("Portée")});
    const QString date = QStringLiteral("12/03/2025");
    // Repeated four times, the middle text is far wider than the 500 pixels of the table, so some
    // column has to give way.
    table.setRows({{date, QStringLiteral("Parasitisme gastro-intestinal · Ivermectine 1 % · ").repeated(4),
                    QStringLiteral("Individuel")}});
    table.resize(500, 200);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    const QHeaderView *header = table.horizontalHeader();
    // The text's width plus 32 pixels of room around it is the least that a narrow column may get.
    const int needed = table.fontMetrics().horizontalAdvance(date) + 32;
    EXPECT_GE(header->sectionSize(0), needed);
    EXPECT_GE(header->sectionSize(2),
              table.fontMetrics().horizontalAdvance(QStringLiteral("Individuel")) + 32);
    // The sum matches the viewport, so the long column alone absorbs the shortage.
    EXPECT_EQ(header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2),
              table.viewport()->width());

    // With room to spare every column is at least as wide as its content.
    table.setRows({{date, QStringLiteral("Gale"), QStringLiteral("Troupeau")}});
    EXPECT_GE(header->sectionSize(1), table.fontMetrics().horizontalAdvance(QStringLiteral("Gale")) + 32);
    EXPECT_EQ(header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2),
              table.viewport()->width());
}

TEST(SimpleTableTest, ATableThatScrollsSidewaysCutsNoColumnAndShowsItsBar)
{
    SimpleTable table({QStringLiteral("Date"), QStringLiteral("Conditions"), QStringLiteral("Vent max.")});
    table.setScrollsSideways(true);
    const QStringList row{QStringLiteral("01/12/2026"), QStringLiteral("Partiellement nuageux"),
                          QStringLiteral("31,3 km/h")};
    table.setRows({row, row});
    table.resize(900, 200);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    const QHeaderView *header = table.horizontalHeader();
    // Kept to show that the table grows when the bar appears and returns to this same height
    // afterwards.
    const int roomy = table.height();
    EXPECT_EQ(table.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2), table.viewport()->width());

    // Too narrow: every column keeps its content's width, the bar shows under the rows.
    table.resize(160, table.height());
    // Lets pending events run, so that the widths and the bar policy are up to date before they
    // are read.
    QTest::qWait(1);
    for (int c = 0; c < 3; ++c)
        EXPECT_GE(header->sectionSize(c), table.fontMetrics().horizontalAdvance(row.at(c)) + 32) << c;
    EXPECT_EQ(table.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The bar gets height of its own instead of covering the last row.
    EXPECT_GT(table.height(), roomy);

    // Wide again: back to sharing the width, without the bar.
    table.resize(900, table.height());
    QTest::qWait(1);
    EXPECT_EQ(table.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // An exact match shows that going narrow and wide again leaves no height behind.
    EXPECT_EQ(table.height(), roomy);
}
