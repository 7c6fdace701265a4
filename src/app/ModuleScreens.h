#pragma once

#include "ui/ScreenContext.h"

#include <QHash>
#include <QWidget>

#include <functional>

namespace veldra {

// Which screen shows each module. A module without a screen shows the
// placeholder panel.
class ModuleScreens
{
public:
    using Factory = std::function<QWidget *(const ScreenContext &, QWidget *parent)>;

    void add(const QString &moduleId, Factory factory) { m_factories.insert(moduleId, std::move(factory)); }
    bool has(const QString &moduleId) const { return m_factories.contains(moduleId); }
    // A new screen for the module, or null when it has none.
    QWidget *create(const QString &moduleId, const ScreenContext &context, QWidget *parent) const;

    // The screens of this version of the application.
    static ModuleScreens standard();

private:
    QHash<QString, Factory> m_factories;
};

} // namespace veldra
