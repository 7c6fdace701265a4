/*
 * Applies the rules of the farm register: form defaults and checks, saving, deletion, totals and
 * display texts. As with breeders, save and remove change a copy of the list and return it in an
 * Outcome for the caller to commit. A save depends on the breeder list, since a farm must belong
 * to a known breeder, and a deletion reads three other collections from the store to find linked
 * records. The area has its own path: areaOf turns the typed value into a number for both
 * checkForm and save, so what was checked is what gets stored.
 */
#include "register/FarmRegister.h"

#include "core/Clock.h"
#include "core/Codes.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/Numbers.h"
#include "core/Search.h"
#include "core/Species.h"
#include "core/StructureProfile.h"
#include "register/BreederRegister.h"
#include "register/RegistryNames.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

QString field(const Record &record, const QString &key)
{
    return valueText(record, key);
}

// Decimals of the shortest text that reads back as the number: 12.34 has
// two, 12.345 three, 1e-7 seven. Typed areas are decimal texts, so this is
// exact where a test on the binary value (12.34 × 100) is not.
int decimalPlaces(double value)
{
    QString text = numberText(value);
    int exponent = 0;
    const qsizetype e = text.indexOf(u'e');
    if (e >= 0) {
        // The exponent is set aside so that the digits after the point can be counted on their
        // own.
        exponent = text.mid(e + 1).toInt();
        text.truncate(e);
    }
    const qsizetype dot = text.indexOf(u'.');
    const int fraction = dot < 0 ? 0 : int(text.size() - dot - 1);
    // A negative exponent adds places: "1.5e-7" has one digit after the point, and 1 − (−7) gives
    // 8. A large positive one would go below zero, as 1 − 21 does for "1.5e21", so the result
    // stops at 0.
    return std::max(0, fraction - exponent);
}

qsizetype countLinked(const RecordList &records, const QString &farmId)
{
    return std::count_if(records.cbegin(), records.cend(), [&farmId](const Record &record) {
        return record.text("elevageId"_L1) == farmId;
    });
}

} // namespace

QString FarmIndicators::areaText() const
{
    return formatNumber(area, 3) + u" ha"_s;
}

const QStringList &FarmRegister::types()
{
    static const QStringList list
        = {u"Individuel"_s, u"Familial"_s, u"Coopératif"_s, u"Entreprise"_s, u"Autre"_s};
    return list;
}

const QStringList &FarmRegister::systems()
{
    static const QStringList list
        = {u"Sédentaire"_s, u"Transhumant"_s, u"Nomade"_s, u"Semi-intensif"_s, u"Intensif"_s};
    return list;
}

const QStringList &FarmRegister::orientations()
{
    static const QStringList list
        = {u"Lait"_s,  u"Viande"_s, u"Mixte lait-viande"_s,    u"Naisseur"_s, u"Embouche"_s,
           u"Laine"_s, u"Œufs"_s,   u"Traction / transport"_s, u"Autre"_s};
    return list;
}

const QStringList &FarmRegister::statuses()
{
    return BreederRegister::statuses(); // the same two statuses
}

const QStringList &FarmRegister::formKeys()
{
    // These keys filter what save takes from a form; a field missing here is never stored from it.
    static const QStringList keys
        = {u"nom"_s,    u"eleveurId"_s,   u"type"_s,    u"systeme"_s, u"superficie"_s, u"orientation"_s,
           u"region"_s, u"departement"_s, u"commune"_s, u"village"_s, u"statut"_s};
    return keys;
}

const QStringList &FarmRegister::searchKeys()
{
    static const QStringList keys
        = {u"code"_s,        u"nom"_s,     u"type"_s,    u"systeme"_s,    u"region"_s,
           u"departement"_s, u"commune"_s, u"village"_s, u"orientation"_s};
    return keys;
}

Record FarmRegister::newForm(const StructureProfile &profile, const RecordList &breeders)
{
    // The first breeder is the newest, because BreederRegister::save puts new ones at the front.
    // With no breeders the id stays empty and checkForm will ask for one.
    return Record{{u"nom"_s, QString()},
                  {u"eleveurId"_s, breeders.isEmpty() ? QString() : field(breeders.constFirst(), u"id"_s)},
                  {u"type"_s, u"Individuel"_s},
                  {u"systeme"_s, u"Sédentaire"_s},
                  {u"superficie"_s, 0},
                  {u"orientation"_s, u"Mixte lait-viande"_s},
                  {u"region"_s, profile.region},
                  {u"departement"_s, QString()},
                  {u"commune"_s, profile.commune},
                  {u"village"_s, QString()},
                  {u"statut"_s, u"Actif"_s}};
}

Record FarmRegister::editForm(const Record &farm)
{
    return editableFields(farm);
}

