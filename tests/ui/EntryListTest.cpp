#include "ui/EntryList.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

QList<EntryList::Line> threeLines()
{
    return {{u"NE-0001 · Mâle · 3 ans"_s, u"a1"_s, u"Poids de NE-0001"_s},
            {u"NE-0002 · Femelle · 2 ans"_s, u"a2"_s, u"Poids de NE-0002"_s},
            {u"NE-0003 · Femelle · 8 mois"_s, u"a3"_s, u"Poids de NE-0003"_s}};
}

QStringList filledValues(const EntryList &list)
{
    QStringList values;
    for (const auto &[value, text] : list.filled())
        values.append(value + u'=' + text);
    return values;
}

} // namespace

// Entries come back in the order they were first filled, blank ones left
// out; new lines forget everything typed.
TEST(EntryList, FilledEntriesInTheOrderOfTheirFirstFilling)
{
    EntryList list;
    list.setPlaceholder(u"kg"_s);
    list.setLines(threeLines());
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    ASSERT_EQ(list.lineCount(), 3);
    EXPECT_EQ(list.entry(u"a2"_s)->accessibleName(), u"Poids de NE-0002"_s);
    EXPECT_EQ(list.entry(u"a2"_s)->placeholderText(), u"kg"_s);
    EXPECT_EQ(list.entry(u"zz"_s), nullptr);

    QTest::keyClicks(list.entry(u"a3"_s), u"12,5"_s);
    QTest::keyClicks(list.entry(u"a1"_s), u"  "_s); // blank: not filled yet
    QTest::keyClicks(list.entry(u"a2"_s), u"30"_s);
    QTest::keyClicks(list.entry(u"a1"_s), u"250"_s);
    EXPECT_EQ(filledValues(list), (QStringList{u"a3=12,5"_s, u"a2=30"_s, u"a1=  250"_s}));

    // Emptied and filled again, an entry keeps its first place.
    list.entry(u"a3"_s)->clear();
    EXPECT_EQ(filledValues(list), (QStringList{u"a2=30"_s, u"a1=  250"_s}));
    QTest::keyClicks(list.entry(u"a3"_s), u"13"_s);
    EXPECT_EQ(filledValues(list), (QStringList{u"a3=13"_s, u"a2=30"_s, u"a1=  250"_s}));

    list.setLines(threeLines());
    EXPECT_TRUE(list.filled().isEmpty());
    QTest::keyClicks(list.entry(u"a1"_s), u"1"_s);
    QTest::keyClicks(list.entry(u"a3"_s), u"3"_s);
    EXPECT_EQ(filledValues(list), (QStringList{u"a1=1"_s, u"a3=3"_s}));
}

TEST(EntryList, EnterSubmitsAndErrorsAreMarkedUntilTyping)
{
    EntryList list;
    list.setEmptyText(u"Aucun animal présent dans ce troupeau."_s);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    auto *empty = list.findChild<QLabel *>(u"entryListEmpty"_s);
    EXPECT_TRUE(empty->isVisible());

    list.setLines(threeLines());
    EXPECT_FALSE(empty->isVisible());
    QSignalSpy submitted(&list, &EntryList::submitted);
    QTest::keyClick(list.entry(u"a2"_s), Qt::Key_Return);
    EXPECT_EQ(submitted.count(), 1);

    list.showError(u"a3"_s);
    QLineEdit *refused = list.entry(u"a3"_s);
    EXPECT_TRUE(refused->property("invalid").toBool());
    EXPECT_TRUE(refused->hasFocus());
    QTest::keyClicks(refused, u"4"_s);
    EXPECT_FALSE(refused->property("invalid").toBool());

    // The list grows with its lines up to the lines in view, then scrolls.
    list.setVisibleLines(2);
    const int twoLines = list.sizeHint().height();
    list.setVisibleLines(8);
    EXPECT_GT(list.sizeHint().height(), twoLines);
    QList<EntryList::Line> many;
    for (int i = 0; i < 40; ++i)
        many.append({u"Animal %1"_s.arg(i), u"m%1"_s.arg(i), u"Poids %1"_s.arg(i)});
    list.setLines(many);
    const int eightLines = list.sizeHint().height();
    list.setLines(threeLines());
    EXPECT_LT(list.sizeHint().height(), eightLines);
}

// Tab goes from the field above the list through its entries to the button
// below it, also once the lines are replaced.
TEST(EntryList, EntriesTakeTheirPlaceInTheTabOrder)
{
    QWidget dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *button = new QPushButton(u"Enregistrer"_s);
    auto *list = new EntryList;
    auto *field = new QLineEdit;
    // Made in another order than the one wanted.
    layout->addWidget(button);
    layout->addWidget(list);
    layout->addWidget(field);
    list->placeInTabOrder(field, button);
    list->setLines(threeLines());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const auto tabbing = [&] {
        field->setFocus();
        QStringList order;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *focused = QApplication::focusWidget();
            order.append(focused == button ? u"button"_s : focused->accessibleName());
        }
        return order;
    };
    EXPECT_EQ(
        tabbing(),
        (QStringList{u"Poids de NE-0001"_s, u"Poids de NE-0002"_s, u"Poids de NE-0003"_s, u"button"_s}));
    list->setLines({{u"NE-0009"_s, u"a9"_s, u"Poids de NE-0009"_s}});
    EXPECT_EQ(tabbing().mid(0, 2), (QStringList{u"Poids de NE-0009"_s, u"button"_s}));
}

// A long list makes the entries in view at once and the others a moment
// later; an entry asked for is made at once, lines replaced meanwhile stop
// the batches, and Tab walks every entry in order once they are all made.
TEST(EntryList, LongListsMakeTheirLaterEntriesAMomentLater)
{
    QWidget dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *field = new QLineEdit;
    auto *list = new EntryList;
    auto *button = new QPushButton(u"Enregistrer"_s);
    layout->addWidget(field);
    layout->addWidget(list);
    layout->addWidget(button);
    list->placeInTabOrder(field, button);
    QList<EntryList::Line> many;
    for (int i = 0; i < 150; ++i)
        many.append({u"Animal %1"_s.arg(i), u"m%1"_s.arg(i), u"Poids %1"_s.arg(i)});
    list->setLines(many);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(list->lineCount(), 150);
    EXPECT_FALSE(list->isComplete());
    EXPECT_EQ(list->entry(u"m120"_s)->accessibleName(), u"Poids 120"_s);

    list->setLines(threeLines());
    list->setLines(many);
    QTest::keyClicks(list->entry(u"m7"_s), u"12"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->isComplete(); }, 3000));
    EXPECT_EQ(list->lineCount(), 150);
    EXPECT_EQ(filledValues(*list), QStringList{u"m7=12"_s});

    field->setFocus();
    QStringList order;
    for (int i = 0; i <= 150; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focused = QApplication::focusWidget();
        order.append(focused == button ? u"button"_s : focused->accessibleName());
    }
    EXPECT_EQ(order.at(0), u"Poids 0"_s);
    EXPECT_EQ(order.at(99), u"Poids 99"_s);
    EXPECT_EQ(order.at(149), u"Poids 149"_s);
    EXPECT_EQ(order.at(150), u"button"_s);
}
