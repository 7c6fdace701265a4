/*
 * Builds a small register of animals, herds and breeding events for tests and writes it into a
 * store. fillReproductionStore makes the animals with reproductionAnimal and writes the three
 * collections; the events come from the caller, who can build them with reproductionEvent. Records
 * refer to each other by id alone (h1, f01, m01), so an id changed in one place must change in the
 * others.
 */
#pragma once

#include "HealthTestData.h"

#include <QJsonArray>

namespace veldra::testing {

inline Record reproductionAnimal(const QString &id, const QString &identifiant, const QString &espece,
                                 const QString &sexe, Fields extra = {})
{
    // The code uses the last two characters of the id: f01 gives ANI-0001 and so does m01, so tell
    // animals apart by id. The defaults describe a present animal of herd h1, and fields given in
    // extra win over them.
    return withFields(Record{{u"id"_s, id},
                             {u"code"_s, QString(u"ANI-00"_s + id.right(2))},
                             {u"identifiant"_s, identifiant},
                             {u"nom"_s, u""_s},
                             {u"espece"_s, espece},
                             {u"race"_s, u"Azawak"_s},
                             {u"sexe"_s, sexe},
                             {u"dateNaissance"_s, u"2020-03-01"_s},
                             {u"troupeauId"_s, u"h1"_s},
                             {u"elevageId"_s, u"e1"_s},
                             {u"statut"_s, u"Présent"_s}},
                      extra);
}

// A stored event; `extra` overrides or adds fields.
inline Record reproductionEvent(const QString &id, const QString &femaleId, const QString &matingDate,
                                Fields extra = {})
{
    // By default the female was mated with m01 and the outcome is open: no diagnosis, no birth, no
    // young. The expected birth date is not worked out from matingDate, so a test that depends on
    // it must pass its own.
    return withFields(Record{{u"id"_s, id},
                             {u"code"_s, QString(u"REP-00"_s + id.right(2))},
                             {u"femelleId"_s, femaleId},
                             {u"maleId"_s, u"m01"_s},
                             {u"methode"_s, u"Saillie naturelle"_s},
                             {u"dateSaillie"_s, matingDate},
                             {u"diagnostic"_s, u"Non fait"_s},
                             {u"dateMiseBasPrevue"_s, u"2025-09-01"_s},
                             {u"dateMiseBas"_s, u""_s},
                             {u"issue"_s, u"En attente"_s},
                             {u"nbNes"_s, 0},
                             {u"nbVivants"_s, 0},
                             {u"petitsIds"_s, QJsonArray()},
                             {u"observations"_s, u""_s},
                             {u"createdAt"_s, u"2025-01-01T08:00:00.000Z"_s}},
                      extra);
}

// Cows f01 "F12" (herd h1, active), f02 "F13" (sold), f03 "F14" (herd h2,
// dissolved), f04 "F15" (herd h9, gone); camel f05 "CH-1"; f06 "Y-1" of a
// species outside the list; bull m01 "T1", ram m02 "B1". Codes go up to
// ANI-0010 (m02 "ANI-0010" … the highest).
inline void fillReproductionStore(RecordStore &store, const RecordList &events = {})
{
    // An empty troupeauId (no herd) and h9 (an id with no herd record below) are two distinct
    // cases.
    const RecordList animals{
        reproductionAnimal(u"f01"_s, u"F12"_s, u"Bovin"_s, u"Femelle"_s),
        reproductionAnimal(u"f02"_s, u"F13"_s, u"Bovin"_s, u"Femelle"_s, {{u"statut"_s, u"Vendu"_s}}),
        reproductionAnimal(u"f03"_s, u"F14"_s, u"Bovin"_s, u"Femelle"_s, {{u"troupeauId"_s, u"h2"_s}}),
        reproductionAnimal(u"f04"_s, u"F15"_s, u"Bovin"_s, u"Femelle"_s, {{u"troupeauId"_s, u"h9"_s}}),
        reproductionAnimal(u"f05"_s, u"CH-1"_s, u"Camelin"_s, u"Femelle"_s, {{u"troupeauId"_s, u""_s}}),
        reproductionAnimal(u"f06"_s, u"Y-1"_s, u"Yak"_s, u"Femelle"_s, {{u"troupeauId"_s, u""_s}}),
        reproductionAnimal(u"m01"_s, u"T1"_s, u"Bovin"_s, u"Mâle"_s),
        reproductionAnimal(u"m02"_s, u"B1"_s, u"Ovin"_s, u"Mâle"_s,
                           {{u"troupeauId"_s, u""_s}, {u"code"_s, u"ANI-0010"_s}}),
    };
    writeCollection(store, Keys::animaux, animals);
    writeCollection(
        store, Keys::troupeaux,
        {withFields(healthHerd(u"h1"_s, u"Laitières"_s), {{u"espece"_s, u"Bovin"_s}}),
         withFields(healthHerd(u"h2"_s, u"Ancien"_s, u"Dissous"_s), {{u"espece"_s, u"Bovin"_s}})});
    // Called with an empty list too, the default, for a test that starts without events.
    writeCollection(store, Keys::reproduction, events);
}

} // namespace veldra::testing
