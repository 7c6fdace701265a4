/*
 * Checks that a Record keeps its JSON text as stored while offering typed access to its members,
 * and that RecordTexts reads many records at once. Most tests parse a literal, call readers or
 * change a copy, and compare json() byte for byte. That comparison matters because member order,
 * number notation and escapes must survive changes made to other members. The later tests cover
 * large records, reading from several threads, and records that outlive the list they were read
 * into.
 */
#include "core/Record.h"
#include "core/RecordTexts.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace veldra {
namespace {

// Text that is not a record fails the test and yields an empty Record, so the caller's remaining
// checks still run.
Record parsed(const char *text)
{
    const std::optional<Record> record = Record::fromJson(QByteArrayView(text, qsizetype(strlen(text))));
    EXPECT_TRUE(record.has_value()) << text;
    return record.value_or(Record());
}

TEST(RecordTest, StoredTextSurvivesUntouched)
{
    // Member order, unknown members, number texts and escapes as written.
    const char *texts[] = {
        R"({})",
        R"({"zeta":1,"alpha":"a","inconnu":{"x":[1,2,{"y":null}]},"n":1.50,"e":1E3,"z":-0,"big":123456789012345678901234567890})",
        R"({"esc":"\u00e9\/\"\\\n","lone":"\ud800","emoji":"🐄","vide":""})",
        R"({"a":1,"a":2})",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        const Record record = parsed(text);
        EXPECT_EQ(record.json(), QByteArrayView(text, qsizetype(strlen(text))));
        // A change elsewhere keeps every other member's bytes.
        Record changed = record;
        changed.insert(u"ajout"_s, u"x"_s);
        // The text holding "a" twice must also come back whole: changing one member does not merge
        // the repeats of another.
        changed.remove(u"ajout"_s);
        EXPECT_EQ(changed.json(), record.json());
        EXPECT_EQ(record.json(), QByteArrayView(text, qsizetype(strlen(text))))
            << "the copy changed the original";
    }
}

TEST(RecordTest, BlanksBetweenTokensAreDroppedNotThoseInTexts)
{
    const Record record = parsed(" {\n \"a\" : [ 1 , 2 ] ,\t\"b\":\" x  y \" }\r\n");
    EXPECT_EQ(record.json(), QByteArrayView(R"({"a":[1,2],"b":" x  y "})"));
    EXPECT_EQ(record.text(u"b"), u" x  y "_s);
}

TEST(RecordTest, BlanksAroundACompactObjectAreNotPartOfIt)
{
    // The objects themselves hold no blanks, only their surroundings do. "b" comes last, so a
    // wrongly placed end would show in its text.
    for (const char *text : {"{\"a\":\"x\",\"b\":\"y\"} \n", "\t{\"a\":\"x\",\"b\":\"y\"}\r\n  "}) {
        SCOPED_TRACE(text);
        const Record record = parsed(text);
        EXPECT_EQ(record.json(), QByteArrayView(R"({"a":"x","b":"y"})"));
        EXPECT_EQ(record.text(u"b"), u"y"_s);
    }
}

TEST(RecordTest, AKeyWithAnUnpairedSurrogateFindsItsMember)
{
    const Record record = parsed(R"({"a\udc00":"x","b":1})");
    const QString key = record.keys().first();
    EXPECT_TRUE(record.contains(key));
    EXPECT_EQ(record.text(key), u"x"_s);
    Record copy = record;
    copy.insert(key, u"y"_s);
    // The same keys as before mean that insert() found the member and replaced its value instead
    // of adding a second one.
    EXPECT_EQ(copy.keys(), record.keys());
    EXPECT_EQ(copy.text(key), u"y"_s);
}

TEST(RecordTest, OnlyOneJsonObjectIsARecord)
{
    // Besides other JSON values and cut texts, the list holds a trailing comma, a number with a
    // leading zero, an unknown escape, and a byte 0xC3 that begins a two-byte character which
    // never ends.
    const char *refused[] = {"",
                             "[]",
                             "1",
                             R"("x")",
                             "{",
                             R"({"a":1}{})",
                             R"({"a":1,})",
                             R"({"a" 1})",
                             R"({"a":01})",
                             R"({"a":"\x"})",
                             "{\"a\":\"\xC3\"}",
                             R"({a:1})",
                             "null"};
    for (const char *text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Record::fromJson(QByteArrayView(text, qsizetype(strlen(text)))).has_value());
    }
}

