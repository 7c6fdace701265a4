/*
 * Builds the records shared by the animal tests, and the moment their clock stands at. The helpers
 * return plain records without touching a store; a test puts them into lists or collections
 * itself. Codes are made from the ids, so the digits of an id also take part when a test checks
 * the next code.
 */
#pragma once

#include "core/Clock.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"
#include "core/Record.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>

#include <initializer_list>
#include <utility>

namespace veldra::testing {

using namespace Qt::StringLiterals;

// An animal with the fields most tests need; `extra` overrides or adds fields.
inline Record animal(const QString &id, const QString &identifiant, const QString &espece,
                     const QString &sexe, std::initializer_list<std::pair<QString, QJsonValue>> extra = {})
{
    // The code for cow-1 is ANI-cow-1. The explicit QString gives a finished string even where
    // Qt's string builder is enabled and + yields another type.
    Record record{{u"id"_s, id},
                  {u"code"_s, QString(u"ANI-"_s + id)},
                  {u"identifiant"_s, identifiant},
                  {u"nom"_s, u""_s},
                  {u"espece"_s, espece},
                  {u"race"_s, u""_s},
                  {u"sexe"_s, sexe},
                  {u"dateNaissance"_s, u""_s},
                  {u"mereId"_s, u""_s},
                  {u"pereId"_s, u""_s},
                  {u"troupeauId"_s, u""_s},
                  {u"elevageId"_s, u"farm-1"_s},
                  {u"origine"_s, u"Né sur place"_s},
                  {u"dateEntree"_s, u"2024-01-01"_s},
                  {u"statut"_s, u"Présent"_s},
                  {u"dateSortie"_s, u""_s},
                  {u"motifSortie"_s, u""_s},
                  {u"createdAt"_s, u"2024-01-01T08:00:00.000Z"_s},
                  {u"updatedAt"_s, u"2024-01-01T08:00:00.000Z"_s}};
    // Applied last, so an extra value replaces the default of the same name and an unknown name is
    // added. The code still follows the id argument.
    for (const auto &[key, value] : extra)
        record.insert(key, value);
    return record;
}

// Pass an empty elevageId for a herd without a farm; leaving it out means farm-1.
inline Record herd(const QString &id, const QString &nom, const QString &espece, const QString &statut,
                   const QString &elevageId = u"farm-1"_s)
{
    return Record{{u"id"_s, id},         {u"code"_s, QString(u"TRP-"_s + id)},
                  {u"nom"_s, nom},       {u"espece"_s, espece},
                  {u"statut"_s, statut}, {u"elevageId"_s, elevageId}};
}

inline Record farm(const QString &id, const QString &nom)
{
    return Record{{u"id"_s, id}, {u"code"_s, QString(u"ELG-"_s + id)}, {u"nom"_s, nom}};
}

inline Record weighing(const QString &id, const QString &animalId, const QString &date,
                       const QJsonValue &poids)
{
    return Record{{u"id"_s, id}, {u"animalId"_s, animalId}, {u"date"_s, date}, {u"poids"_s, poids}};
}

// 15 June 2025 at 10:00 local time.
inline QDateTime testNow()
{
    // Built in local time, so a timestamp is better compared with clock.nowIso() than with a fixed
    // text.
    return QDateTime(QDate(2025, 6, 15), QTime(10, 0));
}

} // namespace veldra::testing
