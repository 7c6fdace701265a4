#include "commerce/SaleLookups.h"

#include "commerce/FinanceProtection.h"
#include "core/Keys.h"
#include "core/Search.h"
#include "core/ShellState.h"

namespace veldra {

namespace {

const RecordKey kId(u"id");
const RecordKey kVenteId(u"venteId");
const RecordKey kMontant(u"montant");
const RecordKey kClient(u"client");

} // namespace

std::shared_ptr<SaleLookups> SaleLookups::fromShell(const ShellState &shell)
{
    auto lookups = std::make_shared<SaleLookups>();
    lookups->prepareWithdrawalsInBackground(shell.list(Keys::sante));
    lookups->setSales(shell.list(Keys::ventes));
    lookups->setPayments(shell.list(Keys::encaissements));
    lookups->setAnimals(shell.list(Keys::animaux));
    return lookups;
}

void SaleLookups::setSales(const RecordList &sales)
{
    m_sales = sales;
    m_saleById = RecordGroups(sales, kId);
    m_salesByCustomer.clear();
    for (const Record &sale : sales)
        ++m_salesByCustomer[frenchLower(sale.text(kClient))];
}

void SaleLookups::setPayments(const RecordList &payments)
{
    m_paid.clear();
    m_validPayments.clear();
    m_validPayments.reserve(payments.size());
    for (const Record &payment : payments) {
        if (!FinanceProtection::isValidPayment(payment))
            continue;
        m_validPayments.append(payment);
        m_paid[payment.text(kVenteId)] += qint64(payment.number(kMontant).value_or(0));
    }
}

void SaleLookups::setAnimals(const RecordList &animals)
{
    const bool sameRegister = animals.size() == m_animals.size() && !animals.isEmpty()
        && animals.first().textEquals(kId, m_animals.first().text(kId))
        && animals.last().textEquals(kId, m_animals.last().text(kId));
    m_animals = animals;
    if (!sameRegister)
        m_animalById = RecordGroups(animals, kId);
}

void SaleLookups::prepareWithdrawalsInBackground(const RecordList &interventions)
{
    m_withdrawals = std::async(std::launch::async, [interventions] {
                        return std::make_shared<const WithdrawalIndex>(interventions);
                    }).share();
}

int SaleLookups::salesOf(const QString &customerName) const
{
    return m_salesByCustomer.value(frenchLower(customerName));
}

const Record *SaleLookups::animal(const QString &id) const
{
    if (id.isEmpty())
        return nullptr;
    // Records changed in place keep their id and their position.
    const qsizetype at = m_animalById.firstOf(id);
    if (at < 0 || at >= m_animals.size() || !m_animals.at(at).textEquals(kId, id))
        return nullptr;
    return &m_animals.at(at);
}

const Record *SaleLookups::sale(const QString &id) const
{
    const qsizetype at = id.isEmpty() ? -1 : m_saleById.firstOf(id);
    return at < 0 ? nullptr : &m_sales.at(at);
}

const WithdrawalIndex &SaleLookups::withdrawals() const
{
    if (!m_withdrawals.valid()) {
        std::promise<std::shared_ptr<const WithdrawalIndex>> made;
        made.set_value(std::make_shared<const WithdrawalIndex>());
        m_withdrawals = made.get_future().share();
    }
    return *m_withdrawals.get();
}

} // namespace veldra
