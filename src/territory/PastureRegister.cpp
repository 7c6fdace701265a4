/*
 * Checks and writes the stored pastures for creation, edit and deletion. save() turns the form
 * into numbers and trimmed text, refuses on the first rule that fails, then reads the collection
 * again, changes a single record and writes the whole back. remove() works the same way once
 * deletionCheck() has found no herd or rotation naming the pasture. `data` takes the new list only
 * when no write has failed, so the caller's list does not run ahead of the store. Between calls
 * the class keeps nothing but its references to the store and the clock.
 */
#include "territory/PastureRegister.h"

#include "core/Codes.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/RawCollection.h"
#include "territory/PastureData.h"

#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const RecordKey kId(u"id");
const RecordKey kCode(u"code");
const RecordKey kNom(u"nom");
const RecordKey kType(u"type");
const RecordKey kElevageId(u"elevageId");
const RecordKey kSuperficie(u"superficie");
const RecordKey kCapacite(u"capaciteUBT");
const RecordKey kPointEau(u"pointEau");
const RecordKey kRepos(u"reposMinJours");
const RecordKey kRegion(u"region");
const RecordKey kCommune(u"commune");
const RecordKey kVillage(u"village");
const RecordKey kLatitude(u"latitude");
const RecordKey kLongitude(u"longitude");
const RecordKey kStatut(u"statut");
const RecordKey kObservations(u"observations");
const RecordKey kPaturageId(u"paturageId");

// A number field of the form: empty counts 0; no value when it is not a
// finite number.
std::optional<double> formNumber(const Record &form, const RecordKey &key)
{
    // A missing field and a JSON null both count as 0, like an empty text. Types other than number
    // and text, such as a boolean, fall through to the end and give no value.
    const QJsonValue value = form.value(key);
    if (value.isNull() || value.isUndefined())
        return 0.0;
    if (value.isDouble())
        return std::isfinite(value.toDouble()) ? std::optional<double>(value.toDouble()) : std::nullopt;
    if (value.isString()) {
        const QString typed = value.toString().trimmed();
        if (typed.isEmpty())
            return 0.0;
        bool ok = false;
        const double number = typed.toDouble(&ok);
        return ok && std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
    }
    return std::nullopt;
}

// A coordinate typed as a decimal number with a point ("13.5", "-2", "+0.25").
std::optional<double> coordinate(const QString &trimmed)
{
    static const QRegularExpression decimal(u"^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"_s);
    if (!decimal.match(trimmed).hasMatch())
        return std::nullopt;
    return trimmed.toDouble();
}

// Empty, or a latitude from -90 to 90.
bool latitudeInRange(const QString &latitude)
{
    // Used only to choose which field a refusal points to. An empty latitude counts as in range
    // here, so the refusal then goes to the longitude.
    const std::optional<double> lat = coordinate(latitude);
    return latitude.isEmpty() || (lat && *lat >= -90 && *lat <= 90);
}

bool validCoordinates(const QString &latitude, const QString &longitude)
{
    // A pair is all or nothing: both empty is valid and means no position, one alone is not. The
    // bounds themselves are allowed, so "90" with "-180" passes and "90.1" does not.
    if (latitude.isEmpty() || longitude.isEmpty())
        return latitude.isEmpty() && longitude.isEmpty();
    const std::optional<double> lat = coordinate(latitude);
    const std::optional<double> lon = coordinate(longitude);
    return lat && lon && *lat >= -90 && *lat <= 90 && *lon >= -180 && *lon <= 180;
}

int countPointingTo(const RecordList &records, const QString &id)
{
    // Compares the whole id and looks at no other field, so a closed rotation counts as much as an
    // open one.
    int count = 0;
    for (const Record &record : records) {
        if (record.textEquals(kPaturageId, id))
            ++count;
    }
    return count;
}

} // namespace

PastureRegister::PastureRegister(RecordStore &store, const Clock &clock)
    : m_store(store)
    , m_clock(clock)
{ }

const QStringList &PastureRegister::types()
{
    static const QStringList list{u"Pâturage naturel"_s, u"Prairie"_s,  u"Enclos"_s,
                                  u"Parc de nuit"_s,     u"Bâtiment"_s, u"Point d'eau"_s};
    return list;
}

const QStringList &PastureRegister::statuses()
{
    static const QStringList list{u"Actif"_s, u"Inactif"_s};
    return list;
}

