#pragma once

#include "core/Record.h"

#include <QHash>
#include <QString>

namespace veldra {

// How farms and breeders are named on other registers (production records,
// purchases, the farm list): the farm's `nom`, the breeder's
// "{prenom} {nom}", or "Non rattaché" when the id is empty or matches no
// record. Build it once per data load; each look-up is then constant time.
class RegistryNames
{
public:
    RegistryNames() = default;
    RegistryNames(const RecordList &farms, const RecordList &breeders);

    static QString notLinked();
    // "{prenom} {nom}" of a breeder record.
    static QString fullName(const Record &breeder);

    QString farmName(const QString &farmId) const;
    QString breederName(const QString &breederId) const;
    // The breeder record of an id, or nullptr.
    const Record *breeder(const QString &breederId) const;

    // One-off forms, for a single look-up.
    static QString farmNameIn(const RecordList &farms, const QString &farmId);
    static QString breederNameIn(const RecordList &breeders, const QString &breederId);

private:
    QHash<QString, QString> m_farmNames;
    QHash<QString, Record> m_breeders;
};

} // namespace veldra
