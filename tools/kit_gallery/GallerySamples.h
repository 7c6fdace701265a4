#pragma once

#include "core/Record.h"
#include "ui/RowAction.h"
#include "ui/TableColumn.h"

namespace veldra::gallery {

// Ten animals of a Sahelian farm, as the animals register would list them.
RecordList sampleAnimals();
// count animals generated from the samples, with distinct ids.
RecordList manyAnimals(int count);
QList<TableColumn> animalColumns();
QList<RowAction> animalActions();

} // namespace veldra::gallery
