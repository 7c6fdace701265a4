/*
 * Tests how GeoJSON base map packs and pasture contours are checked, stored and read back, and
 * which French message each refusal shows. Small helpers build the GeoJSON text. Pack text goes
 * through the checks, is stored under a generated key by the import, and is then handed to the
 * pack list, which makes it active. Contours take a shorter path: the caller reads the stored list
 * first and passes that result to each import or removal, which writes one JSON array under one
 * key. Stores that fail on demand show that a refused or failed step leaves the earlier state in
 * place.
 */
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"
#include "core/SqliteStore.h"
#include "territory/BaseMapImport.h"
#include "territory/BaseMapPacks.h"
#include "territory/BaseMapStore.h"
#include "territory/ContourRegister.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#include <sqlite3.h>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

// Both arguments are pasted in as raw JSON, so a geometry of "null" gives a real JSON null.
// Nothing is escaped or checked here, which lets the tests build features that must be refused.
QByteArray featureJson(const char *geometry, const char *properties = "{}")
{
    // The first literal is wrapped in a QByteArray so that + joins text; two plain const char
    // pointers cannot be added.
    return QByteArray(R"({"type":"Feature","properties":)") + properties + R"(,"geometry":)" + geometry + "}";
}

// Joins the elements with commas and does not look at them, so an entry such as 42 can stand where
// a feature belongs. An empty list gives "features":[].
QByteArray collection(const QList<QByteArray> &features)
{
    QByteArray text = R"({"type":"FeatureCollection","features":[)";
    for (qsizetype i = 0; i < features.size(); ++i)
        text += (i ? "," : "") + features.at(i);
    return text + "]}";
}

// The place property makes this point count as a locality in the pack tests; the road below has no
// properties and does not.
const QByteArray kPoint
    = featureJson(R"({"type":"Point","coordinates":[2.1,13.5]})", R"({"name":"Niamey","place":"city"})");
const QByteArray kRoad = featureJson(R"({"type":"LineString","coordinates":[[2,13],[3,14]]})");

// Runs a table of texts through checkPack, from the outer shape down to single features. A wrong
// outer shape refuses the whole pack, while a bad feature is dropped and the rest kept, as long as
// at least one remains.
TEST(BaseMapImportTest, PackChecksInOrder)
{
    // An empty error means the pack is accepted. The refused cases also expect zero kept features,
    // so a refusal must not hand back a partial list.
    struct Case
    {
        QByteArray text;
        QString error;
        qsizetype kept;
    };
    // One message serves two refusals: too many features, and an object that is neither a Feature
    // nor a FeatureCollection with an array of features.
    const QString tooMany = u"Importer une FeatureCollection GeoJSON de 30 000 objets maximum."_s;
    const QString noneValid = u"Aucun objet géographique valide dans ce fichier."_s;
    // The order matters for the message. Valid JSON that is not an object stops first, then an
    // object of the wrong shape, and an empty or wholly unusable list comes last. In the final
    // case the Circle geometry and the element of type Thing are dropped and the road stays, so
    // one feature is kept and there is no error.
    const Case cases[] = {
        {collection({kPoint, kRoad}), {}, 2},
        {kPoint, {}, 1}, // a single Feature is a pack of one
        {"[1,2]", u"GeoJSON invalide."_s, 0},
        {"\"texte\"", u"GeoJSON invalide."_s, 0},
        {R"({"type":"Polygon","coordinates":[]})", tooMany, 0},
        {R"({"type":"FeatureCollection","features":{}})", tooMany, 0},
        {R"({"features":[]})", tooMany, 0},
        {collection({}), noneValid, 0},
        {collection(
             {featureJson(
                  R"({"type":"GeometryCollection","geometries":[{"type":"Point","coordinates":[2,13]}]})"),
              featureJson("null"), R"({"type":"Feature"})", "42"}),
         noneValid, 0},
        // Every position outside ±180/±90: skipped.
        {collection({featureJson(R"({"type":"Point","coordinates":[200,13]})"), kRoad}), {}, 1},
        {collection({featureJson(R"({"type":"Circle","coordinates":[2,13]})"), kRoad,
                     R"({"type":"Thing","geometry":{"type":"Point","coordinates":[2,13]}})"}),
         {},
         1},
    };
    for (const Case &c : cases) {
        const BaseMapImport::Checked checked = BaseMapImport::checkPack(c.text);
        EXPECT_EQ(checked.error, c.error) << c.text.left(120).toStdString();
        EXPECT_EQ(checked.features.size(), c.kept) << c.text.left(120).toStdString();
    }
    // Features are kept unchanged, properties included.
    const BaseMapImport::Checked kept = BaseMapImport::checkPack(collection({kPoint}));
    EXPECT_EQ(kept.features.at(0).toObject(), QJsonDocument::fromJson(kPoint).object());

    // A parse failure shows the reader's error, in French.
    const QString broken = BaseMapImport::checkPack(R"({"type":"FeatureCollection",)").error;
    EXPECT_TRUE(broken.startsWith(u"JSON illisible : "_s)) << broken.toStdString();
}