QString PastureRegister::saveError()
{
    return u"Erreur : impossible de sauvegarder. Les modifications n’ont pas été appliquées."_s;
}

Record PastureRegister::newForm()
{
    // The keys must be the ones save() reads. The area starts at 0, which save() refuses, so a
    // form submitted untouched cannot create a pasture.
    return Record{{u"nom"_s, u""_s},          {u"type"_s, types().first()}, {u"elevageId"_s, u""_s},
                  {u"superficie"_s, 0},       {u"capaciteUBT"_s, 0},        {u"reposMinJours"_s, 30},
                  {u"pointEau"_s, u"Non"_s},  {u"statut"_s, u"Actif"_s},    {u"region"_s, u""_s},
                  {u"commune"_s, u""_s},      {u"village"_s, u""_s},        {u"latitude"_s, u""_s},
                  {u"longitude"_s, u""_s},    {u"observations"_s, u""_s}};
}

Record PastureRegister::editForm(const Record &pasture)
{
    // `updatedAt` is taken out because save() stamps its own time on the stored record.
    Record form = editableFields(pasture);
    form.remove(QLatin1String("updatedAt"));
    return form;
}

Outcome PastureRegister::save(PastureData &data, const QString &editedId, const Record &form) const
{
    const QString name = form.text(kNom).trimmed();
    // An empty area becomes 0 and fails the `<= 0` test, so leaving it blank is refused exactly
    // like typing 0 or -3. When the name is missing too, the name is the field pointed to.
    const std::optional<double> area = formNumber(form, kSuperficie);
    if (name.isEmpty() || !area || *area <= 0)
        return Outcome::refusal(u"Nom et superficie positive obligatoires."_s,
                                name.isEmpty() ? u"nom"_s : u"superficie"_s);
    // Here an empty number is accepted, since 0 passes both tests. With capacity "-1" and rest "x"
    // both fail and the refusal points to the capacity, the first in the form.
    const std::optional<double> capacity = formNumber(form, kCapacite);
    const std::optional<double> rest = formNumber(form, kRepos);
    if (!capacity || *capacity < 0 || !rest || *rest < 0)
        return Outcome::refusal(u"Capacité et durée de repos doivent être des nombres positifs."_s,
                                !capacity || *capacity < 0 ? u"capaciteUBT"_s : u"reposMinJours"_s);
    // An empty farm id means the pasture is attached to no farm; any other must be found in
    // `data`.
    const QString farmId = form.text(kElevageId);
    if (!farmId.isEmpty() && !data.farm(farmId))
        return Outcome::refusal(u"Élevage inconnu."_s, u"elevageId"_s);
    // The coordinates are trimmed before the check, and the same trimmed text is stored, so what
    // was checked is what is written.
    const QString latitude = form.text(kLatitude).trimmed();
    const QString longitude = form.text(kLongitude).trimmed();
    if (!validCoordinates(latitude, longitude))
        return Outcome::refusal(u"Coordonnées GPS invalides : latitude -90 à 90, longitude -180 à 180."_s,
                                latitudeInRange(latitude) ? u"longitude"_s : u"latitude"_s);
    // Lists that could not be read at load time block the save: the farm check above and the
    // occupancy check below both rest on them.
    if (!data.readError().isEmpty())
        return Outcome::writeFailure(data.readError());

    RawCollection stored = RawCollection::read(m_store, Keys::paturages);
    if (stored.failed())
        return Outcome::writeFailure(stored.error());
    const bool editing = !editedId.isEmpty();
    // The record is taken from the collection just read and not from `data`, so a pasture deleted
    // since the screen was loaded is refused instead of being written back.
    const std::optional<Record> previous = editing ? stored.objectAt(stored.indexOf(kId, editedId)) : std::nullopt;
    if (editing && !previous)
        return Outcome::refusal(u"Pâturage introuvable : modification refusée."_s);
    const QString status = form.text(kStatut);
    // Only the step from "Actif" to another status is held back. A pasture already inactive can
    // still be edited while a rotation is open on it. The open rotations come from the occupancy
    // in `data`, not from a new read.
    if (editing && previous->textEquals(kStatut, u"Actif") && status != u"Actif"
        && !data.occupancy().openRotationsOf(editedId).isEmpty())
        return Outcome::refusal(
            u"Pâturage occupé par un troupeau : enregistrez d’abord sa sortie dans Rotation des pâturages."_s,
            u"statut"_s);

    // The record is built field by field, so `id`, `code` or any unexpected key in the form never
    // reaches the store. Numbers go in as the checked values, not as the typed text.
    Record fields;
    fields.insert(kNom, name);
    fields.insert(kType, form.text(kType));
    fields.insert(kElevageId, farmId);
    fields.insert(kSuperficie, *area);
    fields.insert(kCapacite, *capacity);
    fields.insert(kPointEau, form.text(kPointEau));
    fields.insert(kRepos, *rest);
    fields.insert(kRegion, form.text(kRegion));
    fields.insert(kCommune, form.text(kCommune));
    fields.insert(kVillage, form.text(kVillage));
    fields.insert(kLatitude, latitude);
    fields.insert(kLongitude, longitude);
    fields.insert(kStatut, status);
    fields.insert(kObservations, form.text(kObservations));
    const QString now = m_clock.nowIso();
    QString id = editedId;
    if (editing) {
        // Starting from the stored record keeps its id, its code, its creation time and any field
        // the form does not know.
        Record changed = *previous;
        changed.merge(fields);
        changed.insert(RecordKey(u"updatedAt"), now);
        stored.replace(kId, editedId, changed);
    } else {
        // The code is worked out from the records just read, so it takes into account pastures
        // added since `data` was loaded. Both timestamps come from the same `now` and are equal on
        // a new record.
        id = newId();
        Record created{{u"id"_s, id}, {u"code"_s, nextCode(stored.objects(), u"PAT"_s)}};
        created.merge(fields);
        created.insert(RecordKey(u"createdAt"), now);
        created.insert(RecordKey(u"updatedAt"), now);
        stored.prepend(created);
    }
    // Returning here leaves `data` untouched; it must be updated after the write, never before.
    if (!stored.write(m_store))
        return Outcome::writeFailure(saveError());
    data.setPastures(stored.objects());
    return Outcome::success(u"Enregistrement effectué."_s, data.pastures(), id);
}

