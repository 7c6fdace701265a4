/*
 * Drives a FilterBar through its child widgets, found by object name, and reads the outcome from
 * query(), filterValue() and a spy on changed(). The signal count matters as much as the values:
 * each user edit announces itself, a reset announces once for everything. Each filter is reached
 * by the key given to addFilter(), which also starts the name of its combo box, as in statutCombo.
 */
#include "ui/FilterBar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace veldra;

TEST(FilterBar, ResetEmptiesTheSearchAndPutsEveryFilterBackToItsFirstEntry)
{
    FilterBar bar;
    bar.setSearchPlaceholder(QStringLiteral("Rechercher par identifiant, nom, race, troupeau…"));
    bar.setSearchLabel(QStringLiteral("Rechercher un animal"));
    bar.addFilter(QStringLiteral("espece"), QStringLiteral("Filtrer par espèce"),
                  {QStringLiteral("Toutes"), QStringLiteral("Bovin"), QStringLiteral("Ovin")});
    bar.addFilter(QStringLiteral("statut"), QStringLiteral("Filtrer par statut"),
                  {QStringLiteral("Présents"), QStringLiteral("Sortis"), QStringLiteral("Tous")});
    QSignalSpy changed(&bar, &FilterBar::changed);

    auto *search = bar.findChild<QLineEdit *>(QStringLiteral("searchEdit"));
    auto *statut = bar.findChild<QComboBox *>(QStringLiteral("statutCombo"));
    ASSERT_TRUE(search && statut);
    EXPECT_EQ(search->accessibleName(), QStringLiteral("Rechercher un animal"));
    EXPECT_EQ(statut->accessibleName(), QStringLiteral("Filtrer par statut"));

    // The leading space counts as one of the seven typed characters and comes back from query()
    // untrimmed. Index 2 of statut is "Tous".
    QTest::keyClicks(search, QStringLiteral(" Azawak"));
    statut->setCurrentIndex(2);
    bar.setFilterValue(QStringLiteral("espece"), QStringLiteral("Ovin"));
    EXPECT_EQ(bar.query(), QStringLiteral(" Azawak"));
    EXPECT_EQ(bar.filterValue(QStringLiteral("statut")), QStringLiteral("Tous"));
    EXPECT_EQ(bar.filterValue(QStringLiteral("espece")), QStringLiteral("Ovin"));
    const int before = int(changed.count());
    EXPECT_EQ(before, 7 + 2); // one per typed character, one per filter change

    QTest::mouseClick(bar.findChild<QPushButton *>(QStringLiteral("resetButton")), Qt::LeftButton);
    EXPECT_EQ(bar.query(), QString());
    EXPECT_EQ(bar.filterValue(QStringLiteral("espece")), QStringLiteral("Toutes"));
    EXPECT_EQ(bar.filterValue(QStringLiteral("statut")), QStringLiteral("Présents"));
    EXPECT_EQ(changed.count(), before + 1); // one signal for the whole reset

    bar.reset(); // already at the defaults: nothing changes, nothing is announced
    EXPECT_EQ(changed.count(), before + 1);
}

TEST(FilterBar, NewEntriesKeepTheCurrentOneWhenStillOffered)
{
    FilterBar bar;
    bar.addFilter(QStringLiteral("espece"), QStringLiteral("Filtrer par espèce"),
                  {QStringLiteral("Toutes"), QStringLiteral("Bovin"), QStringLiteral("Ovin")});
    bar.setFilterValue(QStringLiteral("espece"), QStringLiteral("Ovin"));
    // "Ovin" moves from index 2 to index 1 here, so the selection has to be carried over by its
    // text, not by its index.
    bar.setFilterEntries(QStringLiteral("espece"), {QStringLiteral("Toutes"), QStringLiteral("Ovin")});
    EXPECT_EQ(bar.filterValue(QStringLiteral("espece")), QStringLiteral("Ovin"));

    // Listening starts only now, so the count covers just the second replacement. That list drops
    // "Ovin", and the fall back to "Toutes" is announced once.
    QSignalSpy changed(&bar, &FilterBar::changed);
    bar.setFilterEntries(QStringLiteral("espece"), {QStringLiteral("Toutes"), QStringLiteral("Bovin")});
    EXPECT_EQ(bar.filterValue(QStringLiteral("espece")), QStringLiteral("Toutes"));
    EXPECT_EQ(changed.count(), 1);
    // A key that no addFilter() call gave reads as an empty string.
    EXPECT_EQ(bar.filterValue(QStringLiteral("inconnu")), QString());
}