// Tests both limits at their edge: the exact maximum passes and one more is refused, for the
// feature count and for the file size.
TEST(BaseMapImportTest, FeatureAndSizeLimits)
{
    QList<QByteArray> many(BaseMapImport::kMaxFeatures, kRoad);
    EXPECT_TRUE(BaseMapImport::checkPack(collection(many)).ok());
    many.append(kRoad);
    EXPECT_EQ(BaseMapImport::checkPack(collection(many)).error,
              u"Importer une FeatureCollection GeoJSON de 30 000 objets maximum."_s);

    // The size is checked before the text is read: a file over 12 MiB is
    // refused for its size even though it is not JSON at all.
    QTemporaryDir dir;
    const QString big = dir.filePath(u"gros.geojson"_s);
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Resizing gives the file its length without building the content in memory. One byte over
        // the limit is enough for the refusal.
        ASSERT_TRUE(file.resize(BaseMapImport::kMaxPackBytes + 1));
    }
    EXPECT_EQ(BaseMapImport::checkPackFile(big).error,
              u"Fichier trop volumineux (12 Mo maximum). Utiliser un GeoJSON simplifié."_s);
    const QString exact = dir.filePath(u"juste.geojson"_s);
    {
        // The file object lives in its own block so that it is closed, and its buffer written out,
        // before checkPackFile opens the same path.
        QFile file(exact);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray text = collection({kPoint});
        // Pads with spaces up to exactly the maximum. JSON allows white space after the closing
        // brace, so the text still parses and the size alone is being tested.
        text += QByteArray(BaseMapImport::kMaxPackBytes - text.size(), ' ');
        file.write(text);
    }
    EXPECT_TRUE(BaseMapImport::checkPackFile(exact).ok());
    EXPECT_EQ(BaseMapImport::checkPackFile(dir.filePath(u"absent.geojson"_s)).error, u"Import impossible."_s);
}

