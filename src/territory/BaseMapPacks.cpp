/*
 * Holds what the map screen shows: the pack list taken from the store, one active pack, and the
 * overlays. Slow work is split in two: load and importFile are static and only return a result,
 * then takeReserved, choose, layOver and takeImport apply that result to the members. openList
 * comes before takeReserved, since it resets the active key and drops the overlays. Bounds,
 * localities and labels are gathered at each call from the active pack and then from the overlays
 * drawn.
 */
#include "territory/BaseMapPacks.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const QString kReadFailure = u"Lecture des fonds hors ligne impossible."_s;
const QString kNotFound = u"Pack introuvable."_s;

} // namespace

// The reserved key is active from the start, but its pack stays null until a record is taken.
BaseMapPacks::BaseMapPacks(std::shared_ptr<BaseMapStore> store)
    : m_store(std::move(store))
    , m_activeKey(BaseMapStore::reservedKey())
{ }

bool BaseMapPacks::open()
{
    // The reserved record is read only if the list could be read.
    return openList() && takeReserved(load(*m_store, BaseMapStore::reservedKey()));
}

bool BaseMapPacks::openList()
{
    m_error.clear();
    m_activeKey = BaseMapStore::reservedKey();
    m_active.reset();
    m_overlays.clear();
    m_list.clear();
    if (!reloadList()) {
        m_error = kReadFailure;
        return false;
    }
    return true;
}

// An absent reserved record is not a failure: the active pack is then null and the result is true.
bool BaseMapPacks::takeReserved(const Loaded &loaded)
{
    if (loaded.state == BaseMapStore::Pack::State::Failed) {
        m_error = kReadFailure;
        return false;
    }
    // Another pack may have been chosen while the record was loading; a late result must not
    // replace it.
    if (m_activeKey == BaseMapStore::reservedKey())
        m_active = loaded.pack;
    return true;
}

BaseMapPacks::Loaded BaseMapPacks::load(const BaseMapStore &store, const QString &key)
{
    const BaseMapStore::Pack pack = store.read(key);
    Loaded loaded;
    loaded.state = pack.state;
    // In the other states the pack stays null, and the state tells the caller why.
    if (pack.state == BaseMapStore::Pack::State::Found)
        loaded.pack = BaseMapPack::prepare(key, pack.name, pack.features);
    return loaded;
}

bool BaseMapPacks::reloadList()
{
    const std::optional<QList<BaseMapStore::Entry>> listed = m_store->list();
    // The old list stays in place on failure; removeActive and takeImport rely on this to correct
    // it by hand.
    if (!listed)
        return false;
    m_list = *listed;
    return true;
}

QString BaseMapPacks::shownName(const BaseMapStore::Entry &entry)
{
    if (entry.key == BaseMapStore::reservedKey())
        return entry.name + u" (historique protégé)"_s;
    return entry.name;
}

QList<BaseMapPackPtr> BaseMapPacks::overlaysDrawn() const
{
    QList<BaseMapPackPtr> drawn;
    for (const BaseMapPackPtr &overlay : m_overlays) {
        // A pack can be both active and laid over. It stays in m_overlays but is left out here, so
        // it is not drawn or counted twice, and it shows again as an overlay once another pack is
        // active.
        if (overlay->key != m_activeKey)
            drawn.append(overlay);
    }
    return drawn;
}

bool BaseMapPacks::isLaidOver(const QString &key) const
{
    return std::any_of(m_overlays.cbegin(), m_overlays.cend(),
                       [&](const BaseMapPackPtr &overlay) { return overlay->key == key; });
}

bool BaseMapPacks::isChoosable(const QString &key) const
{
    // The reserved key is accepted even when the list lacks it; choose() then reports an absent
    // record as not found.
    return key == BaseMapStore::reservedKey()
        || std::any_of(m_list.cbegin(), m_list.cend(),
                       [&](const BaseMapStore::Entry &entry) { return entry.key == key; });
}

bool BaseMapPacks::choose(const QString &key)
{
    // Tested before the read, so an unknown key costs no access to the store.
    if (!isChoosable(key)) {
        m_error = kNotFound;
        return false;
    }
    return choose(key, load(*m_store, key));
}

bool BaseMapPacks::choose(const QString &key, const Loaded &loaded)
{
    m_error.clear();
    // The key is tested again because the list may have changed between the load and this call.
    if (!isChoosable(key) || loaded.state == BaseMapStore::Pack::State::Absent) {
        m_error = kNotFound;
        return false;
    }
    if (loaded.state == BaseMapStore::Pack::State::Failed || !loaded.pack) {
        m_error = u"Sélection impossible."_s;
        return false;
    }
    m_activeKey = key;
    m_active = loaded.pack;
    return true;
}

bool BaseMapPacks::layOver(const QString &key, bool on)
{
    // The store is read only when there is a pack to add. Laying a pack already laid, or taking
    // off one that is not, succeeds and changes nothing.
    if (on && !isLaidOver(key))
        return layOver(key, load(*m_store, key));
    m_error.clear();
    if (!on)
        m_overlays.removeIf([&](const BaseMapPackPtr &overlay) { return overlay->key == key; });
    return true;
}

