#pragma once

#include "territory/BaseMapImport.h"
#include "territory/BaseMapPack.h"
#include "territory/BaseMapStore.h"

#include <QList>
#include <QString>

#include <memory>

namespace veldra {

// The packs of the map screen: the list of the pack store, the active pack,
// the packs laid over it, and the last pack error. Every operation clears
// the previous error first; a failed one leaves the store and the active
// pack as they were and keeps its message in error().
class BaseMapPacks
{
public:
    explicit BaseMapPacks(std::shared_ptr<BaseMapStore> store);

    // Reads the list and the reserved record, which is the active pack.
    // False (with "Lecture des fonds hors ligne impossible.") on failure.
    bool open();

    // A pack record read and made ready to draw. load() may run on a worker
    // thread; what it gives is then taken on the interface thread.
    struct Loaded
    {
        BaseMapStore::Pack::State state = BaseMapStore::Pack::State::Absent;
        BaseMapPackPtr pack;
    };
    static Loaded load(const BaseMapStore &store, const QString &key);
    const std::shared_ptr<BaseMapStore> &store() const { return m_store; }
    // open() in two steps: the list alone (the reserved record not read
    // yet), then the reserved record once loaded.
    bool openList();
    bool takeReserved(const Loaded &loaded);
    // Whether "Pack actif" may read that key: the reserved key or a listed
    // one; otherwise choose() refuses it with "Pack introuvable.".
    bool isChoosable(const QString &key) const;
    bool choose(const QString &key, const Loaded &loaded);
    bool layOver(const QString &key, const Loaded &loaded);

    const QList<BaseMapStore::Entry> &list() const { return m_list; }
    // The name shown for a pack ("… (historique protégé)" for the reserved one).
    static QString shownName(const BaseMapStore::Entry &entry);
    const QString &activeKey() const { return m_activeKey; }
    // The active pack's drawing; null when its record is absent.
    const BaseMapPackPtr &active() const { return m_active; }
    // The packs laid over the active one and drawn (not the active one).
    QList<BaseMapPackPtr> overlaysDrawn() const;
    bool isLaidOver(const QString &key) const;
    const QString &error() const { return m_error; }
    void clearError() { m_error.clear(); }

    // "Pack actif".
    bool choose(const QString &key);
    // Lays a pack over the active one, or takes it off.
    bool layOver(const QString &key, bool on);
    // "Retirer ce pack" shown: the active pack has features and is not the
    // reserved record.
    bool activeRemovable() const;
    // Removes the active pack (refused for the reserved record). The next
    // active pack is read at once, or, with `readNext` false, only named:
    // its record is then given by choose(activeKey(), loaded).
    bool removeActive(bool readNext = true);

    // The status of the pack row.
    QString status() const;

    // The import, run on a worker thread: checks the file, stores the pack
    // under a new key and prepares its drawing.
    struct Imported
    {
        QString error;
        QString key;
        BaseMapPackPtr pack;
    };
    static Imported importFile(BaseMapStore &store, const QString &path, const QString &fileName,
                               const BaseMapImport::Progress &progress = {});
    // Takes an import's result on the interface thread: reloads the list
    // and makes the new pack active, or keeps its error.
    bool takeImport(const Imported &imported);

    // Over the active pack and the overlays drawn.
    GeoBounds combinedBounds() const;
    QList<Locality> localities() const;
    QList<AdminLabel> labels() const;
    int regionCount() const;
    int departmentCount() const;

private:
    bool reloadList();

    std::shared_ptr<BaseMapStore> m_store;
    QList<BaseMapStore::Entry> m_list;
    QString m_activeKey;
    BaseMapPackPtr m_active;
    QList<BaseMapPackPtr> m_overlays; // in the order laid
    QString m_error;
};

} // namespace veldra