TEST(RecordTest, TypedReadersFollowTheJsonTypes)
{
    const Record r = parsed(
        R"({"texte":"Présent","nombreTexte":"12","nombre":12.5,"zero":0,"vrai":true,"faux":false,"nul":null,"liste":[1],"objet":{"a":1},"vide":""})");
    const struct
    {
        const char16_t *key;
        // What text() must return: an empty text for anything but a JSON string, so isText() is
        // needed to tell "vide" from "nombre".
        QString text;
        bool isText;
        // An empty optional means that the member is no number, which keeps "absent" apart from
        // "zero", whose value is 0.0.
        std::optional<double> number;
        std::optional<bool> flag;
    } cases[] = {
        {u"texte", u"Présent"_s, true, std::nullopt, std::nullopt},
        {u"nombreTexte", u"12"_s, true, std::nullopt, std::nullopt}, // a number stored as a text is a text
        {u"nombre", u""_s, false, 12.5, std::nullopt},
        {u"zero", u""_s, false, 0.0, std::nullopt},
        {u"vrai", u""_s, false, std::nullopt, true},
        {u"faux", u""_s, false, std::nullopt, false},
        {u"nul", u""_s, false, std::nullopt, std::nullopt},
        {u"liste", u""_s, false, std::nullopt, std::nullopt},
        {u"objet", u""_s, false, std::nullopt, std::nullopt},
        {u"vide", u""_s, true, std::nullopt, std::nullopt},
        {u"absent", u""_s, false, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.key).toStdString());
        EXPECT_EQ(r.text(QStringView(c.key)), c.text);
        EXPECT_EQ(r.isText(QStringView(c.key)), c.isText);
        EXPECT_EQ(r.number(QStringView(c.key)), c.number);
        EXPECT_EQ(r.flag(QStringView(c.key)), c.flag);
        EXPECT_EQ(r.hasText(QStringView(c.key)), c.isText && !c.text.isEmpty());
    }
    EXPECT_EQ(r.value(u"liste"), QJsonValue(QJsonArray{1}));
    EXPECT_EQ(r.value(u"objet"), QJsonValue(QJsonObject{{u"a"_s, 1}}));
    // A stored null and a missing member look alike to the typed readers; only value() separates
    // them, as Null and Undefined.
    EXPECT_TRUE(r.value(u"nul").isNull());
    EXPECT_TRUE(r.value(u"absent").isUndefined());
    EXPECT_TRUE(r.textEquals(u"texte", u"Présent"));
    EXPECT_FALSE(r.textEquals(u"nombreTexte", u"13"));
    // Keys may be given in any of Qt's string forms.
    EXPECT_EQ(r.text(QLatin1StringView("texte")), u"Présent"_s);
    EXPECT_EQ(r.text(u8"texte"), u"Présent"_s);
    EXPECT_EQ(r.text(u"texte"_s), u"Présent"_s);
}

