/*
 * Fixes the exact bytes of a backup document: the order of its members, the escaping, the record
 * count and the digest. Tests fill a store, build the document through the service or directly,
 * and compare it with text written by hand. The fixed clock makes the creation date repeatable,
 * which allows a comparison of the whole document. The digest covers only the compact "donnees"
 * object, so any change in how that object is written changes the digest too.
 */
#include "BackupFixture.h"

#include "reports/BackupDocument.h"
#include "reports/BackupFormat.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace veldra {
namespace {

using BackupDocumentTest = BackupFixture;

TEST_F(BackupDocumentTest, ThreeAnimalsAndTheStructureMakeThisExactDocument)
{
    fill(smallContent());
    // Bookkeeping keys are never part of a backup.
    m_store.set(Keys::sauvegardeDerniere, QStringLiteral("2025-03-01T08:00:00.000Z"));
    m_store.set(Keys::sauvegardeAutoActive, QStringLiteral("non"));

    const BackupDocument document = m_service.buildBackup();
    ASSERT_TRUE(document.ok());
    EXPECT_EQ(document.enregistrements, 3);
    // Four keys are in the store, but the two bookkeeping keys count neither as registers nor as
    // members of the data.
    EXPECT_EQ(document.registres, 2);
    EXPECT_EQ(document.creeLe, isoTimestamp(m_clock.now()));

    // Each stored value goes in as a JSON string and not as nested JSON, hence the escaped quotes.
    // The text is kept exactly as it was stored.
    const QByteArray donnees
        = R"({"veldra-elevage-animaux-v1":"[{\"id\":\"a1\",\"nom\":\"Baaba\"},{\"id\":\"a2\"},{\"id\":\"a3\",\"race\":\"Kouri\"}]",)"
          R"("veldra-elevage-structure":"{\"nom\":\"Coopérative d'éleveurs pilote\",\"region\":\"Tahoua\"}"})";
    // The digest is taken over these bytes, outer braces included, and written in lowercase
    // hexadecimal.
    const QByteArray controle = QCryptographicHash::hash(donnees, QCryptographicHash::Sha256).toHex();
    const QByteArray expected = R"({"format":"veldra-sauvegarde","versionFormat":1,)"
                                R"("produit":{"id":"elevage","nom":"VELDRA Élevage Pro","version":"1.0.5"},)"
                                R"("creeLe":")"
        + document.creeLe.toUtf8() + R"(","enregistrements":3,"controle":")" + controle + R"(","donnees":)"
        + donnees + "}";
    EXPECT_EQ(document.json, expected);
    EXPECT_EQ(document.controle, controle);
}

