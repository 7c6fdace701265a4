#pragma once

// A small farm with its pastures, herds, animals and rotations, shared by the
// territory tests. Today is 2025-06-15.

#include "core/Keys.h"

#include <QDateTime>
#include <QMap>
#include <QString>

namespace veldra::territory_test {

using namespace Qt::StringLiterals;

inline QDateTime noonOfToday()
{
    return QDateTime(QDate(2025, 6, 15), QTime(12, 0));
}

inline const QString kFarms
    = uR"([{"id":"f1","code":"ELV-0001","nom":"Campement de Dakoro"},{"id":"f2","code":"ELV-0002","nom":"Ferme de Kollo"}])"_s;

// p1: occupied by h1 since 2025-06-01 (capacity 10, 30 days of rest).
// p2: inactive paddock. p3: water point, last left on 2025-05-20.
// p4: a building nobody used. Among them, a null and a record whose `nom`
// is not a text, which the screen does not show.
inline const QString kPastures
    = uR"([{"id":"p1","code":"PAT-0004","nom":"Bas-fond de Tagriss","type":"Pâturage naturel","elevageId":"f1","superficie":120.5,"capaciteUBT":10,"pointEau":"Non","reposMinJours":30,"region":"Maradi","commune":"Dakoro","village":"Tagriss","latitude":"14.5","longitude":"6.75","statut":"Actif","observations":"","createdAt":"2025-01-02T08:00:00.000Z","updatedAt":"2025-01-02T08:00:00.000Z","contour":"x"},)"
      uR"(null,)"
      uR"({"id":"p2","code":"PAT-0003","nom":"Enclos nord","type":"Enclos","elevageId":"","superficie":2,"capaciteUBT":4,"pointEau":"Non","reposMinJours":0,"region":"","commune":"Kollo","village":"","latitude":"","longitude":"","statut":"Inactif"},)"
      uR"({"id":"px","code":"PAT-0009","nom":7,"superficie":50},)"
      uR"({"id":"p3","code":"PAT-0002","nom":"Forage de Bermo","type":"Point d'eau","elevageId":"f2","superficie":1,"capaciteUBT":"beaucoup","pointEau":"Oui","reposMinJours":30,"statut":"Actif"},)"
      uR"({"id":"p4","code":"PAT-0001","nom":"Bergerie","type":"Bâtiment","superficie":0.25,"capaciteUBT":0,"pointEau":"Non","reposMinJours":0,"statut":"Actif"}])"_s;

inline const QString kHerds
    = uR"([{"id":"h1","code":"TRP-0001","nom":"Laitières","statut":"Actif","paturageId":"p1","updatedAt":"2025-06-01T08:00:00.000Z"},)"
      uR"({"id":"h2","code":"TRP-0002","nom":"Moutons","statut":"Actif","paturageId":""},)"
      uR"({"id":"h3","code":"TRP-0003","nom":"Réforme","statut":"Dissous","paturageId":""}])"_s;

// h1: 8 cattle (6.4 UBT) and 24 sheep (3.6 UBT): exactly 10 UBT, which a sum
// of doubles puts above 10. h2: 4 goats (0.6 UBT) and a sold camel.
inline QString animals()
{
    QString list = u"["_s;
    int n = 0;
    const auto add = [&](const QString &herd, const QString &species, const QString &status) {
        if (n > 0)
            list += u',';
        list += uR"({"id":"a%1","troupeauId":"%2","espece":"%3","statut":"%4"})"_s.arg(++n).arg(herd, species,
                                                                                         status);
    };
    for (int i = 0; i < 8; ++i)
        add(u"h1"_s, u"Bovin"_s, u"Présent"_s);
    for (int i = 0; i < 24; ++i)
        add(u"h1"_s, u"Ovin"_s, u"Présent"_s);
    for (int i = 0; i < 4; ++i)
        add(u"h2"_s, u"Caprin"_s, u"Présent"_s);
    add(u"h2"_s, u"Camelin"_s, u"Vendu"_s);
    add(u""_s, u"Camelin"_s, u"Présent"_s);
    return list + u"]"_s;
}

// ROT-0002: h1 on p1 since 2025-06-01, planned exit 2025-06-10 (overdue).
// ROT-0001: h2 left p3 on 2025-05-20.
inline const QString kRotations
    = uR"([{"id":"r2","code":"ROT-0002","paturageId":"p1","troupeauId":"h1","dateEntree":"2025-06-01","dateSortiePrevue":"2025-06-10","dateSortie":"","observations":"","createdAt":"2025-06-01T08:00:00.000Z"},)"
      uR"({"id":"r1","code":"ROT-0001","paturageId":"p3","troupeauId":"h2","dateEntree":"2025-05-01","dateSortiePrevue":"","dateSortie":"2025-05-20","observations":"Bon état","createdAt":"2025-05-01T08:00:00.000Z"}])"_s;

inline QMap<QString, QString> storedFarm()
{
    return {{Keys::elevages, kFarms},   {Keys::paturages, kPastures}, {Keys::troupeaux, kHerds},
            {Keys::animaux, animals()}, {Keys::rotations, kRotations}};
}

} // namespace veldra::territory_test
