/*
 * Checks, builds, stores and deletes weighings, entered singly or for a whole herd. Each operation
 * works from the given WeighingData, stops if that data has a read error, makes a changed copy of
 * the full list and passes it to write(), the one place here that uses the store. checkWeight()
 * holds the rules shared by both ways of entry, so they judge a weight alike. The static functions
 * supply the forms' starting values, the proposed weight and the search index.
 */
#include "followup/WeighingRegister.h"

#include "core/Codes.h"
#include "core/Collections.h"
#include "core/Dates.h"
#include "core/Keys.h"
#include "core/Livestock.h"
#include "core/Numbers.h"
#include "core/Species.h"
#include "followup/WeighingData.h"

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const QString kPrefix = u"PES"_s;
const QString kBalance = u"Balance"_s;

// A weight is at most 2000 kg once rounded to 0.1 kg.
const Decimal kMaxWeight = *Decimal::fromInteger(2000);
// The body-condition score runs from 1 to 5.
const Decimal kMinScore = *Decimal::fromInteger(1);
const Decimal kMaxScore = *Decimal::fromInteger(5);
// Herd weighings do not score the animals one by one.
const Decimal kHerdScore = *Decimal::fromInteger(3);

// A missing or unknown method becomes "Balance", so what is stored is one of methods().
QString methodOf(const Record &form)
{
    const QString method = form.text(u"methode");
    return WeighingRegister::methods().contains(method) ? method : kBalance;
}

// The next code after one just given: the number it carries plus one.
QString codeAfter(const Record &weighing)
{
    // The list holds only the weighing just built, so the codes of a batch follow one another
    // without searching the stored weighings again.
    return nextCode(RecordList{weighing}, kPrefix);
}

// Stores the values as given: checking and rounding belong to the callers. Each call draws a new
// id.
Record weighingRecord(const QString &code, const QString &animalId, const QString &date,
                      const Decimal &weight, const QString &method, const Decimal &score,
                      const QString &observations, const QString &createdAt)
{
    Record weighing{{u"id"_s, newId()}, {u"code"_s, code}, {u"animalId"_s, animalId}, {u"date"_s, date}};
    weighing.insert(u"poids"_s, weight);
    weighing.insert(u"methode"_s, method);
    weighing.insert(u"noteEtat"_s, score);
    weighing.insert(u"observations"_s, observations);
    weighing.insert(u"createdAt"_s, createdAt);
    return weighing;
}

} // namespace

// Both arguments are kept as references, so the store and the clock must outlive the register.
WeighingRegister::WeighingRegister(RecordStore &store, const Clock &clock)
    : m_store(store)
    , m_clock(clock)
{ }

const QStringList &WeighingRegister::methods()
{
    static const QStringList list = {kBalance, u"Ruban barymétrique"_s, u"Estimation visuelle"_s};
    return list;
}

// The weight of 0 is a starting value that checkWeight refuses, so a form left untouched cannot be
// saved.
Record WeighingRegister::newForm(const QString &today, const QString &animalId)
{
    return Record{
        {u"animalId"_s, animalId}, {u"date"_s, today}, {u"methode"_s, kBalance},       {girthField(), 0},
        {u"poids"_s, 0},           {u"noteEtat"_s, 3}, {u"observations"_s, QString()},
    };
}

std::optional<Decimal> WeighingRegister::proposedWeight(const Record *animal,
                                                        const std::optional<Decimal> &girth)
{
    // The species is normalised before the comparison, so any text that normaliseSpecies turns
    // into "Bovin" qualifies.
    if (!animal || normaliseSpecies(animal->text(u"espece")) != u"Bovin" || !girth || *girth <= Decimal())
        return std::nullopt;
    // 80 × (cm ÷ 100)³ = girth³ × 0.00008
    const std::optional<Decimal> squared = girth->times(*girth);
    // A product may have no value; each step passes that on, and the result is then no proposal.
    const std::optional<Decimal> cubed = squared ? squared->times(*girth) : std::nullopt;
    const std::optional<Decimal> weight = cubed ? cubed->times(*Decimal::fromScaled(8, 5)) : std::nullopt;
    if (!weight)
        return std::nullopt;
    // For 180 cm: 180³ is 5,832,000, times 0.00008 is 466.56, proposed as 467 kg.
    return weight->roundedHalfUp(0);
}

