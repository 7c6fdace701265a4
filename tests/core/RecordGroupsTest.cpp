/*
 * Checks that RecordGroups maps a member's text to the positions of the records holding it, in
 * list order. The first test looks up texts that are easily confused; the second uses thousands of
 * keys and compares the positions with computed ones.
 */
#include "core/RecordGroups.h"
#include "core/RecordTexts.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace veldra {
namespace {

// Unreadable JSON fails the test but does not stop it: the caller still receives a list.
RecordList parsedList(const char *json)
{
    RecordList records;
    EXPECT_TRUE(RecordTexts::readArray(QByteArrayView(json, qsizetype(strlen(json))), records).ok);
    return records;
}

TEST(RecordGroupsTest, GroupsAreExactAndInStoredOrder)
{
    // The number in each id is the record's position, so {0, 2, 6} means w0, w2 and w6.
    const RecordList weighings = parsedList(R"([
        {"id":"w0","animalId":"a1"},
        {"id":"w1","animalId":"a10"},
        {"id":"w2","animalId":"a1"},
        {"id":"w3","animalId":""},
        {"id":"w4","animalId":12},
        {"id":"w5"},
        {"id":"w6","animalId":"\u0061\u0031"},
        {"id":"w7","animalId":"é"},
        {"id":"w8","animalId":""}
    ])");
    const RecordGroups byAnimal(weighings, u"animalId");
    const struct
    {
        QString text;
        QList<qsizetype> positions;
    } cases[] = {
        {u"a1"_s, {0, 2, 6}}, // an escaped text is found by what it stands for
        {u"a10"_s, {1}},      {u"A1"_s, {}}, {u"a"_s, {}}, {u"12"_s, {}}, // a number is not a text
        {u"é"_s, {7}},        {u""_s, {}}, // an empty text is asked for by name only
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(byAnimal.positionsOf(c.text), c.positions);
        EXPECT_EQ(byAnimal.countOf(c.text), c.positions.size());
        EXPECT_EQ(byAnimal.firstOf(c.text), c.positions.isEmpty() ? -1 : c.positions.first());
        // A lookup by UTF-8 bytes must agree with the one by QString, also for "é", which takes
        // two bytes.
        EXPECT_EQ(byAnimal.firstOf(QByteArrayView(c.text.toUtf8())),
                  c.positions.isEmpty() ? -1 : c.positions.first());
    }
    EXPECT_EQ(byAnimal.emptyPositions(), QList<qsizetype>({3, 8}));
    EXPECT_TRUE(RecordGroups().positionsOf(u"a1"_s).isEmpty());
}

TEST(RecordGroupsTest, ManyKeysGrowTheTableAndStayExact)
{
    RecordList records;
    // 20000 is 2 * 7000 + 6000, so ids 0 to 5999 occur three times and 6000 to 6999 twice. Id 3456
    // is at 3456, 10456 and 17456; id 6999 is at 6999 and 13999.
    for (int i = 0; i < 20000; ++i)
        records.append(Record{{u"id"_s, QString::number(i % 7000)}});
    const RecordGroups byId(records, u"id");
    for (const int id : {0, 1, 6999, 3456}) {
        const QList<qsizetype> positions = byId.positionsOf(QString::number(id));
        ASSERT_EQ(positions.size(), id < 20000 - 2 * 7000 ? 3 : 2);
        for (qsizetype i = 0; i < positions.size(); ++i)
            EXPECT_EQ(positions.at(i), id + 7000 * i);
    }
    EXPECT_TRUE(byId.positionsOf(u"7000"_s).isEmpty());
}

} // namespace
} // namespace veldra
