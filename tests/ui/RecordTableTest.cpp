/*
 * Checks a record table at two levels: first its model alone, then the view with real mouse clicks
 * on painted buttons. The helpers at the top build the columns, row actions and three animals that
 * both suites share, and only the last test brings its own records. The model turns a record into
 * cell text, button states and an id. The view turns a click position back into an action name and
 * a record id. The checks come back to one rule: rows are addressed by identity and not by
 * position, so a selection or a click must still name the right record after the list is replaced.
 */
#include "ui/RecordTable.h"
#include "ui/RecordTableModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace veldra;

namespace {

Record animal(const QString &id, const QString &code, const QString &statut)
{
    return Record{
        {QStringLiteral("id"), id}, {QStringLiteral("code"), code}, {QStringLiteral("statut"), statut}};
}

QString text(const Record &r, const char *key)
{
    return r.value(QLatin1String(key)).toString();
}

// The second column carries a badge plus an extra line, which the model tests expect back as one
// text with a line break, such as "Mort\nAttente".
QList<TableColumn> columns()
{
    return {
        {QStringLiteral("Code"), [](const Record &r) { return CellContent::strong(text(r, "code")); }, 120},
        {QStringLiteral("Statut"),
         [](const Record &r) {
             return CellContent::badge(text(r, "statut"), Tone::Success).withExtra(QStringLiteral("Attente"));
         },
         160, true},
    };
}

bool present(const Record &r)
{
    return text(r, "statut") == u"Présent";
}

// Both the label of "exit" and the state of "delete" depend on the record. A "Présent" animal gets
// "Sortie" and an enabled "Supprimer"; any other status gives "Réintégrer" and a disabled one.
QList<RowAction> actions()
{
    return {
        RowAction(QStringLiteral("edit"), QStringLiteral("Modifier")),
        RowAction(QStringLiteral("exit"), QStringLiteral("Sortie"))
            .labelledBy(
                [](const Record &r) {
                    return present(r) ? QStringLiteral("Sortie") : QStringLiteral("Réintégrer");
                },
                {QStringLiteral("Réintégrer")}),
        RowAction(QStringLiteral("delete"), QStringLiteral("Supprimer"), RowAction::Danger)
            .enabledWhen(present),
    };
}

// Only "b" is not present, so it is the one row with the other label and the disabled button. The
// tests rely on this order: a is row 0, b row 1, c row 2.
RecordList sample()
{
    return {animal(QStringLiteral("a"), QStringLiteral("ANI-0003"), QStringLiteral("Présent")),
            animal(QStringLiteral("b"), QStringLiteral("ANI-0002"), QStringLiteral("Mort")),
            animal(QStringLiteral("c"), QStringLiteral("ANI-0001"), QStringLiteral("Présent"))};
}

} // namespace

TEST(RecordTableModel, PassesTheItemModelTesterThroughResets)
{
    RecordTableModel model;
    // The tester is attached before the first change, so it watches the columns, the actions and
    // each reset. In fatal mode a breach of the item model contract aborts the run at once.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setColumns(columns());
    model.setActions(actions());
    model.setRecords(sample());
    model.setRecords({});
    model.setRecords(sample());
    EXPECT_EQ(model.rowCount(), 3);
    // Two declared columns plus one that the model adds for the actions: 2 + 1 = 3, with the added
    // one last at index 2.
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Actions"));
}

TEST(RecordTableModel, GivesCellsActionsAndRowsById)
{
    RecordTableModel model;
    model.setColumns(columns());
    model.setActions(actions());
    model.setRecords(sample());

    const auto cell = model.index(1, 1).data(RecordTableModel::CellRole).value<CellContent>();
    EXPECT_TRUE(cell.pill);
    EXPECT_EQ(cell.primary, QStringLiteral("Mort"));
    EXPECT_EQ(model.index(1, 1).data().toString(), QStringLiteral("Mort\nAttente"));
    EXPECT_EQ(model.index(1, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("Mort\nAttente"));

    const auto buttons = model.index(1, 2).data(RecordTableModel::ActionsRole).value<ActionButtonStates>();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons.at(1).label, QStringLiteral("Réintégrer"));
    EXPECT_FALSE(buttons.at(2).enabled);

    EXPECT_EQ(model.rowOfId(QStringLiteral("c")), 2);
    EXPECT_EQ(model.rowOfId(QStringLiteral("zz")), -1);
    // The same ids come back in another order. "c" moves from row 2 to row 0, which fails if the
    // id lookup still holds the old rows.
    model.setRecords({sample().at(2), sample().at(0)});
    EXPECT_EQ(model.rowOfId(QStringLiteral("c")), 0);
    EXPECT_EQ(text(model.recordById(QStringLiteral("a")), "code"), QStringLiteral("ANI-0003"));
}

class RecordTableView : public ::testing::Test
{
protected:
    // The window must be exposed before a test asks for button rectangles or clicks on them. A
    // failed assertion here keeps the test body from running.
    void SetUp() override
    {
        table.resize(900, 400);
        table.setColumns(columns());
        table.setActions(actions());
        table.setRecords(sample());
        table.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    }
    RecordTable table;
};