TEST(RecordTest, TextsAndNumbersReadAsJsonParseReadsThem)
{
    const Record r = parsed(
        R"({"esc":"a\"b\\c\/d\n\u00e9\ud83d\udc04","lone":"x\ud800","grand":1e400,"petit":-1e-400,"exp":2.5E+3,"neg":-0.125})");
    EXPECT_EQ(r.text(u"esc"), u"a\"b\\c/d\né🐄"_s);
    EXPECT_EQ(r.text(u"lone"), u"x"_s + QChar(0xD800));
    // 1e400 exceeds the largest double, about 1.8e308, and reads as infinity instead of being
    // refused.
    EXPECT_EQ(r.number(u"grand"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(r.number(u"petit"), 0.0);
    // 0.0 and -0.0 compare equal, so the sign kept from -1e-400 needs a check of its own.
    EXPECT_TRUE(std::signbit(*r.number(u"petit")));
    EXPECT_EQ(r.number(u"exp"), 2500.0);
    EXPECT_EQ(r.number(u"neg"), -0.125);
}

TEST(RecordTest, ARepeatedMemberReadsAsItsLastValueAndIsWrittenOnce)
{
    Record r = parsed(R"({"a":1,"b":2,"a":3,"\u0061":4})");
    EXPECT_EQ(r.number(u"a"), 4.0);
    EXPECT_EQ(r.size(), 2);
    EXPECT_EQ(r.keys(), QStringList({u"a"_s, u"b"_s}));
    r.insert(u"a"_s, 5);
    // The change leaves one "a", at the place of its first occurrence and not of its last.
    EXPECT_EQ(r.json(), QByteArrayView(R"({"a":5,"b":2})"));
    Record removed = parsed(R"({"a":1,"b":2,"a":3})");
    // Each occurrence has to go; removing only the last would bring the older value 1 back.
    removed.remove(u"a"_s);
    EXPECT_EQ(removed.json(), QByteArrayView(R"({"b":2})"));
}

TEST(RecordTest, EscapedKeysAreFound)
{
    const Record r = parsed(R"({"\u0069d":"x-1","c\u00f4te":"Niamey","cl\u00e9":1})");
    EXPECT_EQ(r.text(u"id"), u"x-1"_s);
    EXPECT_TRUE(r.hasTextId());
    EXPECT_EQ(r.text(u"côte"), u"Niamey"_s);
    EXPECT_TRUE(r.contains(u"clé"_s));
    EXPECT_EQ(r.keys(), QStringList({u"id"_s, u"côte"_s, u"clé"_s}));
}

TEST(RecordTest, ChangesAreWrittenAsJsonStringifyWritesThemAndLeaveCopiesAlone)
{
    const Record original{{u"id"_s, u"a"_s}, {u"poids"_s, 250.5}};
    // The changes below are made on a copy, and the original's text is checked afterwards.
    Record r = original;
    r.insert(u"nom"_s, u"Baaba \"le grand\"\n"_s);
    r.insert(u"lone"_s, QString(QChar(0xDC00)));
    r.insert(u"entier"_s, 3.0);
    r.insert(u"somme"_s, 0.1 + 0.2);
    r.insert(u"grand"_s, 1e21);
    r.insert(u"infini"_s, std::numeric_limits<double>::infinity());
    r.insert(u"flag"_s, true);
    r.insert(u"compte"_s, qsizetype(7));
    r.insert(u"nul"_s, QJsonValue(QJsonValue::Null));
    r.insert(u"liste"_s, QJsonArray{1, u"x"_s});
    // "poids" already exists, so it keeps its second place in the text below, while new members go
    // to the end in the order inserted.
    r.insert(u"poids"_s, 251);
    EXPECT_EQ(
        r.json(),
        QByteArrayView(
            R"({"id":"a","poids":251,"nom":"Baaba \"le grand\"\n","lone":"\udc00","entier":3,"somme":0.30000000000000004,"grand":1e+21,"infini":null,"flag":true,"compte":7,"nul":null,"liste":[1,"x"]})"));
    EXPECT_EQ(original.json(), QByteArrayView(R"({"id":"a","poids":250.5})"));
    // Inserting Undefined removes the member, whereas the Null inserted above is stored as null.
    r.insert(u"nom"_s, QJsonValue(QJsonValue::Undefined));
    EXPECT_FALSE(r.contains(u"nom"));
    EXPECT_EQ(r.text(u"lone"), QString(QChar(0xDC00)));
}

TEST(RecordTest, MergeTakesTheOtherRecordsValuesAsStored)
{
    Record target = parsed(R"({"id":"a","nom":"x","poids":1})");
    target.merge(parsed(R"({"poids":1.50,"race":"Azawak"})"));
    // "poids" keeps its place in the target but takes the other record's notation 1.50, and "race"
    // is added at the end.
    EXPECT_EQ(target.json(), QByteArrayView(R"({"id":"a","nom":"x","poids":1.50,"race":"Azawak"})"));
}

TEST(RecordTest, EqualityComparesValuesWhileSameTextComparesBytes)
{
    const Record a = parsed(R"({"a":1,"b":"é"})");
    // Order, escape and number notation differ from the first record while the values agree, so
    // the two are equal without having the same text.
    const Record reordered = parsed(R"({"b":"\u00e9","a":1.0})");
    EXPECT_EQ(a, reordered);
    EXPECT_FALSE(a.sameText(reordered));
    EXPECT_TRUE(a.sameText(parsed(R"({"a":1,"b":"é"})")));
    EXPECT_NE(a, parsed(R"({"a":1})"));
    EXPECT_NE(a, parsed(R"({"a":"1","b":"é"})"));
    EXPECT_NE(a, parsed(R"({"a":1,"c":"é"})"));
    EXPECT_EQ(Record(), parsed("{}"));
}

TEST(RecordTest, ConstructionFromPairsKeepsTheirOrder)
{
    const Record r{{u"id"_s, u"x"_s}, {u"code"_s, u"ANI-0001"_s}, {u"id"_s, u"y"_s}};
    // The repeated "id" takes its last value, "y", but stays in first place.
    EXPECT_EQ(r.json(), QByteArrayView(R"({"id":"y","code":"ANI-0001"})"));
    // QJsonObject sorts its keys, so "code" comes before "id" on the way back. The records are
    // equal because comparison ignores member order.
    EXPECT_EQ(Record::fromJsonObject(r.toJsonObject()), r);
}

TEST(RecordTest, LargeRecordsAreReadAndChanged)
{
    // Over 64 KiB, the positions of members no longer fit 16 bits.
    Record r{{u"id"_s, u"x"_s}, {u"observations"_s, QString(70000, u'a')}, {u"fin"_s, 1}};
    // "fin" lies behind 70000 characters, beyond the 65535 that 16 bits can hold.
    EXPECT_EQ(r.number(u"fin"), 1.0);
    r.insert(u"apres"_s, u"z"_s);
    EXPECT_EQ(r.text(u"apres"), u"z"_s);
    EXPECT_EQ(r.text(u"observations").size(), 70000);
}

TEST(RecordTest, ManyThreadsMayReadTheSameRecords)
{
    RecordList records;
    for (int i = 0; i < 2000; ++i)
        records.append(Record{{u"id"_s, QString::number(i)}, {u"poids"_s, i}, {u"nom"_s, u"n"_s}});
    std::vector<std::thread> threads;
    // Sized before any thread starts, and each thread adds to its own element, so the sums need no
    // lock.
    std::vector<int> sums(4);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            const RecordList copy = records;
            for (const Record &record : copy)
                sums[t] += int(record.number(u"poids").value_or(0)) + int(record.text(u"id").size());
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    // Each thread should reach 2005890: 1999000 for the weights 0 to 1999 and 6890 for the digits
    // of the ids. The sums are compared only with one another.
    for (int sum : sums)
        EXPECT_EQ(sum, sums.front());
}

TEST(RecordTextsTest, RecordsReadTogetherLiveAndDieOneByOne)
{
    // Records read together share large blocks of memory; each keeps what it
    // needs whatever becomes of the others and of the reading.
    QByteArray run;
    for (int i = 0; i < 5000; ++i) {
        // readRun() expects objects separated by commas, without brackets, so no comma may come
        // before the first.
        if (i > 0)
            run.append(',');
        run.append(R"({"id":"r)" + QByteArray::number(i) + R"(","nom":"Bœuf n°)" + QByteArray::number(i)
                   + "\"}");
    }
    RecordList records;
    ASSERT_TRUE(RecordTexts::readRun(run, records).ok);
    ASSERT_EQ(records.size(), 5000);
    RecordList kept;
    // Every seventh record is kept, so kept.at(2) is the record with id "r14".
    for (qsizetype i = 0; i < records.size(); i += 7)
        kept.append(records.at(i));
    // Changing one record that was read together with the others must not touch their bytes, which
    // the loop below verifies.
    kept[1].insert(u"nom"_s, u"changé"_s);
    records.clear();
    for (qsizetype i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept.at(i).text(u"id"), u"r"_s + QString::number(i * 7));
        if (i != 1) {
            EXPECT_EQ(kept.at(i).text(u"nom"), u"Bœuf n°"_s + QString::number(i * 7));
        }
    }
    EXPECT_EQ(kept.at(1).text(u"nom"), u"changé"_s);
}

