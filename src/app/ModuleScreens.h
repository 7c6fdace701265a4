#pragma once

#include "ui/ScreenContext.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>

namespace veldra {

class BackupRunner;
class RecordStore;
class ShellState;

// Which screen shows each module. A module without a screen shows the
// placeholder panel.
class ModuleScreens
{
public:
    using Factory = std::function<QWidget *(const ScreenContext &, QWidget *parent)>;
    // Reads the store only: it runs on a worker thread.
    using Preparation = std::function<void(const RecordStore &)>;

    void add(const QString &moduleId, Factory factory) { m_factories.insert(moduleId, std::move(factory)); }
    // Reading that makes a screen's first opening quick, done at start on a
    // worker thread while the splash screen shows.
    void addPreparation(Preparation preparation) { m_preparations.append(std::move(preparation)); }
    void prepare(const RecordStore &store) const;
    // What a module sets up in the shell before it reads its lists (the
    // completion of a journal left by an interrupted operation).
    using ShellSetup = std::function<void(ShellState &)>;
    void addShellSetup(ShellSetup setup) { m_shellSetups.append(std::move(setup)); }
    void setUpShell(ShellState &shell) const;
    bool has(const QString &moduleId) const { return m_factories.contains(moduleId); }
    // A new screen for the module, or null when it has none.
    QWidget *create(const QString &moduleId, const ScreenContext &context, QWidget *parent) const;

    // The screens of this version of the application; the settings screen
    // drives the backups through `backups`.
    static ModuleScreens standard(BackupRunner &backups);
    // The same without the backup panel (tests of the shell alone).
    static ModuleScreens standard();

private:
    QHash<QString, Factory> m_factories;
    QList<Preparation> m_preparations;
    QList<ShellSetup> m_shellSetups;
};

} // namespace veldra
