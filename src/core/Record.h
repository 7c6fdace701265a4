#pragma once

#include <QJsonObject>
#include <QList>

namespace veldra {

// A stored record is a flat JSON object; a collection is the ordered list of
// its records (newest first). QJsonObject is implicitly shared, so copying a
// list or a record is cheap and an unchanged record keeps its identity.
using Record = QJsonObject;
using RecordList = QList<QJsonObject>;

} // namespace veldra
