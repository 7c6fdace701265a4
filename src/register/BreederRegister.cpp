/*
 * Applies the rules of the breeder register to lists handed in by the caller and writes nothing
 * itself. A form starts from newForm or editForm and comes back through save, which runs checkForm
 * first, then changes a copy of the list and returns it in an Outcome. Deletion works the same way
 * but also needs the farms, since a linked farm blocks it. The formKeys list ties these steps
 * together: it decides which form values reach a record. The remaining functions derive counts,
 * texts and the search index from records without changing them.
 */
#include "register/BreederRegister.h"

#include "core/Clock.h"
#include "core/Codes.h"
#include "core/Collections.h"
#include "core/Numbers.h"
#include "core/Search.h"
#include "core/StructureProfile.h"
#include "register/RegistryNames.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

QString field(const Record &record, const QString &key)
{
    return valueText(record, key);
}

QString required()
{
    return u"Ce champ est obligatoire."_s;
}

} // namespace

const QStringList &BreederRegister::mainSpecies()
{
    static const QStringList list
        = {u"Bovins"_s,    u"Ovins"_s,          u"Caprins"_s, u"Camelins"_s,
           u"Volailles"_s, u"Équins / Asins"_s, u"Porcins"_s, u"Mixte (plusieurs espèces)"_s,
           u"Autre"_s};
    return list;
}

const QStringList &BreederRegister::sexes()
{
    static const QStringList list = {u"Homme"_s, u"Femme"_s};
    return list;
}

const QStringList &BreederRegister::ageGroups()
{
    // The empty entry is a real choice and matches the default in newForm; ageGroupLabel gives it
    // a visible text.
    static const QStringList list = {QString(), u"Jeune"_s, u"Adulte"_s};
    return list;
}

const QStringList &BreederRegister::statuses()
{
    static const QStringList list = {u"Actif"_s, u"Inactif"_s};
    return list;
}

const QStringList &BreederRegister::formKeys()
{
    // The save method copies these keys and no others, so a field added to the form must be added
    // here too or its value is dropped without a message.
    static const QStringList keys
        = {u"prenom"_s, u"nom"_s,     u"sexe"_s,    u"categorieAge"_s,     u"telephone"_s,
           u"region"_s, u"commune"_s, u"village"_s, u"especePrincipale"_s, u"statut"_s};
    return keys;
}

const QStringList &BreederRegister::searchKeys()
{
    static const QStringList keys = {u"code"_s,   u"nom"_s,     u"prenom"_s,  u"telephone"_s,
                                     u"region"_s, u"commune"_s, u"village"_s, u"especePrincipale"_s};
    return keys;
}

Record BreederRegister::newForm(const StructureProfile &profile)
{
    return Record{
        {u"prenom"_s, QString()},        {u"nom"_s, QString()},       {u"sexe"_s, u"Homme"_s},
        {u"categorieAge"_s, QString()},  {u"telephone"_s, QString()}, {u"region"_s, profile.region},
        {u"commune"_s, profile.commune}, {u"village"_s, QString()},   {u"especePrincipale"_s, u"Bovins"_s},
        {u"statut"_s, u"Actif"_s}};
}

Record BreederRegister::editForm(const Record &breeder)
{
    return editableFields(breeder);
}

std::optional<FieldRefusal> BreederRegister::checkForm(const Record &form)
{
    // With both names empty, the refusal is for `prenom`, as the loop stops at the first gap. The
    // other fields are not checked here and are stored as given.
    for (const QString &key : {u"prenom"_s, u"nom"_s}) {
        if (field(form, key).isEmpty())
            return FieldRefusal{key, required()};
    }
    return std::nullopt;
}

Outcome BreederRegister::save(const RecordList &breeders, const QString &editedId, const Record &form,
                                      const Clock &clock)
{
    if (const auto refusal = checkForm(form))
        return Outcome::refusal(refusal->message, refusal->field);

    // Work on a copy: the caller's list stays as it was, whether the save succeeds or is refused.
    RecordList list = breeders;
    if (!editedId.isEmpty()) {
        // The breeder is looked up again at save time, because the list may have changed since the
        // form was opened.
        const qsizetype at = indexOfId(list, editedId);
        if (at < 0)
            return Outcome::refusal(u"Cet éleveur n’existe plus dans le registre."_s);
        Record record = list.at(at);
        // The form is laid over the stored record. A key missing from the form keeps its stored
        // value, and `id`, `code` and `createdAt` are untouched because they are not form keys.
        for (const QString &key : formKeys()) {
            if (form.contains(key))
                record.insert(key, form.value(key));
        }
        list[at] = record;
        return Outcome::success(u"Éleveur modifié"_s, list, editedId);
    }

    const Record defaults = newForm({});
    Record record;
    // A key missing from the form takes its default: without `statut` the breeder is saved as
    // "Actif", without `sexe` as "Homme".
    for (const QString &key : formKeys())
        record.insert(key, form.contains(key) ? form.value(key) : defaults.value(key));
    const QString id = newId();
    record.insert(u"id"_s, id);
    // The code is worked out from the list as received, before the new record joins it.
    record.insert(u"code"_s, nextCode(breeders, codePrefix(), CodeReading::AllDigits));
    record.insert(u"createdAt"_s, clock.nowIso());
    // Newest first is a rule others rely on: FarmRegister::newForm preselects the first breeder of
    // the list.
    list.prepend(record);
    return Outcome::success(u"Éleveur enregistré"_s, list, id);
}