TEST(RecordTextsTest, ArraysKeepTheirObjectsAndRunsAreObjectsOnly)
{
    RecordList records;
    auto read = RecordTexts::readArray(R"([{"id":"a"},1,null,[2],{"id":3},{"x":{"id":"inner"}}])", records);
    ASSERT_TRUE(read.ok);
    // {"id":3} has an id, but it is a number and does not count as a text id.
    EXPECT_FALSE(read.allHaveId);
    ASSERT_EQ(records.size(), 3);
    EXPECT_TRUE(records.at(0).hasTextId());
    EXPECT_FALSE(records.at(1).hasTextId());
    EXPECT_FALSE(records.at(2).hasTextId()); // an inner "id" is not the record's

    const struct
    {
        const char *text;
        bool ok;
    } runs[] = {
        {R"({"id":"a"},{"id":"b"})", true},
        {R"({"id":"a"})", true},
        {R"( {"id":"a"} , {"id":"b"} )", true},
        {"", false},
        {R"({"id":"a"},)", false},
        {R"({"id":"a"},1)", false},
        {R"([{"id":"a"}])", false},
        {R"({"id":"a"}{"id":"b"})", false},
        {R"({"id":"a"},{"id":)", false},
    };
    for (const auto &c : runs) {
        SCOPED_TRACE(c.text);
        // The list starts with one record, which shows that a run is added to what is there. A
        // refused run leaves the list alone, even when its first object was readable, as in
        // {"id":"a"},1.
        RecordList out{Record{{u"id"_s, u"before"_s}}};
        read = RecordTexts::readRun(QByteArrayView(c.text, qsizetype(strlen(c.text))), out);
        EXPECT_EQ(read.ok, c.ok);
        // The expected size counts the objects by their opening {"id": two of them give 1 + 2 = 3.
        EXPECT_EQ(out.size(), c.ok ? 1 + QByteArrayView(c.text).count("{\"id\"") : 1);
    }

    records.clear();
    const QByteArray text = R"([{"b":1,"a":"x"},{"id":"\u00e9"}])";
    ASSERT_TRUE(RecordTexts::readArray(text, records).ok);
    EXPECT_EQ(RecordTexts::arrayText(records), text);
}

} // namespace
} // namespace veldra