// Puts the reserved record the way an earlier version left it.
void putReserved(const QString &folder, const QByteArray &record)
{
    // Goes straight to SQL because put refuses the reserved key. The table must already exist, so
    // a BaseMapStore has to have been opened on this folder first.
    sqlite3 *db = nullptr;
    // ASSERT leaves this helper but not the test that called it, so after a failed open the test
    // carries on without the record.
    ASSERT_EQ(sqlite3_open(QDir(folder).filePath(BaseMapStore::fileName()).toUtf8().constData(), &db),
              SQLITE_OK);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO fonds (cle, nom, valeur) VALUES ('principal', ?1, ?2)", -1, &stmt,
                       nullptr);
    // The name is stored twice: inside the JSON blob, and in its own column, taken from that same
    // JSON.
    const QByteArray name = QJsonDocument::fromJson(record).object().value("name"_L1).toString().toUtf8();
    sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(stmt, 2, record.constData(), int(record.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// Writes packs, closes the store, adds the reserved record by hand and opens the store again, so
// everything checked afterwards has come back from the file.
TEST(BaseMapStoreTest, PacksLiveInTheirOwnFileInKeyOrder)
{
    QTemporaryDir dir;
    const QJsonArray features = BaseMapImport::checkPack(collection({kPoint, kRoad})).features;
    {
        auto store = BaseMapStore::open(dir.path());
        ASSERT_TRUE(store->isOpen());
        // An open store without packs gives a list that is present but empty. A missing value is
        // kept for a store that cannot be read, as the newer schema test shows.
        EXPECT_EQ(store->list(), std::optional<QList<BaseMapStore::Entry>>(QList<BaseMapStore::Entry>{}));
        EXPECT_TRUE(store->put(u"pack:b:000000"_s, u"routes.geojson"_s, features));
        EXPECT_TRUE(store->put(u"pack:a:000000"_s, u"regions-ADM1.geojson"_s, features));
        // put accepts this key, yet list leaves it out: the key check below finds the two packs
        // and the reserved record, and no "autre".
        EXPECT_TRUE(store->put(u"autre"_s, u"ignoré"_s, features));
        // The reserved record is never written by the application.
        EXPECT_FALSE(store->put(BaseMapStore::reservedKey(), u"x"_s, features));
    }
    putReserved(dir.path(), R"j({"name":"Niger (2023)","features":[]})j");

    auto store = BaseMapStore::open(dir.path());
    const auto listed = store->list();
    ASSERT_TRUE(listed.has_value());
    QStringList keys;
    for (const BaseMapStore::Entry &entry : *listed)
        keys.append(entry.key);
    // Pack b was written before pack a, so the order comes from the keys and not from insertion.
    // The reserved key sorts last here because "pa" comes before "pr".
    EXPECT_EQ(keys, (QStringList{u"pack:a:000000"_s, u"pack:b:000000"_s, u"principal"_s}));
    EXPECT_EQ(BaseMapPacks::shownName(listed->constLast()), u"Niger (2023) (historique protégé)"_s);

    const BaseMapStore::Pack read = store->read(u"pack:b:000000"_s);
    EXPECT_EQ(read.state, BaseMapStore::Pack::State::Found);
    EXPECT_EQ(read.name, u"routes.geojson"_s);
    EXPECT_EQ(read.features, features);
    EXPECT_EQ(store->read(u"pack:zz"_s).state, BaseMapStore::Pack::State::Absent);

    EXPECT_TRUE(store->remove(u"pack:b:000000"_s));
    EXPECT_FALSE(store->remove(u"pack:b:000000"_s)); // nothing left to remove
    EXPECT_FALSE(store->remove(BaseMapStore::reservedKey()));
    EXPECT_EQ(store->read(BaseMapStore::reservedKey()).state, BaseMapStore::Pack::State::Found);

    // Nothing of it is in the record store, which the backups copy.
    auto records = SqliteStore::open(dir.filePath(u"veldra-elevage.db"_s));
    ASSERT_TRUE(records);
    EXPECT_TRUE(records->keys().isEmpty());
    EXPECT_NE(BaseMapStore::fileName(), u"veldra-elevage.db"_s);
}

// Checks the form of generated keys, then that a file marked with a newer schema version is
// refused instead of being read.
TEST(BaseMapStoreTest, NewKeysAndANewerSchema)
{
    const QRegularExpression form(u"^pack:[0-9a-z]+:[0-9a-z]{6}$"_s);
    const QString key = BaseMapStore::newKey(1'700'000'000'000);
    EXPECT_TRUE(form.match(key).hasMatch()) << key.toStdString();
    // The middle part is the time in milliseconds written in base 36: 1700000000000 becomes
    // loyw3v28, so the key starts with pack:loyw3v28: and ends with six more characters.
    EXPECT_TRUE(key.startsWith(u"pack:"_s + QString::number(1'700'000'000'000LL, 36) + u':'));
    // With the same time given twice, only the six-character ending can tell the keys apart.
    EXPECT_NE(BaseMapStore::newKey(1), BaseMapStore::newKey(1));

    QTemporaryDir dir;
    {
        sqlite3 *db = nullptr;
        sqlite3_open(QDir(dir.path()).filePath(BaseMapStore::fileName()).toUtf8().constData(), &db);
        // Setting the version on a fresh database is enough to write it to the file, so the store
        // finds version 2 before it has created anything itself.
        sqlite3_exec(db, "PRAGMA user_version = 2", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    auto store = BaseMapStore::open(dir.path());
    // open still returns an object for a refused file, so callers must ask isOpen. The refusal
    // then travels on: list has no value, and BaseMapPacks fails to open with a message for the
    // user.
    EXPECT_FALSE(store->isOpen());
    EXPECT_FALSE(store->list().has_value());
    BaseMapPacks packs(store);
    EXPECT_FALSE(packs.open());
    EXPECT_EQ(packs.error(), u"Lecture des fonds hors ligne impossible."_s);
}

// A pack store whose writes, deletes or reads fail on demand.
class FailingStore : public BaseMapStore
{
public:
    static std::shared_ptr<FailingStore> make()
    {
        std::shared_ptr<FailingStore> store(new FailingStore);
        // The real store behind the switches is opened with an empty folder, so it shares nothing
        // with the temporary folders the tests write their GeoJSON files to.
        store->m_inner = BaseMapStore::open({});
        return store;
    }
    // Listing ignores both switches, so a test can still count the packs while reads or writes
    // fail.
    std::optional<QList<Entry>> list() const override { return m_inner->list(); }
    Pack read(const QString &key) const override
    {
        // Answers Failed and not Absent, since the two lead to different messages: "Sélection
        // impossible." against "Pack introuvable."
        if (failReads)
            return {Pack::State::Failed, {}, {}};
        return m_inner->read(key);
    }
    bool put(const QString &key, const QString &name, const QJsonArray &features) override
    {
        // The switch is tested before the call, so a failing write never reaches the inner store
        // and leaves its content as it was.
        return !failWrites && m_inner->put(key, name, features);
    }
    bool remove(const QString &key) override { return !failWrites && m_inner->remove(key); }

    // Covers put and remove alike.
    bool failWrites = false;
    bool failReads = false;

private:
    std::shared_ptr<BaseMapStore> m_inner;
};

// Returns the path for importFile. The QFile is destroyed on return, which flushes and closes it,
// so the caller finds the whole text on disk.
QString writePack(const QTemporaryDir &dir, const QString &name, const QByteArray &text)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
}

// Follows one pack list through import, choice, overlay, failure and removal. The steps build on
// each other: the counts and active keys expected late in the test depend on the two imports made
// early on.
TEST(BaseMapPacksTest, ImportChooseOverlayAndRemove)
{
    QTemporaryDir dir;
    auto store = FailingStore::make();
    BaseMapPacks packs(store);
    ASSERT_TRUE(packs.open());
    EXPECT_EQ(packs.activeKey(), u"principal"_s);
    EXPECT_FALSE(packs.active());
    EXPECT_EQ(packs.status(), u"Aucun fond cartographique installé"_s);

    // Three regions covering the name cases: shapeName, name, and an empty name. The first spans 0
    // to 4 in longitude and 11 to 15 in latitude, so its label is expected at the middle, (2, 13).
    const QByteArray regions = collection(
        {featureJson(R"({"type":"Polygon","coordinates":[[[0,11],[4,11],[4,15],[0,11]]]})",
                     R"({"shapeName":"Tillabéri"})"),
         featureJson(R"({"type":"MultiPolygon","coordinates":[[[[5,13],[9,13],[9,17],[5,13]]]]})",
                     R"({"name":"Tahoua"})"),
         featureJson(R"({"type":"Polygon","coordinates":[[[9,13],[10,13],[10,14],[9,13]]]})",
                     R"({"name":""})")});
    // importFile is static and works on the store alone; the pack list knows nothing of the new
    // pack until takeImport receives the result, which also makes that pack active.
    const auto first = BaseMapPacks::importFile(*store, writePack(dir, u"NER-ADM1.geojson"_s, regions),
                                                u"NER-ADM1.geojson"_s);
    ASSERT_TRUE(first.error.isEmpty());
    ASSERT_TRUE(packs.takeImport(first));
    EXPECT_EQ(packs.activeKey(), first.key);
    EXPECT_EQ(packs.status(), u"3 objets cartographiques chargés · NER-ADM1.geojson"_s);
    EXPECT_TRUE(packs.activeRemovable());
    EXPECT_EQ(packs.regionCount(), 2); // the empty name gives none
    EXPECT_EQ(packs.labels().at(0).name, u"Tillabéri"_s);
    EXPECT_EQ(packs.labels().at(0).at, (GeoPoint{2, 13}));

    const auto second = BaseMapPacks::importFile(
        *store, writePack(dir, u"villes.geojson"_s, collection({kPoint, kRoad})), u"villes.geojson"_s);
    ASSERT_TRUE(packs.takeImport(second));
    EXPECT_EQ(packs.list().size(), 2);
    EXPECT_EQ(packs.localities().size(), 1);
    // The second pack is now active alone: its road starts at longitude 2 and its point lies at
    // 2.1, so the western edge is 2.
    EXPECT_EQ(packs.combinedBounds().minLon, 2);

    // Laid over the active pack: drawn; the active one itself is not an overlay.
    ASSERT_TRUE(packs.layOver(first.key, true));
    EXPECT_EQ(packs.overlaysDrawn().size(), 1);
    // The overlay widens the bounds to its own western edge at 0. The two regions counted next
    // come from it too, as the active pack holds just a point and a road.
    EXPECT_EQ(packs.combinedBounds().minLon, 0);
    EXPECT_EQ(packs.regionCount(), 2);
    ASSERT_TRUE(packs.choose(first.key));
    EXPECT_TRUE(packs.overlaysDrawn().isEmpty());
    // Being laid over is remembered separately from being drawn: the first pack keeps its overlay
    // mark while it is active, though it is not drawn twice.
    EXPECT_TRUE(packs.isLaidOver(first.key));

    // Refusals leave the active pack as it was.
    EXPECT_FALSE(packs.choose(u"pack:inconnu"_s));
    EXPECT_EQ(packs.error(), u"Pack introuvable."_s);
    EXPECT_FALSE(packs.layOver(u"pack:inconnu"_s, true));
    EXPECT_EQ(packs.error(), u"Pack introuvable."_s);
    // The pack is still listed but its content cannot be read, so the messages differ from those
    // for an unknown key.
    store->failReads = true;
    EXPECT_FALSE(packs.choose(second.key));
    EXPECT_EQ(packs.error(), u"Sélection impossible."_s);
    EXPECT_FALSE(packs.layOver(second.key, true));
    EXPECT_EQ(packs.error(), u"Calque indisponible."_s);
    store->failReads = false;
    EXPECT_EQ(packs.activeKey(), first.key);

    store->failWrites = true;
    EXPECT_FALSE(packs.removeActive());
    EXPECT_EQ(packs.error(), u"Retrait du pack impossible."_s);
    EXPECT_EQ(packs.list().size(), 2);
    EXPECT_EQ(packs.activeKey(), first.key);
    // The write failure is carried inside the import result, and takeImport turns it into a
    // refusal, so the list and the active pack stay as they were.
    const auto refused = BaseMapPacks::importFile(
        *store, writePack(dir, u"x.geojson"_s, collection({kPoint})), u"x.geojson"_s);
    EXPECT_FALSE(packs.takeImport(refused));
    EXPECT_EQ(packs.error(), u"Import impossible."_s);
    EXPECT_EQ(packs.list().size(), 2);
    store->failWrites = false;

    // Removing: no reserved record, so the first pack of the list.
    ASSERT_TRUE(packs.removeActive());
    // The message left by the refused import is cleared by a removal that succeeds.
    EXPECT_TRUE(packs.error().isEmpty());
    EXPECT_EQ(packs.activeKey(), second.key);
    // Removing a pack also drops its overlay mark, so no key of a missing pack is left behind.
    EXPECT_FALSE(packs.isLaidOver(first.key));
    ASSERT_TRUE(packs.removeActive());
    EXPECT_TRUE(packs.activeKey().isEmpty());
    EXPECT_EQ(packs.status(), u"Aucun fond cartographique installé"_s);

    // The reserved record cannot be removed.
    BaseMapPacks reopened(store);
    // A newly opened list starts on the reserved key even when no such record exists, so removal
    // is refused as protected here, although the store is empty.
    ASSERT_TRUE(reopened.open());
    EXPECT_FALSE(reopened.removeActive());
    EXPECT_EQ(reopened.error(),
              u"Le fond historique est protégé. Importez un nouveau pack pour changer de fond."_s);
}

// A fresh list starts on the reserved key, not on the pack last used. Without that record nothing
// is active until choose is called.
TEST(BaseMapPacksTest, ReopenedWithoutReservedRecordDrawsNothingUntilChosen)
{
    QTemporaryDir dir;
    auto store = BaseMapStore::open(dir.path());
    for (const QString &name : {u"a.geojson"_s, u"b.geojson"_s}) {
        // A new list on each turn, so neither import relies on state left in memory by the other.
        BaseMapPacks packs(store);
        ASSERT_TRUE(packs.open());
        ASSERT_TRUE(packs.takeImport(
            BaseMapPacks::importFile(*store, writePack(dir, name, collection({kPoint})), name)));
    }
    // Opens the folder through another store object, so the two packs it lists were read from the
    // file.
    BaseMapPacks packs(BaseMapStore::open(dir.path()));
    ASSERT_TRUE(packs.open());
    EXPECT_EQ(packs.list().size(), 2);
    EXPECT_FALSE(packs.active());
    EXPECT_TRUE(packs.combinedBounds().empty);
    // Two imports in the same millisecond are listed in the order of their
    // keys' random part: the pack is found by its name.
    const auto b = std::find_if(packs.list().cbegin(), packs.list().cend(),
                                [](const BaseMapStore::Entry &entry) { return entry.name == u"b.geojson"_s; });
    ASSERT_NE(b, packs.list().cend());
    ASSERT_TRUE(packs.choose(b->key));
    EXPECT_EQ(packs.active()->name, u"b.geojson"_s);
}

// Contours

const QString kPasturesJson = uR"([
    {"id":"p1","code":"PAT-0001","nom":"Bas-fond de Tagriss"},
    {"id":"p2","code":"PAT-0002","nom":"Forage de Bermo"}])"_s;

// The register of known pastures, PAT-0001 and PAT-0002. A contour with any other code is refused,
// and these names fill in for a contour without one.
RecordList pastures()
{
    RecordList list;
    for (const QJsonValue &value : QJsonDocument::fromJson(kPasturesJson.toUtf8()).array())
        list.append(Record::fromJsonObject(value.toObject()));
    return list;
}

// The ring argument is the whole coordinates value with its outer brackets, so callers can pass
// several rings, none, or another geometry's nesting.
QByteArray contourFile(const QByteArray &ring, const QByteArray &properties = R"({"code":"PAT-0001"})",
                       const QByteArray &type = "Polygon")
{
    return R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":)" + properties
        + R"(,"geometry":{"type":")" + type + R"(","coordinates":)" + ring + "}}]}";
}

const QByteArray kTriangle = "[[[2.0,13.0],[2.01,13.0],[2.01,13.01],[2.0,13.0]]]";

// Builds a closed circle with exactly the given number of positions: the loop writes all but one,
// and the last repeats the first. For 201 it writes 200 points and then the closing one.
QByteArray ringOf(int positions)
{
    QByteArray ring = "[[";
    for (int i = 0; i + 1 < positions; ++i) {
        const double angle = 2 * M_PI * i / (positions - 1);
        ring += "[" + QByteArray::number(2 + 0.01 * std::cos(angle), 'g', 12) + ","
            + QByteArray::number(13 + 0.01 * std::sin(angle), 'g', 12) + "],";
    }
    // At i = 0 the angle is 0, which gives (2.01, 13), so this fixed text matches the first
    // position and the ring counts as closed.
    return ring + "[2.01,13]]]";
}

// Each text breaks one rule and must give that rule's message. Imports that pass are mixed in to
// mark the limits.
TEST(ContourRegisterTest, TheTenChecksInOrder)
{
    struct Case
    {
        QByteArray text;
        QString message; // empty: imported
    };
    const QString noPasture
        = u"La propriété « code » du polygone doit correspondre à un pâturage enregistré (ex. PAT-0001)."_s;
    // Limits shown by the table: 3 positions are too few, 4 and 201 pass, 202 is too many. Points
    // on one line, such as (2.1, 13.1), (2.2, 13.2), (2.3, 13.3), enclose nothing, and a triangle
    // with sides of a millionth of a degree, well under a square metre, also counts as zero. The
    // pasture is looked up by code, or by paturageCode when code is missing or empty, with spaces
    // around it ignored.
    const Case cases[] = {
        {contourFile(kTriangle), {}},
        {"[]", u"GeoJSON invalide."_s},
        {R"({"type":"Feature","geometry":{"type":"Polygon","coordinates":[]}})",
         u"Un seul polygone GeoJSON est attendu."_s},
        {R"({"type":"FeatureCollection","features":[]})", u"Un seul polygone GeoJSON est attendu."_s},
        {"{\"type\":\"FeatureCollection\",\"features\":[" + contourFile(kTriangle) + ","
             + contourFile(kTriangle) + "]}",
         u"Un seul polygone GeoJSON est attendu."_s},
        {contourFile("[[2,13],[3,14]]", R"({"code":"PAT-0001"})", "LineString"),
         u"Le fichier doit contenir un polygone."_s},
        {contourFile("[[[[2,13],[3,13],[3,14],[2,13]]]]", R"({"code":"PAT-0001"})", "MultiPolygon"),
         u"Le fichier doit contenir un polygone."_s},
        {contourFile("[[[2,13],[3,13],[3,14],[2,13]],[[2.1,13.1],[2.2,13.1],[2.2,13.2],[2.1,13.1]]]"),
         u"Polygone simple requis."_s},
        {contourFile("[]"), u"Polygone simple requis."_s},
        {contourFile("[[[2,13],[3,13],[2,13]]]"), u"Coordonnées invalides."_s},
        {contourFile(ringOf(201)), {}},
        {contourFile(ringOf(202)), u"Coordonnées invalides."_s},
        {contourFile("[[[2,13],[3,13],[3,94],[2,13]]]"), u"Coordonnées invalides."_s},
        {contourFile("[[[2,13],[181,13],[3,14],[2,13]]]"), u"Coordonnées invalides."_s},
        {contourFile("[[[2,13],[3],[3,14],[2,13]]]"), u"Coordonnées invalides."_s},
        {contourFile(R"([[[2,13],["3",13],[3,14],[2,13]]])"), u"Coordonnées invalides."_s},
        {contourFile("[[[2,13],[3,13],[3,14],[2,13.5]]]"), u"Le polygone doit être fermé."_s},
        // Extra numbers (altitude) are dropped before the closing is checked.
        {contourFile("[[[2.0,13.0,250],[2.01,13.0],[2.01,13.01],[2.0,13.0,300]]]"), {}},
        {contourFile("[[[2.1,13.1],[2.2,13.2],[2.3,13.3],[2.1,13.1]]]"), u"Superficie nulle."_s},
        {contourFile("[[[2,13],[2,13],[2,13],[2,13]]]"), u"Superficie nulle."_s},
        {contourFile("[[[2,13],[2.000001,13],[2.000001,13.000001],[2,13]]]"), u"Superficie nulle."_s},
        {contourFile(kTriangle, R"({"code":"PAT-9999"})"), noPasture},
        {contourFile(kTriangle, R"({})"), noPasture},
        {contourFile(kTriangle, R"({"paturageCode":" PAT-0002 "})"), {}},
        {contourFile(kTriangle, R"({"code":"","paturageCode":"PAT-0002"})"), {}},
    };
    for (const Case &c : cases) {
        // A new store for each case, so a contour from an accepted text cannot hide a wrong write
        // in a later one.
        MemoryStore store;
        const Outcome outcome
            = ContourRegister::importText(store, ContourRegister::read(store), pastures(), c.text);
        // The message of a successful outcome is left out of the comparison; the table describes
        // refusals.
        EXPECT_EQ(outcome.isDone() ? QString() : outcome.message, c.message)
            << c.text.left(160).toStdString();
        // Something is stored exactly when no refusal is expected, so a refused text must write
        // nothing.
        EXPECT_EQ(store.get(Keys::contoursSig).value_or(QString()).isEmpty(), !c.message.isEmpty());
    }
    // Dropping the last brace leaves JSON that ends too early, which must give the reader's error
    // and not one of the messages above.
    const QByteArray parseError = contourFile(kTriangle).chopped(1);
    MemoryStore store;
    EXPECT_TRUE(ContourRegister::importText(store, {}, pastures(), parseError)
                    .message.startsWith(u"JSON illisible"_s));

    // The size is checked before the text is read.
    bool read = false;
    // The size is passed separately from the function that supplies the text, so an oversized file
    // can be refused without calling it. The flag records whether it was called.
    const Outcome big = ContourRegister::importFile(store, {}, pastures(), 100'001, [&] {
        read = true;
        return QByteArray();
    });
    EXPECT_EQ(big.message, u"Fichier trop volumineux."_s);
    EXPECT_FALSE(read);
}

