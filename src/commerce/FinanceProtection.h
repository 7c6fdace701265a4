#pragma once

#include "core/Record.h"

#include <QSet>
#include <QString>

namespace veldra {

// Tells which finance entries were posted by another module and so may be
// neither edited nor deleted here: those with a non-empty `origine`, and those
// that a payment received points to through its `financeId`.
class FinanceProtection
{
public:
    FinanceProtection() = default;
    // The payments received as stored; records that are not valid payments are ignored.
    explicit FinanceProtection(const RecordList &payments);

    // A payment counts only with a text `id`, `venteId` and `financeId` and a
    // `montant` that is a JSON number, whole, above 0 and exactly representable.
    static bool isValidPayment(const Record &payment);

    bool isProtected(const Record &entry) const;
    qsizetype protectedCount(const RecordList &entries) const;

private:
    QSet<QString> m_paymentFinanceIds;
};

} // namespace veldra
