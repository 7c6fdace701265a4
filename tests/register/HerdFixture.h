/*
 * Supplies sample herds and animals, a fixed date and a store fixture to tests of herd operations.
 * The record builders fill in plausible defaults, and their parameters vary the fields that decide
 * the rules, such as species, status and herd. A test writes records through the fixture and later
 * compares the stored text with what it was before.
 */
#pragma once

#include "core/Clock.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"

#include <gtest/gtest.h>

namespace veldra::test {

using namespace Qt::StringLiterals;

// Local noon on 15 June 2026, so that today() is the same date everywhere.
inline QDateTime herdTestNow()
{
    return QDateTime(QDate(2026, 6, 15), QTime(12, 0));
}

// Farm and pasture are filled in, so a test for a herd without a farm has to clear that field
// itself.
inline Record herdRecord(const QString &id, const QString &code, const QString &espece = u"Bovin"_s,
                         const QString &statut = u"Actif"_s)
{
    return Record{{u"id"_s, id},
                  {u"code"_s, code},
                  {u"nom"_s, QString(u"Troupeau "_s + id)},
                  {u"type"_s, u"Troupeau"_s},
                  {u"espece"_s, espece},
                  {u"elevageId"_s, u"farm-1"_s},
                  {u"paturageId"_s, u"pat-1"_s},
                  {u"objectif"_s, u"Lait"_s},
                  {u"responsable"_s, u"Moussa Garba"_s},
                  {u"dateConstitution"_s, u"2025-01-10"_s},
                  {u"statut"_s, statut},
                  {u"observations"_s, QString()},
                  {u"createdAt"_s, u"2025-01-10T08:00:00.000Z"_s},
                  {u"updatedAt"_s, u"2025-01-10T08:00:00.000Z"_s}};
}

// The farm differs from the herd's "farm-1" on purpose: an assignment that copies the herd's farm
// to the animal becomes visible. An empty herd id means an animal in no herd.
inline Record animalRecord(const QString &id, const QString &herdId, const QString &espece = u"Bovin"_s,
                           const QString &statut = u"Présent"_s, const QString &sexe = u"Femelle"_s)
{
    return Record{{u"id"_s, id},
                  {u"code"_s, QString(u"ANI-"_s + id)},
                  {u"identifiant"_s, QString(u"NE-"_s + id)},
                  {u"espece"_s, espece},
                  {u"sexe"_s, sexe},
                  {u"statut"_s, statut},
                  {u"troupeauId"_s, herdId},
                  {u"elevageId"_s, u"farm-animal"_s},
                  {u"updatedAt"_s, u"2025-01-01T00:00:00.000Z"_s}};
}

// A store and a clock for the herd operations.
class HerdStoreTest : public ::testing::Test
{
protected:
    MemoryStore store;
    // Not const, because tests move it forward to tell a new timestamp from an old one.
    FixedClock clock{herdTestNow()};

    void put(const QString &key, const RecordList &records)
    {
        ASSERT_TRUE(writeCollection(store, key, records));
    }
    // Returns the raw text, so a comparison also notices a rewrite that changes order or format.
    // An absent key reads as empty text.
    QString stored(const QString &key) const { return store.get(key).value_or(QString()); }
};

} // namespace veldra::test