// Imports PAT-0001, then PAT-0002, then PAT-0001 again. The old record is taken out and the new
// one appended, so the stored order ends as PAT-0002, PAT-0001.
TEST(ContourRegisterTest, ImportedRecordReplacesAndMovesToTheEnd)
{
    MemoryStore store;
    // Reads the list again before each import, because importText builds on the list it is given;
    // an old one would lack the contours added since.
    const auto import = [&](const QByteArray &text) {
        return ContourRegister::importText(store, ContourRegister::read(store), pastures(), text);
    };
    ASSERT_TRUE(import(contourFile(kTriangle, R"({"code":"PAT-0001","name":"Parcelle est"})")).isDone());
    ASSERT_TRUE(import(contourFile(kTriangle, R"({"code":"PAT-0002"})")).isDone());
    const QByteArray moved = "[[[2.5,13.0],[2.51,13.0],[2.51,13.01],[2.5,13.0]]]";
    ASSERT_TRUE(import(contourFile(moved, R"({"code":"PAT-0001","name":""})")).isDone());

    const QJsonArray stored
        = QJsonDocument::fromJson(store.get(Keys::contoursSig).value_or(QString()).toUtf8()).array();
    ASSERT_EQ(stored.size(), 2);
    // The ring is stored without the outer array GeoJSON puts around it, and no area is saved. The
    // file gave no name, so the pasture's name is used.
    EXPECT_EQ(stored.at(0).toObject(),
              QJsonDocument::fromJson(R"j({"code":"PAT-0002","name":"Forage de Bermo",
                  "ring":[[2.0,13.0],[2.01,13.0],[2.01,13.01],[2.0,13.0]],
                  "source":"GeoJSON importé (KML Google Earth converti, relevé GPS…)"})j")
                  .object());
    EXPECT_EQ(stored.at(1).toObject().value("code"_L1), u"PAT-0001"_s);
    EXPECT_EQ(stored.at(1).toObject().value("name"_L1),
              u"Bas-fond de Tagriss"_s); // empty name: the pasture's
    EXPECT_EQ(stored.at(1).toObject().value("ring"_L1).toArray().at(0), (QJsonArray{2.5, 13.0}));

    const ContourRegister::Read read = ContourRegister::read(store);
    ASSERT_EQ(read.contours.size(), 2);
    // The area is worked out from the ring on reading. Comparing the displayed text avoids
    // depending on the last digits of a floating-point result.
    EXPECT_EQ(MapGeometry::areaText(read.contours.at(1).hectares),
              MapGeometry::areaText(
                  MapGeometry::polygonAreaHectares({{2.5, 13}, {2.51, 13}, {2.51, 13.01}, {2.5, 13}})));
}