// Reads an area from a form or a record. A missing or null value counts as 0, while a boolean, an
// array or an object gives nullopt, which checkForm turns into a refusal.
std::optional<double> FarmRegister::areaOf(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return 0.0;
    if (value.isString()) {
        QString text = value.toString().trimmed();
        // A decimal comma is accepted: "12,5" becomes "12.5" before it is read.
        text.replace(u',', u'.');
        return readNumber(text);
    }
    if (value.isDouble())
        return readNumber(value);
    return std::nullopt;
}

// Checks run in the order name, breeder, area, and the first failure is returned, so the user sees
// one message at a time.
std::optional<FieldRefusal> FarmRegister::checkForm(const Record &form, const RecordList &breeders)
{
    if (field(form, u"nom"_s).isEmpty())
        return FieldRefusal{u"nom"_s, u"Ce champ est obligatoire."_s};
    const QString breederId = field(form, u"eleveurId"_s);
    if (breederId.isEmpty())
        return FieldRefusal{u"eleveurId"_s, u"Ce champ est obligatoire."_s};
    // A filled id is not enough: it must exist in the register, or the farm would point at nobody.
    if (indexOfId(breeders, breederId) < 0)
        return FieldRefusal{u"eleveurId"_s, u"Sélectionnez un éleveur du registre."_s};
    const std::optional<double> area = areaOf(form.value("superficie"_L1));
    if (!area)
        return FieldRefusal{u"superficie"_s, u"Saisissez un nombre."_s};
    if (*area < 0)
        return FieldRefusal{u"superficie"_s, u"La valeur doit être supérieure ou égale à 0."_s};
    // 12.34 has two places and passes; 12.345 has three and is refused.
    if (decimalPlaces(*area) > 2)
        return FieldRefusal{u"superficie"_s, u"Saisissez un multiple de 0,01."_s};
    return std::nullopt;
}

QString FarmRegister::noBreederWarning()
{
    return u"Créez au moins un éleveur avant d’enregistrer un élevage."_s;
}

Outcome FarmRegister::save(const RecordList &farms, const RecordList &breeders,
                                   const QString &editedId, const Record &form, const Clock &clock)
{
    if (const auto refusal = checkForm(form, breeders))
        return Outcome::refusal(refusal->message, refusal->field);

    // Collecting the form keys first means a form that carries `id`, `code` or `createdAt` cannot
    // overwrite them.
    Record values;
    for (const QString &key : formKeys()) {
        if (form.contains(key))
            values.insert(key, form.value(key));
    }
    // Replaces the typed value with a number, so "12,5" is stored as 12.5 and later sums can use
    // it. The check above has already proved that it can be read, so the fallback is not reached.
    // A form without the key skips this: an edit keeps the stored area and a new farm gets the
    // default 0.
    if (form.contains("superficie"_L1))
        values.insert(u"superficie"_s, areaOf(form.value("superficie"_L1)).value_or(0.0));

    RecordList list = farms;
    if (!editedId.isEmpty()) {
        const qsizetype at = indexOfId(list, editedId);
        if (at < 0)
            return Outcome::refusal(u"Cet élevage n’existe plus dans le registre."_s);
        // Starting from the stored record keeps the fields that the form did not send.
        Record record = list.at(at);
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            record.insert(it.key(), it.value());
        list[at] = record;
        return Outcome::success(u"Élevage modifié"_s, list, editedId);
    }

    // Built without breeders, so the default breeder id is empty; the form's own id replaces it,
    // since checkForm has required one.
    const Record defaults = newForm({}, {});
    Record record = defaults;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        record.insert(it.key(), it.value());
    const QString id = newId();
    record.insert(u"id"_s, id);
    // Taken from the list as received, before the new farm is added.
    record.insert(u"code"_s, nextCode(farms, codePrefix(), CodeReading::AllDigits));
    record.insert(u"createdAt"_s, clock.nowIso());
    list.prepend(record);
    return Outcome::success(u"Élevage enregistré"_s, list, id);
}

