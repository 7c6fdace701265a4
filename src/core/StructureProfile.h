#pragma once

#include "core/RecordStore.h"

#include <QString>
#include <QStringList>

namespace veldra {

// The organisation that uses the application, shown in the frame and printed
// on documents. Stored as one object; absent or unreadable gives the defaults.
struct StructureProfile
{
    QString nom = QStringLiteral("Coopérative d'éleveurs pilote");
    QString type = QStringLiteral("Coopérative");
    QString region;
    QString commune;
    QString responsable;

    static QStringList types();

    // Reads the stored profile; members that are not texts keep their default.
    static StructureProfile read(const RecordStore &store);
    bool write(RecordStore &store) const;

    // "Bonjour, " followed by the person in charge, or "Administrateur".
    QString greeting() const;
    // The name shown in the sidebar, or "À configurer" when empty.
    QString sidebarName() const;

    bool operator==(const StructureProfile &) const = default;
};

} // namespace veldra