// Reading skips elements it cannot use and keeps the others. A code that is missing or not text,
// or a ring that is not an array, rules an element out; an empty ring does not.
TEST(ContourRegisterTest, ReadingKeepsUsableElementsOnly)
{
    MemoryStore store;
    store.set(Keys::contoursSig, uR"([{"code":"PAT-0001","ring":[[2,13],[3,13],[3,14],[2,13]]},
        null, {"code":5,"ring":[]}, {"code":"PAT-0003","ring":"x"}, {"ring":[]},
        {"code":"PAT-0002","ring":[]}, {"code":"PAT-0001","name":"second","ring":[]}])"_s);
    const ContourRegister::Read read = ContourRegister::read(store);
    ASSERT_EQ(read.contours.size(), 2);
    // The first PAT-0001 gives way to the later one, which keeps its own place at the end, so
    // PAT-0002 comes first.
    EXPECT_EQ(read.contours.at(0).code, u"PAT-0002"_s);
    EXPECT_EQ(read.contours.at(1).name, u"second"_s); // one per code: the last

    // Stored text that is not an array, or does not parse, reads as no contours and sets no error.
    // An error is reported when the store itself fails, as the next test shows.
    for (const QString &damaged : {u"{\"code\":1}"_s, u"[{"_s}) {
        store.set(Keys::contoursSig, damaged);
        EXPECT_TRUE(ContourRegister::read(store).contours.isEmpty());
        EXPECT_TRUE(ContourRegister::read(store).error.isEmpty());
    }
}