Outcome BreederRegister::remove(const RecordList &breeders, const RecordList &farms,
                                        const QString &breederId)
{
    const qsizetype at = indexOfId(breeders, breederId);
    if (at < 0)
        return Outcome::refusal(u"Cet éleveur n’existe plus dans le registre."_s);
    qsizetype linked = 0;
    // Farms hold the breeder's id, so removing a linked breeder would leave them pointing at
    // nobody. The full count is needed for the message: two linked farms give "Suppression refusée
    // : 2 élevage(s)…".
    for (const Record &farm : farms) {
        if (farm.text("eleveurId"_L1) == breederId)
            ++linked;
    }
    if (linked > 0)
        return Outcome::refusal(
            u"Suppression refusée : %1 élevage(s) rattaché(s) à cet éleveur"_s.arg(linked));
    RecordList list = breeders;
    list.removeAt(at);
    return Outcome::success(u"Éleveur supprimé"_s, list, breederId);
}

BreederIndicators BreederRegister::indicators(const RecordList &breeders)
{
    BreederIndicators figures;
    figures.total = int(breeders.size());
    QSet<QString> regions;
    for (const Record &breeder : breeders) {
        // The comparison is exact; a breeder with another status still counts in the total.
        if (breeder.text("statut"_L1) == "Actif"_L1)
            ++figures.active;
        if (breeder.text("sexe"_L1) == "Femme"_L1)
            ++figures.women;
        // Trimming before the set makes "Dosso" and "Dosso " one region, while "dosso" would be a
        // second one.
        const QString region = field(breeder, u"region"_s).trimmed();
        if (!region.isEmpty())
            regions.insert(region);
    }
    figures.regions = int(regions.size());
    return figures;
}

QString BreederRegister::initials(const Record &breeder)
{
    // A missing name simply adds nothing: "Awa" and "Issa" give "AI", "Awa" alone gives "A".
    return field(breeder, u"prenom"_s).left(1) + field(breeder, u"nom"_s).left(1);
}

QString BreederRegister::location(const Record &breeder)
{
    QStringList parts;
    // From the narrowest place to the widest. Empty parts are skipped, so a breeder without a
    // village shows "Dakoro, Maradi" with no stray comma.
    for (const QString &key : {u"village"_s, u"commune"_s, u"region"_s}) {
        const QString part = field(breeder, key);
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.isEmpty() ? u"—"_s : parts.join(u", "_s);
}

QString BreederRegister::contact(const Record &breeder)
{
    const QString phone = field(breeder, u"telephone"_s);
    return phone.isEmpty() ? u"—"_s : phone;
}

QString BreederRegister::ageGroupLabel(const QString &value)
{
    return value.isEmpty() ? u"Non renseignée"_s : value;
}

QList<RegisterIndex::Choice> BreederRegister::statusChoices()
{
    // FarmRegister::index uses these choices too, so a change here also alters the status filter
    // of the farms.
    return {RegisterIndex::Choice::all(u"Tous"_s), RegisterIndex::Choice::whereText(u"Actif"_s, u"statut"),
            RegisterIndex::Choice::whereText(u"Inactif"_s, u"statut")};
}

RegisterIndex BreederRegister::index()
{
    // Built once, on the first call. Being static, the list outlives this call, so the function
    // given to the index can keep reading it without capturing it.
    static const QList<RecordKey> keys = [] {
        QList<RecordKey> k;
        for (const QString &key : searchKeys())
            k.append(RecordKey(key));
        return k;
    }();
    RegisterIndex index([](const Record &breeder, SearchText &text) {
        for (const RecordKey &key : keys)
            text.add(breeder, key);
    });
    index.addFilter(u"statut"_s, statusChoices());
    return index;
}

QString BreederRegister::deletionQuestion(const Record &breeder)
{
    return u"La fiche de %1 sera supprimée de cet ordinateur."_s.arg(RegistryNames::fullName(breeder));
}

} // namespace veldra