// Gives the first rule broken, or nullopt when the weight may be stored. The order matters: the
// later checks use the animal found by the first, and the birth check compares a date already
// known to be well formed.
std::optional<WeighingRegister::Refusal>
WeighingRegister::checkWeight(const WeighingData &data, const QString &animalId, const QString &date,
                              const std::optional<Decimal> &weight, const QString &today,
                              const QSet<QString> &batch)
{
    const Record *animal = data.animal(animalId);
    if (!animal)
        return Refusal{u"Choisissez un animal."_s, Check::Animal};
    // A malformed date gets the same refusal as a future one. ISO dates compare correctly as text,
    // and today itself is accepted.
    if (!isIsoDate(date) || date > today)
        return Refusal{u"La date de pesée ne peut pas être dans le futur."_s, Check::Day};
    const QString label = animalLabel(animal);
    const QString birth = animal->text(u"dateNaissance");
    // An unknown birth date skips this check, and a weighing on the day of birth is accepted.
    if (!birth.isEmpty() && date < birth)
        return Refusal{label + u" : pesée antérieure à la naissance."_s, Check::Birth};
    // What is stored is the weight rounded to 0.1 kg: that is what must lie
    // in the range (0.04 kg would be stored as 0).
    const std::optional<Decimal> rounded = weight ? std::optional(weight->roundedHalfUp(1)) : std::nullopt;
    // 2000.04 rounds to 2000.0 and passes; 2000.05 rounds to 2000.1 and is refused. A text that
    // gave no number is refused here too, so callers may use the weight's value once the check
    // passes.
    if (!rounded || *rounded <= Decimal() || *rounded > kMaxWeight)
        return Refusal{label + u" : poids invalide (0 à 2 000 kg)."_s, Check::Weight};
    // The stored data does not yet know the weighings of the current batch, so a second entry for
    // one animal and day is caught through `batch`. A single weighing passes an empty set.
    if (batch.contains(animalId + u' ' + date) || data.weighedOn(animalId, date))
        return Refusal{label + u" : une pesée existe déjà à cette date."_s, Check::Duplicate};
    return std::nullopt;
}

Outcome WeighingRegister::save(const WeighingData &data, const Record &form) const
{
    // Saving replaces the whole collection, so a list built on a failed read could overwrite
    // stored weighings.
    if (!data.readError().isEmpty())
        return Outcome::writeFailure(data.readError());
    const QString animalId = form.text(u"animalId");
    const QString date = form.text(u"date");
    const std::optional<Decimal> weight = Decimal::fromRecord(form, u"poids");
    if (const std::optional<Refusal> refusal
        = checkWeight(data, animalId, date, weight, m_clock.today(), {})) {
        // The form has no field for the birth or duplicate checks; both depend on the day, so they
        // point at the date like the day check.
        const QString field = refusal->check == Check::Animal ? u"animalId"_s
            : refusal->check == Check::Weight                 ? u"poids"_s
                                                              : u"date"_s;
        return Outcome::refusal(refusal->message, field);
    }
    const std::optional<Decimal> score = Decimal::fromRecord(form, u"noteEtat");
    // A score that is missing or not a number is refused as well, which makes *score valid further
    // down.
    if (!score || *score < kMinScore || *score > kMaxScore)
        return Outcome::refusal(u"La note d’état corporel va de 1 (très maigre) à 5 (très gras)."_s,
                                u"noteEtat"_s);

    const QString method = methodOf(form);
    QString observations = form.text(u"observations").trimmed();
    const std::optional<Decimal> girth = Decimal::fromRecord(form, girthField());
    // The girth has no field of its own in the record; it survives only as this text ahead of the
    // user's observations. One left over from before a change of method is ignored.
    if (method == tapeMethod() && girth && *girth > Decimal()) {
        const QString measured = u"Périmètre thoracique : "_s + girth->inputText() + u" cm"_s;
        observations = observations.isEmpty() ? measured : measured + u" · "_s + observations;
    }
    RecordList weighings = data.weighings();
    const QString code = data.nextCode();
    const Record stored = weighingRecord(code, animalId, date, weight->roundedHalfUp(1), method, *score,
                                         observations, m_clock.nowIso());
    weighings.prepend(stored);

    // The data does not contain the new weighing yet, so it is added to a copy of the animal's own
    // list to get the gain that includes it.
    RecordList own = data.growthOf(animalId).weighings;
    own.prepend(stored);
    const std::optional<double> gain = growthSummary(own).recentGainGPerDay;
    const QString message = gain ? u"Pesée %1 enregistrée · GMQ %2 g/j."_s.arg(code, formatNumber(*gain, 0))
                                 : u"Pesée %1 enregistrée."_s.arg(code);
    return write(weighings, message, stored.text(u"id"));
}

Record WeighingRegister::herdForm(const WeighingData &data, const QString &today)
{
    // Stays empty when no herd is "Actif", and the form then opens without a herd.
    QString firstActive;
    for (const Record &herd : data.herds()) {
        if (herd.textEquals(u"statut", u"Actif")) {
            firstActive = herd.text(u"id");
            break;
        }
    }
    return Record{{u"troupeauId"_s, firstActive}, {u"date"_s, today}, {u"methode"_s, kBalance}};
}

