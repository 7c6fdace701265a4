#pragma once

#include "core/Record.h"
#include "core/RecordStore.h"

#include <QDate>
#include <QHash>
#include <QString>

namespace veldra::demo {

// Realistic, cross-linked records for benchmarks and for looking at screens.
// The other collections are sized in proportion to the number of animals.
struct Scale
{
    int animals = 1000;
    quint32 seed = 20261215;

    int breeders() const { return std::max(3, animals / 50); }
    int farms() const { return std::max(3, animals / 40); }
    int herds() const { return std::max(4, animals / 20); }
    int pastures() const { return std::max(3, animals / 100); }
    int weighings() const { return animals * 3; }
    int interventions() const { return animals * 2; }
    int reproductions() const { return animals / 5; }
    int finances() const { return animals / 2; }
    int stockArticles() const { return std::max(4, animals / 50); }
    int stockMovements() const { return animals * 3 / 2; }
    int equipment() const { return std::max(4, animals / 50); }
    int maintenances() const { return animals / 10; }
    int productions() const { return animals * 3 / 5; }
    int productionPostings() const { return animals / 5; }
    int rotations() const { return animals / 5; }
    int customers() const { return std::max(3, animals * 3 / 100); }
    int sales() const { return animals / 5; }
    int payments() const { return animals * 3 / 10; }
    int purchases() const { return animals / 10; }
};

// Collection key → records, newest first as the application stores them.
using Collections = QHash<QString, RecordList>;

Collections generate(const Scale &scale);

// The stock articles and their movements, added to generated collections
// (their movements name the herds that received feed).
void addStocks(const Scale &scale, Collections &data);

// The rations given to the active herds from the feeds of the stock, each
// with its "Sortie" movement: the feeds' histories are made again, with as
// many movements, as deliveries and rations.
void addFeeding(const Scale &scale, Collections &data);

// The farm equipment and its maintenance log, assigned to the generated
// farms and herds.
void addEquipment(const Scale &scale, Collections &data);

// The production records and their stock postings, added to generated
// collections that hold the stocks (postings name production articles).
void addProduction(const Scale &scale, Collections &data);

// The pastures' register fields (types, statuses, capacities, rest, GPS)
// and their rotations; each herd's `paturageId` names the pasture of its open
// rotation, or none.
void addPastures(const Scale &scale, Collections &data);
// The outlines of the map for three located pastures in five, in register
// order, each ring around the pasture's position of about its declared area.
void addContours(const Scale &scale, Collections &data);
// The customers, the sales of the animals marked sold and of production
// articles, and the payments received with their receipt entries in the
// finances, added to generated collections that hold the stocks.
void addSales(const Scale &scale, Collections &data);
// The purchases, each with its protected expense in the finances: the feed
// and veterinary deliveries of the stock histories, the animals marked
// "Acheté" (entered on the purchase date) and equipment, added to generated
// collections that hold the stocks and the sales' finances.
void addPurchases(const Scale &scale, Collections &data);

// The weather screen's place (Tillabéri, as the city search gives it) and a
// forecast answer of 7 days from `first`, as the service gives it; written
// together as the chosen place and its cache, received on `base`.
Record weatherPlace();
QByteArray weatherAnswer(const QDate &first);
bool writeWeather(RecordStore &store, const QDate &base);

// One more animal of the kind the generator makes, for "add one record" measurements.
Record extraAnimal(const Collections &data, int serial);

// Writes every generated collection to the store; false at the first refused write.
bool writeAll(RecordStore &store, const Collections &data);

} // namespace veldra::demo
