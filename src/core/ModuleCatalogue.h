#pragma once

#include <QList>
#include <QString>

namespace veldra {

// One entry of the module menu.
struct ModuleEntry
{
    QString id;
    QString label;
    QString description;
    QString route;
    QString icon;
};

// The 31 modules of the application, in menu order. All are always available.
class ModuleCatalogue
{
public:
    static const QList<ModuleEntry> &entries();
    static QStringList ids();
    // The entry of an id, or null when the id is not in the catalogue.
    static const ModuleEntry *find(const QString &id);
    // The id itself when it is in the catalogue, else "dashboard".
    static QString resolve(const QString &id);
    static QString defaultModule() { return QStringLiteral("dashboard"); }
};

} // namespace veldra
