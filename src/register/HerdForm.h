#pragma once

#include "core/Record.h"

#include <QString>
#include <QStringList>

namespace veldra {

// The fields of the herd dialog. `paturageId` is not among them: only the
// pasture rotation sets it.
struct HerdForm
{
    QString nom;
    QString type;
    QString espece;
    QString elevageId;
    QString objectif;
    QString responsable;
    QString dateConstitution;
    QString statut;
    QString observations;

    // A new herd: "Troupeau", "Bovin", the first farm of the list (or none),
    // "Mixte", formed today, "Actif".
    static HerdForm forNew(const RecordList &farms, const QString &today);
    // Every editable field of a stored herd, as text.
    static HerdForm fromRecord(const Record &herd);

    // Lays the fields over a record, the name trimmed.
    void applyTo(Record &record) const;

    // Choices of the dialog, in display order.
    static const QStringList &types();
    static const QStringList &aims();
    static const QStringList &statuses();
};

} // namespace veldra