Outcome FarmRegister::remove(const RecordList &farms, const RecordStore &store, const QString &farmId)
{
    const qsizetype at = indexOfId(farms, farmId);
    if (at < 0)
        return Outcome::refusal(u"Cet élevage n’existe plus dans le registre."_s);
    QList<CollectionRead> linked;
    // The order matters: the counts below pick the results by position, 0 for animals, 1 for
    // herds, 2 for pastures.
    for (const QString &key : {Keys::animaux, Keys::troupeaux, Keys::paturages}) {
        linked.append(readCollectionChecked(store, key));
        // A collection that cannot be read stops the deletion with its own error. Treating it as
        // empty would let a farm go while records still point to it.
        if (linked.last().failed())
            return Outcome::refusal(linked.last().error);
    }
    const qsizetype animals = countLinked(linked.at(0).records, farmId);
    const qsizetype herds = countLinked(linked.at(1).records, farmId);
    const qsizetype pastures = countLinked(linked.at(2).records, farmId);
    // One link of one kind is enough to refuse, but the message gives the three counts: three
    // animals and one pasture read "3 animal(aux), 0 troupeau(x) et 1 pâturage(s)".
    if (animals > 0 || herds > 0 || pastures > 0)
        return Outcome::refusal(
            u"Suppression refusée : %1 animal(aux), %2 troupeau(x) et %3 pâturage(s) rattachés"_s.arg(animals)
                .arg(herds)
                .arg(pastures));
    RecordList list = farms;
    list.removeAt(at);
    return Outcome::success(u"Élevage supprimé"_s, list, farmId);
}

FarmIndicators FarmRegister::indicators(const RecordList &farms)
{
    FarmIndicators figures;
    figures.total = int(farms.size());
    for (const Record &farm : farms) {
        if (farm.text("statut"_L1) == "Actif"_L1)
            ++figures.active;
        // The area adds up farms of every status, not just the active ones.
        figures.area += numberOr0(farm, "superficie"_L1);
        // Counts farms with a breeder id filled in; whether that breeder still exists is not
        // checked here.
        if (!field(farm, u"eleveurId"_s).isEmpty())
            ++figures.linked;
    }
    return figures;
}

// Counts present animals per farm in one pass over the list. A farm without present animals has no
// entry, so a lookup must treat a missing key as 0.
QHash<QString, int> FarmRegister::presentHeadsByFarm(const RecordList &animals)
{
    QHash<QString, int> heads;
    for (const Record &animal : animals) {
        if (animal.text("statut"_L1) != statusPresent)
            continue;
        const QString farmId = animal.text("elevageId"_L1);
        // Animals without a farm are left out; otherwise they would gather under an empty id.
        if (!farmId.isEmpty())
            ++heads[farmId];
    }
    return heads;
}

QString FarmRegister::placeLine(const Record &farm)
{
    // Unlike location, this returns a single place: the village if filled in, otherwise the
    // commune.
    for (const QString &key : {u"village"_s, u"commune"_s}) {
        const QString place = field(farm, key);
        if (!place.isEmpty())
            return place;
    }
    return u"Localisation à préciser"_s;
}

QString FarmRegister::location(const Record &farm)
{
    QStringList parts;
    for (const QString &key : {u"village"_s, u"commune"_s, u"departement"_s, u"region"_s}) {
        const QString part = field(farm, key);
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.isEmpty() ? u"—"_s : parts.join(u", "_s);
}

QString FarmRegister::areaText(const Record &farm)
{
    const QString number = formatNumber(farm, "superficie"_L1, 3);
    // An unreadable stored area shows the dash alone rather than "— ha".
    return number == u"—"_s ? number : number + u" ha"_s;
}

QString FarmRegister::headsText(int heads)
{
    return u"%1 tête(s)"_s.arg(formatNumber(double(heads), 0));
}

RegisterIndex FarmRegister::index(const RegistryNames &names)
{
    static const QList<RecordKey> keys = [] {
        QList<RecordKey> k;
        for (const QString &key : searchKeys())
            k.append(RecordKey(key));
        return k;
    }();
    // The index keeps a reference to `names`, so that object must outlive the index. The key list
    // needs no capture because it is static.
    RegisterIndex index([&names](const Record &farm, SearchText &text) {
        for (const RecordKey &key : keys)
            text.add(farm, key);
        // Adding the breeder's names lets a search for a person find their farms. For an unknown
        // breeder the pointer is null and empty texts are added instead.
        const Record *breeder = names.breeder(field(farm, u"eleveurId"_s));
        text.add(breeder ? field(*breeder, u"nom"_s) : QString());
        text.add(breeder ? field(*breeder, u"prenom"_s) : QString());
    });
    index.addFilter(u"statut"_s, BreederRegister::statusChoices());
    return index;
}

QString FarmRegister::breederChoiceLabel(const Record &breeder)
{
    // The code in front tells apart two breeders who have the same name.
    return field(breeder, u"code"_s) % u" · "_s % RegistryNames::fullName(breeder);
}

QString FarmRegister::deletionQuestion(const Record &farm)
{
    // The promise that the breeder is kept holds because remove returns a changed farm list and
    // never touches the breeders.
    return u"L’élevage %1 sera supprimé de cet ordinateur. L’éleveur rattaché restera conservé."_s.arg(
        field(farm, u"nom"_s));
}

} // namespace veldra
