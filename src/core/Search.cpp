#include "core/Search.h"

#include "core/Numbers.h"

namespace veldra {

QString frenchLower(const QString &text)
{
    return text.toLower();
}

QString searchHaystack(const QStringList &fields)
{
    return frenchLower(fields.join(u' '));
}

QString searchHaystack(const Record &record, const QStringList &keys)
{
    QStringList fields;
    fields.reserve(keys.size());
    for (const QString &key : keys)
        fields.append(valueText(record.value(key)));
    return searchHaystack(fields);
}

} // namespace veldra
