/*
 * Checks how a RawCollection is read from a stored JSON array, edited, and written back through a
 * MemoryStore. The first test passes several stored values through read() and shows that the
 * resulting state decides whether edits and write() are accepted. The second shows that elements
 * nobody edited keep their stored bytes, whether the result leaves through write() or as a change
 * handed to the store's apply().
 */
#include "core/RawCollection.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"

#include <gtest/gtest.h>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

const QString kKey = Keys::equipements;

} // namespace

TEST(RawCollection, TellsEmptyUnreadableAndFailedReadsApartAndRefusesToWriteTheLastTwo)
{
    struct Case
    {
        std::optional<QString> stored;
        RawCollection::State state;
    };
    const Case cases[] = {
        {std::nullopt, RawCollection::State::Empty},
        {u""_s, RawCollection::State::Empty},
        {u"[]"_s, RawCollection::State::Read},
        {u"{\"code\":\"EQP-0001\"}"_s, RawCollection::State::Unreadable},
        {u"[{\"code\":"_s, RawCollection::State::Unreadable},
        {u"[1,]"_s, RawCollection::State::Unreadable},
    };
    for (const Case &c : cases) {
        MemoryStore store;
        // An absent value is never set, so a missing key and an empty text are tested as two
        // separate ways to be Empty.
        if (c.stored)
            store.set(kKey, *c.stored);
        RawCollection collection = RawCollection::read(store, kKey);
        EXPECT_EQ(collection.state(), c.state) << c.stored.value_or(u"absent"_s).toStdString();
        const bool refused = c.state == RawCollection::State::Unreadable;
        EXPECT_EQ(collection.failed(), refused);
        EXPECT_EQ(collection.prepend(Record{{u"code"_s, u"EQP-0002"_s}}), !refused);
        EXPECT_EQ(collection.write(store), !refused);
        if (refused) {
            EXPECT_TRUE(collection.error().startsWith(u"Lecture des données impossible"_s));
            EXPECT_EQ(store.get(kKey), c.stored);
        } else {
            EXPECT_EQ(store.get(kKey), u"[{\"code\":\"EQP-0002\"}]"_s);
        }
    }

    // The stored array is valid, so the Failed state can only come from the read failure set on
    // the key.
    MemoryStore store({{kKey, u"[{\"code\":\"EQP-0001\"}]"_s}});
    store.failReadsOf({kKey});
    RawCollection failed = RawCollection::read(store, kKey);
    EXPECT_EQ(failed.state(), RawCollection::State::Failed);
    EXPECT_EQ(failed.error(), u"Lecture des données impossible : "_s + MemoryStore::readError());
    EXPECT_FALSE(failed.append(Record{{u"code"_s, u"EQP-0002"_s}}));
    EXPECT_FALSE(failed.change().has_value());
    // Reads work again from here, so the refused write rests on the state the collection has kept
    // since read().
    store.clearFailures();
    EXPECT_FALSE(failed.write(store));
    EXPECT_EQ(store.get(kKey), u"[{\"code\":\"EQP-0001\"}]"_s);
}

TEST(RawCollection, KeepsEveryElementItDidNotTouchByteForByte)
{
    // Parsing and rewriting these elements would alter them: 12.50 would become 12.5, for example.
    const QString stored
        = uR"([ null , 12.50, "texte", [1, {"code":"EQP-0009"}], {"code":"EQP-0001", "nom":"Tracteur", "prix":1e3},
{"code":"EQP-0002","nom":"Pompe"},{"sansCode":true} ])"_s;
    MemoryStore store({{kKey, stored}});
    RawCollection collection = RawCollection::read(store, kKey);
    ASSERT_EQ(collection.state(), RawCollection::State::Read);
    EXPECT_EQ(collection.size(), 7);
    const RecordList objects = collection.objects();
    // Positions among objects differ from positions in the array: "Tracteur" is object 0 but
    // element 4.
    ASSERT_EQ(objects.size(), 3);
    EXPECT_EQ(objects.at(0).text(u"nom"), u"Tracteur"_s);
    EXPECT_EQ(collection.indexOf(u"code", u"EQP-0002"), 5);
    EXPECT_EQ(collection.indexOf(u"code", u"EQP-0009"), -1); // inside a nested array
    EXPECT_FALSE(collection.objectAt(0).has_value());

    // Untouched, it is written back exactly as stored.
    EXPECT_EQ(collection.json(), stored);

    Record pompe = *collection.objectAt(5);
    pompe.insert(u"nom", u"Pompe solaire"_s);
    EXPECT_TRUE(collection.replace(u"code", u"EQP-0002", pompe));
    EXPECT_FALSE(collection.replace(u"code", u"EQP-0404", pompe));
    EXPECT_TRUE(collection.prepend(Record{{u"code"_s, u"EQP-0003"_s}}));
    ASSERT_TRUE(collection.write(store));
    // After an edit the blanks between elements are gone, while those inside an untouched element
    // stay, as in [1, {"code":"EQP-0009"}].
    EXPECT_EQ(
        store.get(kKey),
        uR"([{"code":"EQP-0003"},null,12.50,"texte",[1, {"code":"EQP-0009"}],{"code":"EQP-0001", "nom":"Tracteur", "prix":1e3},{"code":"EQP-0002","nom":"Pompe solaire"},{"sansCode":true}])"_s);

    MemoryStore batch({{kKey, stored}});
    RawCollection again = RawCollection::read(batch, kKey);
    again.append(Record{{u"code"_s, u"EQP-0004"_s}});
    ASSERT_TRUE(batch.apply({*again.change()}));
    EXPECT_TRUE(batch.get(kKey)->endsWith(u"{\"sansCode\":true},{\"code\":\"EQP-0004\"}]"_s));
}