// The previous test hashes with the same library as the code, so both could share a mistake. Here
// the digests are constants from other tools, over text where JSON writers tend to differ:
// accents, an emoji, slashes, quotes and backslashes.
TEST_F(BackupDocumentTest, DigestMatchesAnIndependentComputation)
{
    // Digest computed with Python: sha256 of json.dumps(donnees,
    // separators=(',', ':'), ensure_ascii=False) encoded in UTF-8.
    m_store.set(Keys::animaux,
                QStringLiteral(
                    R"j([{"id":"a1","code":"ANI-0001","nom":"Baaba","race":"Zébu Bororo (M'Bororo)",)j"
                    R"j("note":"lot 1/2 « Tahoua »","poids":312.5},{"id":"a2","code":"ANI-0002","nom":"",)j"
                    R"j("race":"Azawak","note":"🐄","poids":280},{"id":"a3","code":"ANI-0003","nom":"Delwa",)j"
                    R"j("race":"Kouri","note":"\"Grand\" \\ fort","poids":null}])j"));
    m_store.set(
        Keys::structure,
        QStringLiteral(R"({"nom":"Coopérative d'éleveurs pilote","type":"Coopérative","region":"Tahoua"})"));
    EXPECT_EQ(m_service.buildBackup().controle,
              QByteArray("cc52b66afc37c867beaf3c5f1e73862165c7aefe1f1f62cb518346be4f763c07"));

    // Control characters and unpaired surrogates, digest from Node's
    // JSON.stringify and crypto.
    MemoryStore other;
    other.set(QStringLiteral("veldra-elevage-x"),
              u"a" + QString(QChar(0)) + u"b\u0001\u001f\u007f\b\t\n\f\r\"\\/\u2028é" + QChar(0xD800) + u"x"
                  + QChar(0xDC00) + u"😀" + QChar(0xDBFF));
    const BackupDocument document = BackupDocument::build(other, m_clock.now());
    EXPECT_EQ(document.controle,
              QByteArray("b2e897aa622e025ba51406a738cb7f28b1dc1a56699e1018376b959294d08ac4"));
    EXPECT_TRUE(
        document.json.endsWith("\"donnees\":{\"veldra-elevage-x\":"
                               "\"a\\u0000b\\u0001\\u001f\x7f\\b\\t\\n\\f\\r\\\"\\\\/\xE2\x80\xA8\xC3\xA9"
                               "\\ud800x\\udc00\xF0\x9F\x98\x80\\udbff\"}}"));
    // The value is not a JSON array, so it adds no record although the key is saved.
    EXPECT_EQ(document.enregistrements, 0);
}

TEST_F(BackupDocumentTest, RecordCountAddsTheLengthsOfArraysOnly)
{
    m_store.set(Keys::animaux, QStringLiteral(R"([{"id":"a"},{"id":"b"}])"));
    m_store.set(Keys::pesees, QStringLiteral(R"([1,"deux",null,[],{}])")); // every element counts
    m_store.set(Keys::structure, QStringLiteral(R"({"nom":"x"})"));
    m_store.set(Keys::ventes, QStringLiteral("[{\"id\":")); // damaged
    m_store.set(Keys::meteoVille, QString());
    m_store.set(QStringLiteral("veldra-elevage-inconnu"), QStringLiteral(" [ 1 , 2 ] "));
    const BackupDocument document = m_service.buildBackup();
    // 2 from the first key, 5 from the second and 2 from the unknown one make 9. The object, the
    // damaged text and the empty value add nothing, yet their keys are still among the 6
    // registers.
    EXPECT_EQ(document.enregistrements, 9);
    EXPECT_EQ(document.registres, 6);
    EXPECT_EQ(m_service.currentRecordCount(), 9);
}

TEST_F(BackupDocumentTest, MembersFollowTheOrderJavaScriptGivesThem)
{
    // JavaScript puts array indices first, in numeric order, then the other names in order of
    // insertion. "01" is no index because of its leading zero, and neither is 4294967295, as the
    // largest index is one less.
    const QStringList keys = {QStringLiteral("01"), QStringLiteral("10"), QStringLiteral("4294967295"),
                              QStringLiteral("9"),  QStringLiteral("a"),  QStringLiteral("b")};
    for (const QString &key : keys)
        m_store.set(key, QStringLiteral("[]"));
    // The result holds positions in the given list and not the keys themselves: here 3, 1, 0, 2,
    // 4, 5.
    const QList<qsizetype> order = BackupFormat::scriptPropertyOrder(keys);
    QStringList ordered;
    for (const qsizetype position : order)
        ordered.append(keys.at(position));
    // As Node writes JSON.stringify of an object built in sorted key order.
    EXPECT_EQ(ordered,
              (QStringList{QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("01"),
                           QStringLiteral("4294967295"), QStringLiteral("a"), QStringLiteral("b")}));
    // The digest depends on this order, so a script that rebuilds the object must arrive at the
    // same sequence.
    EXPECT_TRUE(m_service.buildBackup().json.endsWith(
        R"("donnees":{"9":"[]","10":"[]","01":"[]","4294967295":"[]","a":"[]","b":"[]"}})"));
}

TEST_F(BackupDocumentTest, AnEmptyStoreMakesAnEmptyDocument)
{
    const BackupDocument document = m_service.buildBackup();
    EXPECT_TRUE(document.json.startsWith(R"({"format":"veldra-sauvegarde","versionFormat":1,)"));
    // The digest of an empty store is that of the two bytes "{}".
    EXPECT_TRUE(document.json.endsWith(
        R"("enregistrements":0,"controle":"44136fa355b3678a1146ad16f7e8649e94fb4fc21fe77e8310c060f61caaff8a","donnees":{}})"));
    EXPECT_TRUE(QJsonDocument::fromJson(document.json).isObject());
}

TEST_F(BackupDocumentTest, StampsAreLocalDatesForAutomaticBackupsAndDateTimesOtherwise)
{
    // One-digit month, day, hour, minute and second show the padding with zeros; fifteen hours
    // later, 22:04:09 shows the 24-hour form.
    const QDateTime at(QDate(2025, 1, 5), QTime(7, 4, 9));
    // Automatic backups of the same day share one stamp, as it has no time.
    EXPECT_EQ(BackupFormat::stamp(BackupKind::Automatic, at), QStringLiteral("2025-01-05"));
    EXPECT_EQ(BackupFormat::stamp(BackupKind::Manual, at), QStringLiteral("2025-01-05-070409"));
    EXPECT_EQ(BackupFormat::stamp(BackupKind::BeforeRestore, at.addSecs(15 * 3600)),
              QStringLiteral("2025-01-05-220409"));
}

} // namespace
} // namespace veldra
