#pragma once

#include "core/Record.h"
#include "core/Outcome.h"
#include "core/RegisterIndex.h"
#include "register/FieldRefusal.h"

#include <QHash>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace veldra {

class Clock;
class RecordStore;
class RegistryNames;
struct StructureProfile;

// The four cards of the farms screen.
struct FarmIndicators
{
    int total = 0;
    int active = 0; // `statut` "Actif"
    double area = 0; // sum of `superficie`, unreadable values counting 0
    int linked = 0; // farms with a non-empty `eleveurId`

    // The total area as the card shows it: "1 234,5 ha".
    QString areaText() const;
};

// Rules of the farm register (collection "elevages"): the form, saving,
// deleting, the indicators and what the screen shows of a farm. A form is a
// JSON object holding the form's fields by their record keys; `superficie`
// may be a number, a typed text or null (empty).
class FarmRegister
{
public:
    static QString codePrefix() { return QStringLiteral("ELG"); }

    // Choices of the form, in display order.
    static const QStringList &types();
    static const QStringList &systems();
    static const QStringList &orientations();
    static const QStringList &statuses(); // "Actif", "Inactif"
    // The fields the form edits, in form order.
    static const QStringList &formKeys();
    static const QStringList &searchKeys(); // the farm's own fields; the breeder's names are added

    // A new farm's form: the defaults, the first breeder of the list (the
    // most recent) and the region and commune of the structure.
    static Record newForm(const StructureProfile &profile, const RecordList &breeders);
    // Every field of the farm except `id`, `code` and `createdAt`.
    static Record editForm(const Record &farm);
    // The first field that keeps the form from submitting: the name, the
    // breeder (chosen and in the register), then the area (a number of at
    // least 0 with at most two decimals; empty reads 0).
    static std::optional<FieldRefusal> checkForm(const Record &form, const RecordList &breeders);
    // The area a form value stands for: null or empty text give 0; typed
    // texts may use a decimal comma. No value when it is not a number.
    static std::optional<double> areaOf(const QJsonValue &value);
    // Shown in the dialog while the breeder register is empty.
    static QString noBreederWarning();

    // Saves a new farm (editedId empty: put first with a new id, the next ELG
    // code and the creation time) or lays the form over the stored one. The
    // area is stored as a number.
    static Outcome save(const RecordList &farms, const RecordList &breeders, const QString &editedId,
                        const Record &form, const Clock &clock);
    // Removes a farm unless animals (whatever their status), herds or pastures
    // of the store still point to it.
    static Outcome remove(const RecordList &farms, const RecordStore &store, const QString &farmId);

    static FarmIndicators indicators(const RecordList &farms);
    // Present animals (`statut` "Présent") per `elevageId`.
    static QHash<QString, int> presentHeadsByFarm(const RecordList &animals);

    // What the register shows of a farm.
    static QString placeLine(const Record &farm); // village, else commune, else "Localisation à préciser"
    static QString location(const Record &farm); // village, commune, département, region; "—" when none
    static QString areaText(const Record &farm); // "12,5 ha"
    static QString headsText(int heads); // "12 tête(s)"
    // The register as the screen filters it: the search, which adds the
    // breeder's `nom` and `prenom` looked up in `names` (kept alive by the
    // caller, and current when the index is given records), and the status.
    static RegisterIndex index(const RegistryNames &names);
    // The breeder's entry in the farm form: "{code} · {prenom} {nom}".
    static QString breederChoiceLabel(const Record &breeder);
    // "L’élevage {nom} sera supprimé de cet ordinateur. L’éleveur rattaché restera conservé."
    static QString deletionQuestion(const Record &farm);
};

} // namespace veldra
