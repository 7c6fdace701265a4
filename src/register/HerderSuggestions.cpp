/*
 * Builds the list of names offered for the person in charge of a herd, from the employee records.
 */
#include "register/HerderSuggestions.h"

#include "core/Collections.h"
#include "core/Keys.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace veldra {

QStringList herderSuggestions(const RecordStore &store)
{
    const LooseCollection employees = readLooseCollection(store, Keys::personnel);
    QStringList names;
    QSet<QString> seen;
    for (const Record &employee : employees.records) {
        const QJsonValue name = employee.value("nom"_L1);
        // Trimming serves only to detect blanks. Names are compared and returned as stored, so two
        // that differ by a trailing space both appear.
        if (!name.isString() || name.toString().trimmed().isEmpty() || seen.contains(name.toString()))
            continue;
        seen.insert(name.toString());
        names.append(name.toString());
    }
    return names;
}

} // namespace veldra
