#pragma once

#include "core/Clock.h"
#include "core/Outcome.h"
#include "core/Record.h"
#include "core/RecordStore.h"
#include "core/RecordGroups.h"
#include "core/RegisterIndex.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace veldra {

class ReproductionData;

// One live young of the outcome form.
struct Young
{
    QString identifiant; // as typed
    QString sexe; // "Femelle" or "Mâle"

    bool operator==(const Young &) const = default;
};

// The outcome form as typed.
struct BirthForm
{
    QString date; // YYYY-MM-DD or ""
    QString outcome; // one of ReproductionRegister::birthOutcomes()
    QJsonValue born; // the number of young born, as the field gives it (null when empty)
    QList<Young> young; // the live young, in the order of the form
};

// The animal register as an outcome checks it: every identifiant (trimmed,
// in French lower case) in one set, and the next animal code. Made by one
// walk of the register and kept for the list it was made from; records put
// at the head of that list since (the young of a birth) are added alone.
class RegisterIdentifiers
{
public:
    static std::shared_ptr<const RegisterIdentifiers> of(const RecordList &animals);
    // The set for `animals`: `held` itself when made from that very list,
    // `held` with the records put at its head since, or a new walk.
    static std::shared_ptr<const RegisterIdentifiers>
    forList(const std::shared_ptr<const RegisterIdentifiers> &held, const RecordList &animals);

    // Whether an animal of the register bears the identifiant as typed.
    bool contains(const QString &identifiant) const;
    // nextCode(register, "ANI").
    const QString &nextCode() const { return m_nextCode; }
    // The identifiant as the register compares it: trimmed, in French lower
    // case, in UTF-8.
    static QByteArray keyOf(const QString &identifiant);

private:
    RecordList m_list; // the register
    RecordList m_walked; // the list walked: m_list less the records put at its head
    RecordGroups m_keys; // positions in m_walked, by the hash of their key
    QSet<QByteArray> m_headKeys; // keys of the records put at the head
    QString m_nextCode;
};

// The breeding events of the females (collection "reproduction"): a mating
// or an insemination, its diagnosis, then its outcome. Events are pending
// ("En attente") until an empty diagnosis closes them as "Échec" or their
// outcome is recorded; each live young born then gets its animal record,
// written with the event in one atomic write. Every operation checks in a
// fixed order, writes and gives its Outcome (done: the new list of events
// and the event concerned); on a refusal or a failed write nothing stored
// changes.
class ReproductionRegister
{
public:
    ReproductionRegister(RecordStore &store, const Clock &clock);

    static const QStringList &methods(); // "Saillie naturelle", "Insémination artificielle"
    // "Mise bas normale", "Mise bas difficile", "Avortement", "Mort-né".
    static const QStringList &birthOutcomes();
    static bool isPending(const Record &event); // `issue` "En attente"
    // Pending and not diagnosed "Vide": at most one per female.
    static bool isRunningGestation(const Record &event);
    // `issue` "Mise bas normale", "Mise bas difficile" or "Mort-né".
    static bool isBirth(const Record &event);
    // Ids of the animal records made for its live young.
    static QStringList youngIds(const Record &event);
    // A date member as its UTF-8 bytes, read in place when stored without
    // escapes (ISO dates compare as their bytes); valid while the record is.
    static QByteArray dateBytes(const Record &event, const RecordKey &key);

    // The mating form: no female or male, natural mating, today.
    static Record matingForm(const QString &today);
    // addDays(mating date, gestation length of the normalised species).
    static QString expectedBirthDate(const QString &matingDate, const QString &species);
    // "{date} · {days} jours ({espece})", or "Choisissez la femelle et la
    // date" while either is missing.
    static QString expectedBirthLine(const Record *female, const QString &matingDate);

    // "Enregistrer la saillie", over the animals of `data`.
    Outcome createMating(const ReproductionData &data, const Record &form) const;
    // "Gestante" (pregnant) or "Vide", on a pending event not yet diagnosed.
    Outcome diagnose(const ReproductionData &data, const QString &eventId, bool pregnant) const;

    // "{mother's identifiant}-{year of today}", "PETIT-{year}" without a mother.
    static QString youngPrefix(const Record *mother, const QString &today);
    // "{prefix}-{k}", k from 1.
    static QString proposedIdentifier(const QString &prefix, int k);
    // The outcome form's first young: the proposal for place 1, "Femelle".
    static Young proposedYoung(const QString &prefix, int k);
    // The list after the live count became n (limited to 0…20): the young
    // typed in the first n places stay, each new place k gets its proposal.
    static QList<Young> resizedYoung(const QList<Young> &young, int count, const QString &prefix);
    // The list after the outcome changed: none for "Avortement" and
    // "Mort-né"; otherwise the list, or one proposal when it is empty.
    static QList<Young> youngForOutcome(const QList<Young> &young, const QString &outcome,
                                        const QString &prefix);
    // Whether the form asks the number born (all but "Avortement") and the
    // live young (all but "Avortement" and "Mort-né").
    static bool asksBorn(const QString &outcome);
    static bool asksYoung(const QString &outcome);
    static constexpr int MaxYoung = 20;

    // "Enregistrer la mise bas": checks the form against the animal register
    // read again from the store, then writes the young and the closed event
    // together. Refusals about a field name it ("dateMiseBas", "nbNes",
    // "petit{k}Identifiant").
    Outcome recordBirth(const ReproductionData &data, const QString &eventId, const BirthForm &form) const;
    // The form fields of the k-th young (k from 1).
    static QString youngIdentifierField(int k);
    static QString youngSexField(int k);

    // The refusal shown instead of deleting: an event with young is kept.
    static QString deletionRefusal(const Record &event);
    // Deletes after the confirmation, the young checked again.
    Outcome remove(const ReproductionData &data, const QString &eventId) const;

    // The table's list: "En cours" (default, pending), "Terminés" or "Tous".
    static RegisterIndex index();
    static QStringList filterChoices();
    // The events in the table's order: pending ones by expected date
    // ascending, then closed ones by mating date descending (equal dates
    // keep stored order).
    static RecordList tableOrder(const RecordList &events);

private:
    Outcome write(const RecordList &events, const QString &message, const QString &id) const;

    RecordStore &m_store;
    const Clock &m_clock;
};

} // namespace veldra
