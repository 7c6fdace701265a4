/*
 * Reduces each breeding event to flags, counts and integer dates, so that sorting works without
 * reading the records again. EventFactsList holds one EventFacts per event, at the event's
 * position; update() re-reads only the changed events where it can and otherwise falls back on
 * reset(). tableOrder() sorts the facts last taken in, so the list must be updated first.
 */
#include "followup/ReproductionFacts.h"

#include "core/Numbers.h"
#include "followup/ReproductionRegister.h"

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const RecordKey kDiagnostic(u"diagnostic");
const RecordKey kExpected(u"dateMiseBasPrevue");
const RecordKey kMating(u"dateSaillie");
const RecordKey kOutcome(u"dateMiseBas");
const RecordKey kNbNes(u"nbNes");
const RecordKey kNbVivants(u"nbVivants");

// The range test precedes the cast because converting NaN or a value too large for int is
// undefined. Those give 0; 2.7 is cut to 2.
int count(const Record &event, const RecordKey &key)
{
    const double value = numberOr0(event, key);
    return std::isfinite(value) && std::abs(value) < 1e9 ? int(value) : 0;
}

quint32 dayOf(const Record &event, const RecordKey &key)
{
    return EventFacts::day(ReproductionRegister::dateBytes(event, key));
}

} // namespace

// "2024-03-15" becomes 20240315, so a later day compares greater. Any other shape gives 0; the
// calendar is not checked.
quint32 EventFacts::day(QByteArrayView text)
{
    if (text.size() != 10 || text.at(4) != '-' || text.at(7) != '-')
        return 0;
    quint32 value = 0;
    for (const qsizetype at : {0, 1, 2, 3, 5, 6, 8, 9}) {
        const char c = text.at(at);
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + quint32(c - '0');
    }
    return value;
}

EventFacts EventFacts::of(const Record &event)
{
    EventFacts facts;
    facts.pending = ReproductionRegister::isPending(event);
    facts.mating = dayOf(event, kMating);
    // Birth, counts and outcome year keep their defaults for a pending event. "Gestante" sets both
    // running and confirmed.
    if (facts.pending) {
        facts.running = !event.textEquals(kDiagnostic, u"Vide");
        facts.confirmed = event.textEquals(kDiagnostic, u"Gestante");
        facts.expected = dayOf(event, kExpected);
        return facts;
    }
    facts.birth = ReproductionRegister::isBirth(event);
    if (facts.birth) {
        facts.born = count(event, kNbNes);
        facts.alive = count(event, kNbVivants);
        const QByteArray outcome = ReproductionRegister::dateBytes(event, kOutcome);
        bool digits = outcome.size() >= 4;
        for (qsizetype i = 0; digits && i < 4; ++i)
            digits = outcome.at(i) >= '0' && outcome.at(i) <= '9';
        facts.outcomeYear = digits ? outcome.left(4).toInt() : -1;
    }
    return facts;
}

void EventFactsList::reset(const RecordList &events)
{
    m_events = events;
    m_facts.clear();
    m_facts.reserve(size_t(events.size()));
    for (const Record &event : events)
        m_facts.push_back(EventFacts::of(event));
}

void EventFactsList::update(const RecordList &events)
{
    const RecordList &held = m_events;
    const qsizetype added = events.size() - held.size();
    // Records compare by identity: only the lists are read, not the records.
    const auto sameFrom = [&](qsizetype from, qsizetype heldFrom) {
        for (qsizetype i = from, j = heldFrom; i < events.size(); ++i, ++j) {
            if (!events.at(i).sharesTextWith(held.at(j)))
                return false;
        }
        return true;
    };
    // `held` refers to m_events, which is therefore replaced only after the comparison.
    if (added == 0) {
        for (qsizetype i = 0; i < events.size(); ++i) {
            if (!events.at(i).sharesTextWith(held.at(i)))
                m_facts[size_t(i)] = EventFacts::of(events.at(i));
        }
        m_events = events;
        return;
    }
    // `first` is the first differing position. From [A, B, C] to [A, N, B, C] it is 1, sameFrom(2,
    // 1) matches B and C, and one fact is inserted at 1. From [A, B, C] to [A, C], sameFrom(1, 2)
    // matches C and fact 1 is erased.
    if (added == 1 || added == -1) {
        qsizetype first = 0;
        const qsizetype common = std::min(events.size(), held.size());
        while (first < common && events.at(first).sharesTextWith(held.at(first)))
            ++first;
        if (added == 1 && sameFrom(first + 1, first)) {
            m_facts.insert(m_facts.begin() + first, EventFacts::of(events.at(first)));
            m_events = events;
            return;
        }
        if (added == -1 && sameFrom(first, first + 1)) {
            m_facts.erase(m_facts.begin() + first);
            m_events = events;
            return;
        }
    }
    reset(events);
}

QList<qsizetype> EventFactsList::tableOrder() const
{
    QList<qsizetype> order(qsizetype(m_facts.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(), [this](qsizetype a, qsizetype b) {
        const EventFacts &x = m_facts[size_t(a)];
        const EventFacts &y = m_facts[size_t(b)];
        // Pending events lead, earliest expected date first; the others follow, latest mating
        // first. An unreadable date is 0, so it heads the pending ones and ends the others. Ties
        // keep list order.
        if (x.pending != y.pending)
            return x.pending;
        return x.pending ? x.expected < y.expected : y.mating < x.mating;
    });
    return order;
}

} // namespace veldra
