#pragma once

#include "core/Record.h"
#include "core/Outcome.h"
#include "core/RegisterIndex.h"
#include "register/FieldRefusal.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace veldra {

class Clock;
struct StructureProfile;

// The four cards of the breeders screen.
struct BreederIndicators
{
    int total = 0;
    int active = 0; // `statut` "Actif"
    int women = 0; // `sexe` "Femme"
    int regions = 0; // distinct non-empty regions once trimmed; letter case counts

    bool operator==(const BreederIndicators &) const = default;
};

// Rules of the breeder register (collection "eleveurs"): the form, saving,
// deleting, the indicators and what the screen shows of a breeder. A form is
// a JSON object holding the form's fields by their record keys.
class BreederRegister
{
public:
    static QString codePrefix() { return QStringLiteral("ELV"); }

    // Choices of the form, in display order.
    static const QStringList &mainSpecies();
    static const QStringList &sexes(); // "Homme", "Femme"
    static const QStringList &ageGroups(); // "" (shown "Non renseignée"), "Jeune", "Adulte"
    static const QStringList &statuses(); // "Actif", "Inactif"
    // The fields the form edits, in form order.
    static const QStringList &formKeys();
    static const QStringList &searchKeys();

    // A new breeder's form: the defaults, with the region and commune of the structure.
    static Record newForm(const StructureProfile &profile);
    // Every field of the breeder except `id`, `code` and `createdAt`.
    static Record editForm(const Record &breeder);
    // The first field that keeps the form from submitting: "Prénom", then "Nom".
    static std::optional<FieldRefusal> checkForm(const Record &form);

    // Saves a new breeder (editedId empty: put first with a new id, the next
    // ELV code and the creation time) or lays the form over the stored one.
    // Done: the new list, for the shell to write.
    static Outcome save(const RecordList &breeders, const QString &editedId, const Record &form,
                                const Clock &clock);
    // Removes a breeder unless a farm still points to it.
    static Outcome remove(const RecordList &breeders, const RecordList &farms,
                                  const QString &breederId);

    static BreederIndicators indicators(const RecordList &breeders);

    // What the register shows of a breeder.
    static QString initials(const Record &breeder); // first letter of `prenom` and of `nom`
    static QString location(const Record &breeder); // village, commune, region; "—" when none
    static QString contact(const Record &breeder); // telephone or "—"
    static QString ageGroupLabel(const QString &value); // "" → "Non renseignée"
    // The register as the screen filters it: search and status filter.
    static RegisterIndex index();
    // "Tous", "Actif", "Inactif": the status filter of breeders and farms.
    static QList<RegisterIndex::Choice> statusChoices();
    // "La fiche de {prenom} {nom} sera supprimée de cet ordinateur."
    static QString deletionQuestion(const Record &breeder);
};

} // namespace veldra
