#include "core/StructureProfile.h"

#include "core/Keys.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace veldra {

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
    const QJsonObject object = QJsonDocument::fromJson(text->toUtf8()).object();
    const auto take = [&object](const char *name, QString &field) {
        const QJsonValue value = object.value(QLatin1String(name));
        if (value.isString())
            field = value.toString();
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
    return nom.isEmpty() ? QStringLiteral("À configurer") : nom;
}

} // namespace veldra
