#pragma once

#include "core/Record.h"

#include <QHash>
#include <QString>

namespace veldra {

// The withdrawal periods of the health register, for checks over many
// animals (register rows, sales, alerts): built once from the interventions,
// it keeps the latest end per animal and per herd, so each question costs two
// look-ups. Answers equal withdrawalEndDate over the same interventions.
class WithdrawalIndex
{
public:
    WithdrawalIndex() = default;
    explicit WithdrawalIndex(const RecordList &interventions);

    // Same result as withdrawalEndDate(animal, interventions, reference).
    QString endFor(const Record &animal, const QString &reference) const;

private:
    // Julian days of the latest ends.
    QHash<QString, qint64> m_latestByAnimal;
    QHash<QString, qint64> m_latestByHerd;
};

} // namespace veldra
