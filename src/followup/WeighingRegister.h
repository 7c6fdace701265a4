#pragma once

#include "core/Clock.h"
#include "core/Decimal.h"
#include "core/Outcome.h"
#include "core/Record.h"
#include "core/RecordStore.h"
#include "core/RegisterIndex.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace veldra {

class WeighingData;

// The register of weighings (collection "pesees"): the weight and body
// condition of one animal on one day, entered one at a time or for a whole
// herd at once. Weighings are created and deleted, never edited. Every
// operation checks, writes the whole collection once and gives its Outcome
// (done: the new list); on a refusal or a failed write nothing stored
// changes.
class WeighingRegister
{
public:
    WeighingRegister(RecordStore &store, const Clock &clock);

    // "Balance", "Ruban barymétrique", "Estimation visuelle".
    static const QStringList &methods();
    static QString tapeMethod() { return QStringLiteral("Ruban barymétrique"); }
    // Form fields that are not stored as they are.
    static QString girthField() { return QStringLiteral("perimetre"); }

    // The new-weighing form: the animal given (or none), today, weight 0,
    // "Balance", score 3, girth 0, no observations.
    static Record newForm(const QString &today, const QString &animalId = {});
    // The weight a chest girth gives for cattle by Crevat's formula,
    // round(80 × (girth in m)³) kg; none for another species or a girth
    // that is not above 0.
    static std::optional<Decimal> proposedWeight(const Record *animal, const std::optional<Decimal> &girth);
    // One weighing from the form (animalId, date, methode, perimetre,
    // poids, noteEtat, observations). A refusal names the form field it is
    // about.
    Outcome save(const WeighingData &data, const Record &form) const;

    // The herd form: the first "Actif" herd, today, "Balance".
    static Record herdForm(const WeighingData &data, const QString &today);
    // One typed weight of the herd form: the animal and the text as typed.
    struct Entry
    {
        QString animalId;
        QString typed;
    };
    // Every weight of a herd (troupeauId, date, methode of the form), the
    // entries in the order they were first filled; blank ones are left
    // out. All are checked against the stored weighings and each other
    // before one write. A refusal about a weight names entryField(animal).
    Outcome saveHerd(const WeighingData &data, const Record &form, const QList<Entry> &entries) const;
    static QString entryField(const QString &animalId) { return QStringLiteral("poids:") + animalId; }
    // A typed weight read as the herd form reads it: its first comma taken
    // as the decimal point; no value when the text is not a number.
    static std::optional<Decimal> readTyped(const QString &typed);

    // "Supprimer la pesée {code} du {date} ({poids as stored} kg) ?"
    static QString deletionQuestion(const Record &weighing);
    Outcome remove(const WeighingData &data, const QString &id) const;

    // The screen's list, over WeighingData::presentAnimals(): the search over
    // identifiant, nom, espece, race and the herd's name. It reads `data`,
    // which must outlive it.
    static RegisterIndex index(const WeighingData &data);

private:
    // The checks of a weight, in their order.
    enum class Check { Animal, Day, Birth, Weight, Duplicate };
    struct Refusal
    {
        QString message;
        Check check;
    };
    // The weight check shared by both kinds of entry, first failure first;
    // `batch` holds "{animalId} {date}" of the weighings built before.
    static std::optional<Refusal> checkWeight(const WeighingData &data, const QString &animalId,
                                              const QString &date, const std::optional<Decimal> &weight,
                                              const QString &today, const QSet<QString> &batch);
    Outcome write(const RecordList &weighings, const QString &message, const QString &id) const;

    RecordStore &m_store;
    const Clock &m_clock;
};

} // namespace veldra