Outcome PastureRegister::deletionCheck(const QString &id) const
{
    // A collection that cannot be read stops the deletion: taken as empty, it would count 0 links
    // and let a pasture still in use be removed.
    const CollectionRead herds = readWholeCollection(m_store, Keys::troupeaux);
    if (herds.failed())
        return Outcome::writeFailure(herds.error);
    const CollectionRead rotations = readWholeCollection(m_store, Keys::rotations);
    if (rotations.failed())
        return Outcome::writeFailure(rotations.error);
    // Both counts are made before deciding so that the message can give the two: 2 herds and no
    // rotation reads "2 troupeau(x) et 0 rotation(s)".
    const int herdCount = countPointingTo(herds.records, id);
    const int rotationCount = countPointingTo(rotations.records, id);
    if (herdCount != 0 || rotationCount != 0)
        return Outcome::refusal(u"Suppression refusée : %1 troupeau(x) et %2 rotation(s) liés."_s.arg(herdCount)
                                    .arg(rotationCount));
    return Outcome::success({});
}

Outcome PastureRegister::remove(PastureData &data, const QString &id) const
{
    // The links are counted again here because a herd or rotation may have been attached while the
    // confirmation was open.
    if (const Outcome links = deletionCheck(id); !links.isDone())
        return links;
    RawCollection stored = RawCollection::read(m_store, Keys::paturages);
    if (stored.failed())
        return Outcome::writeFailure(stored.error());
    // The write is skipped when remove() reports nothing removed. A pasture already gone therefore
    // ends as done, and `data` takes the list without it.
    if (stored.remove(kId, id) && !stored.write(m_store))
        return Outcome::writeFailure(saveError());
    data.setPastures(stored.objects());
    return Outcome::success(u"Pâturage supprimé."_s, data.pastures(), id);
}

RegisterIndex PastureRegister::index(const PastureData &data)
{
    // The lambda keeps a pointer and asks for the farm name when it runs, so it follows later
    // changes to `data` without the index being rebuilt.
    const PastureData *shown = &data;
    RegisterIndex index([shown](const Record &r, SearchText &s) {
        s.add(r, kCode).add(r, kNom).add(r, kType).add(r, kRegion).add(r, kCommune).add(r, kVillage);
        s.add(shown->farmName(r));
    });
    index.searchAsTyped();
    return index;
}

} // namespace veldra
