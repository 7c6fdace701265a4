/*
 * Collects the finance ids that valid payments point to, then answers for an entry whether it is
 * locked, either by its own `origine` or by one of those ids. The ids are gathered once at
 * construction, so a changed payments list needs a new object.
 */
#include "commerce/FinanceProtection.h"

#include <cmath>

namespace veldra {

namespace {

// 2^53 − 1: beyond it a double no longer holds every whole number.
constexpr double kMaxExactInteger = 9007199254740991.0;

bool isText(const Record &record, QLatin1String key)
{
    return record.value(key).isString();
}

} // namespace

FinanceProtection::FinanceProtection(const RecordList &payments)
{
    for (const Record &payment : payments) {
        if (!isValidPayment(payment))
            continue;
        const QString financeId = payment.text(QLatin1String("financeId"));
        // A valid payment may still carry an empty `financeId`; keeping it would lock an entry
        // whose `id` is an empty text.
        if (!financeId.isEmpty())
            m_paymentFinanceIds.insert(financeId);
    }
}

bool FinanceProtection::isValidPayment(const Record &payment)
{
    if (!isText(payment, QLatin1String("id")) || !isText(payment, QLatin1String("venteId"))
        || !isText(payment, QLatin1String("financeId")))
        return false;
    const QJsonValue montant = payment.value(QLatin1String("montant"));
    if (!montant.isDouble())
        return false;
    const double amount = montant.toDouble();
    // 2500 passes; 0, -5 and 2500.5 do not, the last because trunc gives 2500.
    return amount > 0 && amount <= kMaxExactInteger && std::trunc(amount) == amount;
}

bool FinanceProtection::isProtected(const Record &entry) const
{
    // Asked for every entry of the register: the keys are made once.
    static const RecordKey origine(u"origine");
    static const RecordKey id(u"id");
    if (entry.hasText(origine))
        return true;
    if (m_paymentFinanceIds.isEmpty())
        return false;
    return entry.isText(id) && m_paymentFinanceIds.contains(entry.text(id));
}

qsizetype FinanceProtection::protectedCount(const RecordList &entries) const
{
    qsizetype count = 0;
    for (const Record &entry : entries) {
        if (isProtected(entry))
            ++count;
    }
    return count;
}

} // namespace veldra
