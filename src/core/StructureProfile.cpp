/*
 * Converts the profile to and from one JSON object under a single key, and derives two display
 * texts from it. Nothing is cached here: each read goes to the store.
 */
#include "core/StructureProfile.h"

#include "core/Keys.h"
#include "core/Record.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace veldra {

// Neither read nor write checks a type against this list, so a stored type outside it is kept as
// it is.
QStringList StructureProfile::types()
{
    return {QStringLiteral("Coopérative"),         QStringLiteral("Élevage"),
            QStringLiteral("Groupement pastoral"), QStringLiteral("ONG"),
            QStringLiteral("Entreprise"),          QStringLiteral("Administration")};
}

StructureProfile StructureProfile::read(const RecordStore &store)
{
    StructureProfile profile;
    const auto text = store.get(Keys::structure);
    if (!text)
        return profile;
    // A text that is not one JSON object gives the default profile.
    const Record object = Record::fromJson(text->toUtf8()).value_or(Record());
    // An empty text is still a text and replaces the default; a missing member leaves it.
    const auto take = [&object](const char *name, QString &field) {
        if (object.isText(QLatin1String(name)))
            field = object.text(QLatin1String(name));
    };
    take("nom", profile.nom);
    take("type", profile.type);
    take("region", profile.region);
    take("commune", profile.commune);
    take("responsable", profile.responsable);
    return profile;
}

bool StructureProfile::write(RecordStore &store) const
{
    // Replaces the whole object, so members other than these five are lost.
    const QJsonObject object{{QStringLiteral("nom"), nom},
                             {QStringLiteral("type"), type},
                             {QStringLiteral("region"), region},
                             {QStringLiteral("commune"), commune},
                             {QStringLiteral("responsable"), responsable}};
    return store.set(Keys::structure,
                     QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

QString StructureProfile::greeting() const
{
    return QStringLiteral("Bonjour, ")
        + (responsable.isEmpty() ? QStringLiteral("Administrateur") : responsable);
}

QString StructureProfile::sidebarName() const
{
    // With nothing stored, nom keeps its non-empty default; this fallback needs an empty name,
    // such as a stored "nom":"".
    return nom.isEmpty() ? QStringLiteral("À configurer") : nom;
}

} // namespace veldra
