#pragma once

#include <QJsonArray>
#include <QList>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct sqlite3;

namespace veldra {

// The base-map pack store: a local database of its own, apart from the
// record store (and therefore from the backups), holding the table "fonds"
// of pack records under string keys. A file "veldra-elevage-sig-fond-v1.db"
// in the data folder, schema version 1; in memory when no folder is given.
// Every operation reports its failure; a put or a delete is one
// transaction. Safe to use from several threads (an import writes from a
// worker while the interface reads).
class BaseMapStore
{
public:
    static constexpr int kVersion = 1;
    static QString fileName() { return QStringLiteral("veldra-elevage-sig-fond-v1.db"); }
    // The reserved record: read when present, never written, never removed.
    static QString reservedKey() { return QStringLiteral("principal"); }
    // "pack:" + the time in milliseconds in base 36 + ":" + six random
    // lower-case base-36 characters.
    static QString newKey(qint64 msecsSinceEpoch);
    static bool isPackKey(const QString &key);

    // Opens the store of a data folder (creating the table on first use);
    // an empty folder opens one in memory. A store that could not be opened
    // fails every operation.
    static std::shared_ptr<BaseMapStore> open(const QString &folder);
    virtual ~BaseMapStore();

    bool isOpen() const { return m_db != nullptr; }

    struct Entry
    {
        QString key;
        QString name;
        bool operator==(const Entry &) const = default;
    };
    // The packs in ascending key order, the reserved record (when present)
    // last; keys of other forms are left out. None when it cannot be read.
    virtual std::optional<QList<Entry>> list() const;

    struct Pack
    {
        enum class State { Absent, Found, Failed };
        State state = State::Absent;
        QString name;
        QJsonArray features;
    };
    virtual Pack read(const QString &key) const;
    // Writes the record {name, features} under the key; false when the
    // transaction did not complete (the store is then unchanged).
    virtual bool put(const QString &key, const QString &name, const QJsonArray &features);
    // The same with the record's JSON text already made.
    virtual bool putText(const QString &key, const QString &name, const QByteArray &recordJson);
    virtual bool remove(const QString &key);

protected:
    BaseMapStore() = default;

private:
    bool transaction(const std::function<bool()> &work);

    mutable QMutex m_mutex;
    sqlite3 *m_db = nullptr;
};

} // namespace veldra
