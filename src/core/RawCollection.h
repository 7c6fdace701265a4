#pragma once

#include "core/Record.h"
#include "core/RecordStore.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace veldra {

// A stored JSON array read element by element, for collections whose records
// have no "id" (equipment keyed by "code", production postings keyed by
// "productionId") and for lists shown with no filtering. Every element is kept
// in order, whatever its kind (object, null, number, text, array), and an
// element nobody replaced is written back byte for byte. A value that cannot
// be read as an array, or that the store failed to read, is an error, never
// an empty list: such a collection refuses to be written.
//
//   RawCollection equipements = RawCollection::read(store, Keys::equipements);
//   if (equipements.failed()) return equipements.error();
//   equipements.replace(u"code", code, edited) || equipements.prepend(edited);
//   if (!equipements.write(store)) return saveError;
class RawCollection
{
public:
    enum class State {
        Empty, // absent or empty value
        Read, // a JSON array
        Unreadable, // not JSON, or not an array
        Failed, // the store could not read it
    };

    static RawCollection read(const RecordStore &store, const QString &key);

    const QString &key() const { return m_key; }
    State state() const { return m_state; }
    // Unreadable or not read: nothing may be written from it.
    bool failed() const { return m_state == State::Unreadable || m_state == State::Failed; }
    // "Lecture des données impossible : …" when failed(), else empty.
    QString error() const;

    // Every element, objects or not.
    qsizetype size() const { return m_elements.size(); }
    // The elements that are JSON objects, in order (for display).
    RecordList objects() const;
    // Position among all elements of the first object whose member is the
    // given text, or -1.
    qsizetype indexOf(const RecordKey &member, QStringView value) const;
    // The object there, or none when that element is not an object.
    std::optional<Record> objectAt(qsizetype index) const;

    // Replaces the first object whose member is the given text; false when
    // there is none (or the collection failed).
    bool replace(const RecordKey &member, QStringView value, const Record &record);
    // Adds an object first or last; false when the collection failed.
    bool prepend(const Record &record);
    bool append(const Record &record);
    // Removes the first object whose member is the given text; false when
    // there is none (or the collection failed).
    bool remove(const RecordKey &member, QStringView value);

    // The array text: untouched elements as read, changed ones compact;
    // exactly the stored text when nothing changed.
    QString json() const;
    // The change that writes it, for a batch (RecordStore::apply); none when
    // the collection failed.
    std::optional<StoreChange> change() const;
    // Writes it; false when the collection failed or the store refused.
    bool write(RecordStore &store) const;

private:
    struct Element
    {
        QByteArray text; // the element's JSON text, as stored or compact
        std::optional<Record> object;
    };

    bool insertAt(qsizetype index, const Record &record);

    QString m_key;
    State m_state = State::Empty;
    QString m_error;
    QString m_stored;
    bool m_changed = false;
    QList<Element> m_elements;
};

} // namespace veldra