TEST_F(RecordTableView, ClickOnAnEnabledButtonEmitsActionAndRecordIdAndADisabledOneNothing)
{
    struct Case
    {
        const char *record;
        const char *action;
        bool emits;
    };
    // Row "b" appears twice on purpose: its "delete" is off while its "exit" still works, so being
    // disabled belongs to the button and not to the row.
    const Case cases[]
        = {{"a", "delete", true}, {"b", "delete", false}, {"b", "exit", true}, {"c", "edit", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.record) + " " + c.action);
        QSignalSpy spy(&table, &RecordTable::actionTriggered);
        const QRect button
            = table.actionButtonRect(QString::fromLatin1(c.record), QString::fromLatin1(c.action));
        // Without this check a missing button would send the click elsewhere, and the case that
        // expects silence would pass for the wrong reason.
        ASSERT_TRUE(button.isValid());
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, button.center());
        if (c.emits) {
            ASSERT_EQ(spy.count(), 1);
            EXPECT_EQ(spy.at(0).at(0).toString(), QString::fromLatin1(c.action));
            EXPECT_EQ(spy.at(0).at(1).toString(), QString::fromLatin1(c.record));
        } else {
            EXPECT_EQ(spy.count(), 0);
        }
    }
}

TEST_F(RecordTableView, ClickBetweenButtonsEmitsNothing)
{
    QSignalSpy spy(&table, &RecordTable::actionTriggered);
    const QRect edit = table.actionButtonRect(QStringLiteral("a"), QStringLiteral("edit"));
    // QRect::right() is the last pixel column inside the button, so adding 3 lands just past it,
    // at the same height.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, QPoint(edit.right() + 3, edit.center().y()));
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(RecordTableView, SelectionFollowsTheRecordIdAcrossNewRows)
{
    table.selectId(QStringLiteral("b"));
    // The list becomes c, b and still holds the selected record. The next one holds only a, so the
    // selection has nothing to follow and must be empty.
    table.setRecords({sample().at(2), sample().at(1)});
    EXPECT_EQ(table.selectedId(), QStringLiteral("b"));
    table.setRecords({sample().at(0)});
    EXPECT_TRUE(table.selectedId().isEmpty());
}

TEST_F(RecordTableView, RowsHaveOneFixedHeightThatFitsTwoLines)
{
    EXPECT_EQ(table.rowHeight(0), table.rowHeight(2));
    EXPECT_GE(table.rowHeight(0), 2 * table.fontMetrics().height() + 8);
}

TEST_F(RecordTableView, AddressesRowsByAnotherMemberWhenToldTo)
{
    // None of these records has an "id". Row 1 lacks the key member and row 2 holds the number 7
    // in it, so only rows 0 and 3 have a usable text key.
    const RecordList equipment = {
        Record{{QStringLiteral("code"), QStringLiteral("EQP-0002")}, {QStringLiteral("statut"), QStringLiteral("Présent")}},
        Record{{QStringLiteral("statut"), QStringLiteral("Présent")}}, // no code: never addressed
        Record{{QStringLiteral("code"), 7}, {QStringLiteral("statut"), QStringLiteral("Présent")}},
        Record{{QStringLiteral("code"), QStringLiteral("EQP-0001")}, {QStringLiteral("statut"), QStringLiteral("Présent")}},
    };
    table.setRowKey(QStringLiteral("code"));
    table.setRecords(equipment);
    EXPECT_EQ(table.recordModel()->rowOfId(QStringLiteral("EQP-0001")), 3);
    // An empty id must not match row 1, whose key is missing, and the text "7" must not match the
    // number 7 in row 2.
    EXPECT_EQ(table.recordModel()->rowOfId(QString()), -1);
    EXPECT_EQ(table.recordModel()->rowOfId(QStringLiteral("7")), -1);
    EXPECT_EQ(table.recordModel()->index(0, 0).data(RecordTableModel::RecordIdRole).toString(),
              QStringLiteral("EQP-0002"));

    table.selectId(QStringLiteral("EQP-0001"));
    EXPECT_EQ(table.currentIndex().row(), 3);
    // The selected record moves from row 3 to row 0, so a selection kept by row number would be
    // lost here.
    table.setRecords({equipment.at(3), equipment.at(0)});
    EXPECT_EQ(table.selectedId(), QStringLiteral("EQP-0001"));

    QSignalSpy actions(&table, &RecordTable::actionTriggered);
    const QRect button = table.actionButtonRect(QStringLiteral("EQP-0002"), QStringLiteral("edit"));
    ASSERT_TRUE(button.isValid());
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, button.center());
    ASSERT_EQ(actions.count(), 1);
    EXPECT_EQ(actions.at(0).at(1).toString(), QStringLiteral("EQP-0002"));

    QSignalSpy activated(&table, &RecordTable::recordActivated);
    // The view's own signal is emitted directly, which tests the step from row to key without
    // depending on double click timing. Row 0 now holds EQP-0001.
    emit table.doubleClicked(table.recordModel()->index(0, 0));
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toString(), QStringLiteral("EQP-0001"));

    // Records without the member are shown but give no identity.
    table.setRecords(equipment);
    EXPECT_EQ(table.recordModel()->idAt(1), QString());
}
