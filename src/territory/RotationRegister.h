#pragma once

#include "core/Clock.h"
#include "core/Outcome.h"
#include "core/Record.h"
#include "core/RecordStore.h"

#include <QList>
#include <QString>

namespace veldra {

class RotationData;

// The rotation of herds between pastures (collection "rotations", code
// "ROT"): entries, exits and the deletion of a wrong occupation. A rotation
// without `dateSortie` is open; a herd has at most one open rotation and its
// `paturageId` follows it. Each operation writes the rotations and the herds
// (read again from the store just before) in one atomic write: both or
// neither. On a refusal or a failed write nothing stored changes and `data`
// keeps its lists; on success `data` holds the lists written.
class RotationRegister
{
public:
    RotationRegister(RecordStore &store, const Clock &clock);

    // The form's check box: the entry confirmed on a resting pasture.
    static QString confirmationField() { return QStringLiteral("confirmation"); }

    // "Actif" and not a "Bâtiment".
    static bool inRotation(const Record &pasture);
    // Open, with a planned exit earlier than today.
    static bool isOverdue(const Record &rotation, const QString &today);

    // The entry form: the first active herd without an open rotation, the
    // given pasture, entering today, leaving in 7 days, not confirmed.
    static Record newEntryForm(const RotationData &data, const QString &pastureId, const QString &today);
    // Positions in data.herds() of the herds offered (the active ones), and
    // the text of each: "{code} · {nom} ({UBT} UBT)", with " — actuellement
    // sur {pasture}" when the herd is out.
    static QList<qsizetype> offeredHerds(const RotationData &data);
    static QString herdChoiceText(const RotationData &data, const Record &herd);
    // Positions in data.pastures() of the pastures in rotation, the available
    // ones first, each group in register order; and the text of each:
    // "{code} · {nom} — {libelle} ({detail})".
    static QList<qsizetype> offeredPastures(const RotationData &data, const QString &today);
    static QString pastureChoiceText(const RotationData &data, const Record &pasture, const QString &today);
    // The overgrazing warning of the form for a herd and a pasture, or "".
    static QString loadWarning(const RotationData &data, const QString &herdId, const QString &pastureId);
    // "⚠️ Sortie prévue dépassée : … . Risque de surpâturage.", or "" when no rotation is overdue.
    static QString overdueWarning(const RotationData &data, const QString &today);

    // Enters a herd on a pasture (closing its open rotation: a transfer).
    // Checks 1 to 6 in order, the first failing one being the refusal. Done:
    // "{herd} entre sur {pasture}" with the transfer and overgrazing notes.
    Outcome enter(RotationData &data, const Record &form) const;
    // Records the exit of an open rotation. Refused: "Date de sortie invalide.".
    Outcome exit(RotationData &data, const QString &rotationId, const QString &date) const;
    // Deletes an occupation (a wrong entry): "Occupation supprimée.".
    Outcome remove(RotationData &data, const QString &rotationId) const;

private:
    // Writes both lists in one change; false when the store refused.
    bool write(const RecordList &rotations, const RecordList &herds) const;

    RecordStore &m_store;
    const Clock &m_clock;
};

} // namespace veldra