// Fails writes first, then reads, and compares the stored text with a copy taken beforehand.
TEST(ContourRegisterTest, FailedReadsAndWritesChangeNothing)
{
    MemoryStore store;
    ASSERT_TRUE(ContourRegister::importText(store, {}, pastures(), contourFile(kTriangle)).isDone());
    const QString before = store.get(Keys::contoursSig).value_or(QString());

    store.failWritesOf({Keys::contoursSig});
    // Reads still work at this point, so the failures that follow come from the write alone.
    const ContourRegister::Read read = ContourRegister::read(store);
    const Outcome imported = ContourRegister::importText(store, read, pastures(),
                                                         contourFile(kTriangle, R"({"code":"PAT-0002"})"));
    EXPECT_TRUE(imported.isWriteFailure());
    EXPECT_EQ(imported.message, u"Erreur : impossible de sauvegarder."_s);
    const Outcome removed = ContourRegister::remove(store, read, u"PAT-0001"_s);
    EXPECT_TRUE(removed.isWriteFailure());
    EXPECT_EQ(store.get(Keys::contoursSig).value_or(QString()), before);

    store.clearFailures();
    store.failReadsOf({Keys::contoursSig});
    const ContourRegister::Read failed = ContourRegister::read(store);
    EXPECT_TRUE(failed.error.startsWith(u"Lecture des données impossible"_s));
    // Writes work again here, so the refusal must come from the failed read. Saving from a list
    // that could not be read would replace the stored contours with the new one alone.
    EXPECT_TRUE(ContourRegister::importText(store, failed, pastures(),
                                            contourFile(kTriangle, R"({"code":"PAT-0002"})"))
                    .isWriteFailure());
    EXPECT_TRUE(ContourRegister::remove(store, failed, u"PAT-0001"_s).isWriteFailure());
    // The failures must be lifted before comparing, since get on this key would otherwise fail
    // too.
    store.clearFailures();
    EXPECT_EQ(store.get(Keys::contoursSig).value_or(QString()), before);

    const Outcome done = ContourRegister::remove(store, ContourRegister::read(store), u"PAT-0001"_s);
    ASSERT_TRUE(done.isDone());
    // Removing the last contour leaves an empty array under the key, not a missing value.
    EXPECT_EQ(store.get(Keys::contoursSig).value_or(QString()), u"[]"_s);
}

} // namespace