std::optional<Decimal> WeighingRegister::readTyped(const QString &typed)
{
    QString text = typed;
    // "412,5" becomes "412.5". Any further comma stays in the text given to Decimal::parse.
    if (const qsizetype comma = text.indexOf(u','); comma >= 0)
        text[comma] = u'.';
    return Decimal::parse(text);
}

Outcome WeighingRegister::saveHerd(const WeighingData &data, const Record &form,
                                   const QList<Entry> &entries) const
{
    if (!data.readError().isEmpty())
        return Outcome::writeFailure(data.readError());
    // A text of spaces alone counts as blank.
    QList<Entry> filled;
    for (const Entry &entry : entries) {
        if (!entry.typed.trimmed().isEmpty())
            filled.append(entry);
    }
    if (filled.isEmpty())
        return Outcome::refusal(u"Saisissez au moins un poids."_s);

    // An unknown herd does not stop the save; the observation then simply lacks the code.
    const Record *herd = data.herd(form.text(u"troupeauId"));
    const QString observation = u"Pesée de troupeau "_s + (herd ? herd->text(u"code") : QString());
    const QString date = form.text(u"date");
    const QString method = methodOf(form);
    // Read once, so that all entries are checked against the same day even if midnight passes
    // meanwhile.
    const QString today = m_clock.today();
    QSet<QString> batch;
    RecordList built;
    built.reserve(filled.size());
    QString code = data.nextCode();
    // Nothing is written inside this loop. The first refusal leaves the function, so a batch is
    // stored whole or not at all.
    for (const Entry &entry : filled) {
        const std::optional<Decimal> weight = readTyped(entry.typed);
        if (const std::optional<Refusal> refusal
            = checkWeight(data, entry.animalId, date, weight, today, batch)) {
            // The day is the form's; anything else is about the animal's line.
            return Outcome::refusal(refusal->message,
                                    refusal->check == Check::Day ? u"date"_s : entryField(entry.animalId));
        }
        // Added only after the check has passed, or the entry would be refused as a duplicate of
        // itself.
        batch.insert(entry.animalId + u' ' + date);
        built.append(weighingRecord(code, entry.animalId, date, weight->roundedHalfUp(1), method, kHerdScore,
                                    observation, m_clock.nowIso()));
        code = codeAfter(built.last());
    }

    // Each goes at the head of the list as it is made: the last made first.
    RecordList weighings;
    weighings.reserve(data.weighings().size() + built.size());
    // Entries A, B, C are stored as C, B, A ahead of the older weighings, the same order as three
    // single saves.
    for (qsizetype i = built.size() - 1; i >= 0; --i)
        weighings.append(built.at(i));
    weighings.append(data.weighings());
    // first() is valid: `filled` was not empty, and each of its entries either added a weighing or
    // ended the function.
    return write(weighings, u"%1 pesée(s) enregistrée(s) pour le troupeau."_s.arg(built.size()),
                 built.first().text(u"id"));
}

QString WeighingRegister::deletionQuestion(const Record &weighing)
{
    return u"Supprimer la pesée %1 du %2 (%3 kg) ?"_s.arg(
        weighing.text(u"code"), formatDate(weighing.text(u"date")), valueText(weighing, u"poids"));
}

Outcome WeighingRegister::remove(const WeighingData &data, const QString &id) const
{
    if (!data.readError().isEmpty())
        return Outcome::writeFailure(data.readError());
    RecordList weighings = data.weighings();
    // The search uses the id, not the position, so an id that is no longer in the list gives a
    // refusal and no write.
    const qsizetype at = indexOfId(weighings, id);
    if (at < 0)
        return Outcome::refusal(u"Pesée introuvable."_s);
    weighings.removeAt(at);
    return write(weighings, u"Pesée supprimée."_s, id);
}

// Takes the complete new list, since the collection is replaced as a whole. The success message
// and the list reach the caller only once the write has worked.
Outcome WeighingRegister::write(const RecordList &weighings, const QString &message, const QString &id) const
{
    if (!writeCollection(m_store, Keys::pesees, weighings))
        return Outcome::writeFailure(Outcome::saveErrorMessage());
    return Outcome::success(message, weighings, id);
}

RegisterIndex WeighingRegister::index(const WeighingData &data)
{
    // The callback copies this pointer rather than the data. It needs it for the herd's name; the
    // other texts come from the animal's own record.
    const WeighingData *shown = &data;
    return RegisterIndex([shown](const Record &r, SearchText &s) {
        s.reserve(64)
            .add(r, u"identifiant")
            .add(r, u"nom")
            .add(r, u"espece")
            .add(r, u"race")
            .add(shown->herdName(r));
    });
}

} // namespace veldra
