/*
 * Reads a stored JSON array into elements that each keep their own text, with a parsed record
 * beside those that are objects. Edits find an element through its record and replace both halves,
 * and the array text is put together again from the pieces only once something changed. The state
 * set while reading decides everything after: a failed collection refuses edits and gives nothing
 * to write.
 */
#include "core/RawCollection.h"

#include "core/Collections.h"
#include "core/JsonScanner.h"

namespace veldra {

RawCollection RawCollection::read(const RecordStore &store, const QString &key)
{
    RawCollection collection;
    collection.m_key = key;
    StoreRead stored = store.read(key);
    if (stored.failed()) {
        collection.m_state = State::Failed;
        collection.m_error = readFailureMessage(stored.error);
        return collection;
    }
    if (stored.state == StoreRead::State::Absent || stored.text.isEmpty())
        return collection;
    collection.m_stored = std::move(stored.text);
    QList<QByteArray> elements;
    // The views point into a temporary UTF-8 copy that is gone after this statement, so each
    // element is copied out.
    if (!walkJsonArray(collection.m_stored.toUtf8(),
                       [&elements](QByteArrayView element) { elements.append(element.toByteArray()); })) {
        collection.m_state = State::Unreadable;
        collection.m_error = readFailureMessage(QStringLiteral("la valeur enregistrée n’est pas une liste."));
        return collection;
    }
    collection.m_state = State::Read;
    for (const QByteArray &text : std::as_const(elements))
        collection.m_elements.append({text, text.startsWith('{') ? Record::fromJson(text) : std::nullopt});
    return collection;
}

QString RawCollection::error() const
{
    return failed() ? m_error : QString();
}

RecordList RawCollection::objects() const
{
    RecordList records;
    for (const Element &element : m_elements) {
        if (element.object)
            records.append(*element.object);
    }
    return records;
}

// The index counts elements of every kind: in [null,{"code":"A"}], code "A" is at 1.
qsizetype RawCollection::indexOf(const RecordKey &member, QStringView value) const
{
    for (qsizetype i = 0; i < m_elements.size(); ++i) {
        const std::optional<Record> &object = m_elements.at(i).object;
        if (object && object->textEquals(member, value))
            return i;
    }
    return -1;
}

std::optional<Record> RawCollection::objectAt(qsizetype index) const
{
    return index >= 0 && index < m_elements.size() ? m_elements.at(index).object : std::nullopt;
}

bool RawCollection::replace(const RecordKey &member, QStringView value, const Record &record)
{
    const qsizetype index = failed() ? -1 : indexOf(member, value);
    if (index < 0)
        return false;
    // Text and record are replaced together, since json() writes the one while look-ups read the
    // other.
    m_elements[index] = {record.toJson(), record};
    m_changed = true;
    return true;
}

bool RawCollection::remove(const RecordKey &member, QStringView value)
{
    const qsizetype index = failed() ? -1 : indexOf(member, value);
    if (index < 0)
        return false;
    m_elements.removeAt(index);
    m_changed = true;
    return true;
}

bool RawCollection::prepend(const Record &record)
{
    return insertAt(0, record);
}

bool RawCollection::append(const Record &record)
{
    return insertAt(m_elements.size(), record);
}

bool RawCollection::insertAt(qsizetype index, const Record &record)
{
    if (failed())
        return false;
    m_elements.insert(index, {record.toJson(), record});
    m_changed = true;
    return true;
}

QString RawCollection::json() const
{
    // An absent value gives "[]". So does a failed one, which is why change() and write() test
    // failed() before calling this.
    if (!m_changed)
        return m_state == State::Read ? m_stored : QStringLiteral("[]");
    QByteArray out;
    out.append('[');
    for (qsizetype i = 0; i < m_elements.size(); ++i) {
        if (i > 0)
            out.append(',');
        // Blanks between elements are not kept once the collection has changed: the separators are
        // rebuilt as bare commas.
        out.append(m_elements.at(i).text);
    }
    out.append(']');
    return QString::fromUtf8(out);
}

std::optional<StoreChange> RawCollection::change() const
{
    if (failed())
        return std::nullopt;
    return StoreChange::setText(m_key, json());
}

bool RawCollection::write(RecordStore &store) const
{
    return !failed() && store.set(m_key, json());
}

} // namespace veldra
