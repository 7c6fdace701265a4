#pragma once

#include "core/Record.h"

#include <QByteArrayView>
#include <QList>

#include <vector>

namespace veldra {

// What the table's order and the cards read of one breeding event, read
// once: a change of one event then costs one event read again, not the
// whole collection.
struct EventFacts
{
    bool pending = false; // `issue` "En attente"
    bool running = false; // pending and not diagnosed "Vide"
    bool confirmed = false; // pending and diagnosed "Gestante"
    bool birth = false; // "Mise bas normale", "Mise bas difficile" or "Mort-né"
    int born = 0; // `nbNes`, 0 when not a number
    int alive = 0; // `nbVivants`, 0 when not a number
    // Dates as YYYYMMDD, in the order of their texts; 0 for an empty text
    // or one not of the YYYY-MM-DD shape.
    quint32 expected = 0; // `dateMiseBasPrevue`
    quint32 mating = 0; // `dateSaillie`
    int outcomeYear = -1; // the four digits `dateMiseBas` begins with, or -1

    static EventFacts of(const Record &event);
    // YYYYMMDD of a text of the YYYY-MM-DD shape, else 0.
    static quint32 day(QByteArrayView text);
};

// The facts of a collection of events, kept in step with its new lists.
class EventFactsList
{
public:
    // Reads every event.
    void reset(const RecordList &events);
    // Takes a new list: events whose record is unchanged keep their facts
    // (a creation, a change or a removal reads one event); any other change
    // reads them all.
    void update(const RecordList &events);

    const std::vector<EventFacts> &facts() const { return m_facts; }
    // Positions in the list in the table's order: pending events by
    // expected date ascending, then closed events by mating date
    // descending, equal dates in stored order.
    QList<qsizetype> tableOrder() const;

private:
    RecordList m_events;
    std::vector<EventFacts> m_facts;
};

} // namespace veldra
