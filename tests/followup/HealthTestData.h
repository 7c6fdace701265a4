/*
 * Builds the records, and the one fixed moment, that tests work from: animals, herds and
 * interventions, each a Record filled with plain defaults. Builders that take an `extra` list
 * finish in withFields, so a test names just the fields it is about. fillHealthStore puts the
 * three collections into a MemoryStore with one write each, and has to run before the code under
 * test reads them.
 */
#pragma once

#include "core/Clock.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"
#include "core/Record.h"

#include <QDateTime>

#include <initializer_list>
#include <utility>

namespace veldra::testing {

using namespace Qt::StringLiterals;

using Fields = std::initializer_list<std::pair<QString, QJsonValue>>;

// Works on its own copy of the record and lays the fields on in list order, so a key given twice
// keeps its last value.
inline Record withFields(Record record, Fields extra)
{
    for (const auto &[key, value] : extra)
        record.insert(key, value);
    return record;
}

// The code is derived from the id, so "a1" gives "ANI-a1". `extra` goes on last and can replace
// any default, the id included.
inline Record healthAnimal(const QString &id, const QString &identifiant, const QString &herdId,
                           const QString &statut = u"Présent"_s, Fields extra = {})
{
    return withFields(Record{{u"id"_s, id},
                             {u"code"_s, QString(u"ANI-"_s + id)},
                             {u"identifiant"_s, identifiant},
                             {u"nom"_s, u""_s},
                             {u"espece"_s, u"Bovin"_s},
                             {u"troupeauId"_s, herdId},
                             {u"statut"_s, statut}},
                      extra);
}

inline Record healthHerd(const QString &id, const QString &nom, const QString &statut = u"Actif"_s)
{
    return Record{
        {u"id"_s, id}, {u"code"_s, QString(u"TRP-"_s + id)}, {u"nom"_s, nom}, {u"statut"_s, statut}};
}

// A stored intervention; `extra` overrides or adds fields.
inline Record intervention(const QString &id, const QString &date, const QString &type, Fields extra = {})
{
    return withFields(Record{{u"id"_s, id},
                             {u"code"_s, QString(u"SAN-"_s + id)},
                             {u"date"_s, date},
                             {u"type"_s, type},
                             {u"cible"_s, u"Troupeau"_s},
                             {u"animalId"_s, u""_s},
                             {u"troupeauId"_s, u"h1"_s},
                             {u"motif"_s, u""_s},
                             {u"produit"_s, u""_s},
                             {u"dose"_s, u""_s},
                             {u"voie"_s, u"Injectable sous-cutanée"_s},
                             {u"veterinaire"_s, u""_s},
                             {u"cout"_s, 0},
                             {u"delaiAttenteJours"_s, 0},
                             {u"prochainRappel"_s, u""_s},
                             {u"statut"_s, u"Réalisé"_s},
                             {u"observations"_s, u""_s},
                             {u"nbAnimaux"_s, 7},
                             {u"financeId"_s, u""_s},
                             {u"createdAt"_s, u"2025-01-01T08:00:00.000Z"_s}},
                      extra);
}

// 15 June 2025 at 10:00 local time.
inline QDateTime healthNow()
{
    // A fixed moment keeps results the same whatever day the tests run.
    return QDateTime(QDate(2025, 6, 15), QTime(10, 0));
}

// Herd h1 "Laitières" with 7 present animals and 2 sold ones, herd h2
// "Ancien" dissolved, animal a1 "NE-0001" present in h1.
inline void fillHealthStore(MemoryStore &store, const RecordList &interventions = {})
{
    RecordList animals;
    // Gives a1 to a7 with NE-0001 to NE-0007; the three zeros are literal, so the pattern fits
    // one-digit numbers.
    for (int i = 1; i <= 7; ++i)
        animals.append(healthAnimal(u"a%1"_s.arg(i), u"NE-000%1"_s.arg(i), u"h1"_s));
    // The sold animals stay in h1 on purpose: a head count that ignored the status would give 9
    // instead of 7.
    animals.append(healthAnimal(u"s1"_s, u"NE-0101"_s, u"h1"_s, u"Vendu"_s));
    animals.append(healthAnimal(u"s2"_s, u"NE-0102"_s, u"h1"_s, u"Vendu"_s));
    writeCollection(store, Keys::animaux, animals);
    writeCollection(store, Keys::troupeaux,
                    {healthHerd(u"h1"_s, u"Laitières"_s), healthHerd(u"h2"_s, u"Ancien"_s, u"Dissous"_s)});
    // Written even when the list is empty, so the collection is set in either case.
    writeCollection(store, Keys::sante, interventions);
}

} // namespace veldra::testing