bool BaseMapPacks::layOver(const QString &key, const Loaded &loaded)
{
    m_error.clear();
    // A second result for the same key is dropped, so a key appears at most once in the overlays.
    if (isLaidOver(key))
        return true;
    if (loaded.state == BaseMapStore::Pack::State::Absent) {
        m_error = kNotFound;
        return false;
    }
    if (loaded.state == BaseMapStore::Pack::State::Failed || !loaded.pack) {
        m_error = u"Calque indisponible."_s;
        return false;
    }
    m_overlays.append(loaded.pack);
    return true;
}

bool BaseMapPacks::activeRemovable() const
{
    return m_active && m_active->featureCount > 0 && m_activeKey != BaseMapStore::reservedKey();
}

bool BaseMapPacks::removeActive(bool readNext)
{
    m_error.clear();
    if (m_activeKey == BaseMapStore::reservedKey()) {
        m_error = u"Le fond historique est protégé. Importez un nouveau pack pour changer de fond."_s;
        return false;
    }
    // The store comes first: if it refuses, the list, the overlays and the active pack are still
    // untouched.
    if (!m_store->remove(m_activeKey)) {
        m_error = u"Retrait du pack impossible."_s;
        return false;
    }
    const QString removed = m_activeKey;
    m_overlays.removeIf([&](const BaseMapPackPtr &overlay) { return overlay->key == removed; });
    // If the list cannot be read again, the entry is taken out by hand so that the removed pack is
    // no longer offered.
    if (!reloadList())
        m_list.removeIf([&](const BaseMapStore::Entry &entry) { return entry.key == removed; });
    m_active.reset();
    m_activeKey.clear();
    // The store puts the reserved entry last, so looking at the end is enough. With two packs and
    // the reserved entry, the reserved one comes next; with two packs alone, the first; with an
    // empty list, the key is empty.
    const bool hasReserved = !m_list.isEmpty() && m_list.constLast().key == BaseMapStore::reservedKey();
    const QString next = hasReserved ? BaseMapStore::reservedKey()
                                     : (m_list.isEmpty() ? QString() : m_list.constFirst().key);
    m_activeKey = next;
    // When this read is put off or gives nothing, the active pack stays null while its key is set.
    // The result is still true, since the removal itself succeeded.
    if (!next.isEmpty() && readNext)
        m_active = load(*m_store, next).pack;
    return true;
}

QString BaseMapPacks::status() const
{
    if (!m_active || m_active->featureCount == 0)
        return u"Aucun fond cartographique installé"_s;
    return QString::number(m_active->featureCount) + u" objets cartographiques chargés · "_s + m_active->name;
}

BaseMapPacks::Imported BaseMapPacks::importFile(BaseMapStore &store, const QString &path,
                                                const QString &fileName,
                                                const BaseMapImport::Progress &progress)
{
    Imported imported;
    const BaseMapImport::Checked checked = BaseMapImport::checkPackFile(path, progress);
    if (!checked.ok()) {
        imported.error = checked.error;
        return imported;
    }
    const QString key = BaseMapStore::newKey(QDateTime::currentMSecsSinceEpoch());
    // Only the features that passed the checks are stored, with the file name as the pack's name.
    if (!store.put(key, fileName, checked.features)) {
        imported.error = u"Import impossible."_s;
        return imported;
    }
    if (progress)
        progress(90);
    imported.key = key;
    // Prepared from the features in memory, without reading the new record back. The file name
    // also decides the administrative level.
    imported.pack = BaseMapPack::prepare(key, fileName, checked.features);
    if (progress)
        progress(100);
    return imported;
}

bool BaseMapPacks::takeImport(const Imported &imported)
{
    m_error.clear();
    // A result with neither an error nor a pack is refused too, with the general message.
    if (!imported.error.isEmpty() || !imported.pack) {
        m_error = imported.error.isEmpty() ? u"Import impossible."_s : imported.error;
        return false;
    }
    if (!reloadList() && std::none_of(m_list.cbegin(), m_list.cend(), [&](const BaseMapStore::Entry &entry) {
            return entry.key == imported.key;
        })) {
        // The pack is stored; the list shows it even if it could not be read again.
        m_list.append({imported.key, imported.pack->name});
    }
    m_activeKey = imported.key;
    m_active = imported.pack;
    return true;
}

GeoBounds BaseMapPacks::combinedBounds() const
{
    GeoBounds bounds;
    if (m_active)
        bounds.add(m_active->bounds);
    for (const BaseMapPackPtr &overlay : overlaysDrawn())
        bounds.add(overlay->bounds);
    return bounds;
}

QList<Locality> BaseMapPacks::localities() const
{
    QList<Locality> all;
    if (m_active)
        all += m_active->localities;
    // Nothing is merged: a locality present in two packs appears twice.
    for (const BaseMapPackPtr &overlay : overlaysDrawn())
        all += overlay->localities;
    return all;
}

QList<AdminLabel> BaseMapPacks::labels() const
{
    QList<AdminLabel> all;
    if (m_active)
        all += m_active->labels;
    for (const BaseMapPackPtr &overlay : overlaysDrawn())
        all += overlay->labels;
    return all;
}

// Counts labels, not features: a level 1 pack with three polygons, one of them unnamed, adds 2.
int BaseMapPacks::regionCount() const
{
    int count = 0;
    for (const AdminLabel &label : labels())
        count += label.level == 1 ? 1 : 0;
    return count;
}

int BaseMapPacks::departmentCount() const
{
    int count = 0;
    for (const AdminLabel &label : labels())
        count += label.level == 2 ? 1 : 0;
    return count;
}

} // namespace veldra
