/*
 * Answers per-row questions of the trade screen from indexes built in one pass over the lists, so
 * that a row costs a hash or group lookup instead of a walk. Sales and payments are indexed on the
 * calling thread; animals and withdrawal periods come from a shared future that animalSide() waits
 * on. The setters replace a list together with what was derived from it, and the pointers handed
 * out point into those lists, so they must not be kept across a setter.
 */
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
    lookups->m_animals = shell.list(Keys::animaux);
    lookups->prepareInBackground(lookups->m_animals, shell.list(Keys::sante));
    lookups->setSales(shell.list(Keys::ventes));
    lookups->setPayments(shell.list(Keys::encaissements));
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

bool SaleLookups::addFirstPayment(const RecordList &payments)
{
    // With 3 payments held, the new list must count 4 and its second record must share its text
    // with the former first one. When none is held, a list of one is accepted without that
    // comparison.
    if (payments.size() != m_payments.size() + 1
        || (!m_payments.isEmpty() && !payments.at(1).sharesTextWith(m_payments.first())))
        return false;
    const Record &added = payments.first();
    m_payments = payments;
    if (FinanceProtection::isValidPayment(added)) {
        // Rebuilt with the new payment in front so that the valid payments keep the stored order.
        RecordList valid;
        valid.reserve(m_validPayments.size() + 1);
        valid.append(added);
        valid.append(m_validPayments);
        m_validPayments = std::move(valid);
        m_paid[added.text(kVenteId)] += qint64(added.number(kMontant).value_or(0));
    }
    return true;
}

void SaleLookups::setPayments(const RecordList &payments)
{
    m_payments = payments;
    m_paid.clear();
    m_validPayments = RecordList();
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
    // Compares size and both end ids instead of walking the register; animal() checks the id again
    // at the position found.
    const bool sameRegister = animals.size() == m_animals.size() && !animals.isEmpty()
        && animals.first().textEquals(kId, m_animals.first().text(kId))
        && animals.last().textEquals(kId, m_animals.last().text(kId));
    if (!sameRegister) {
        // Copied before the future is replaced, since the reference would die with the old side.
        const WithdrawalIndex withdrawals = animalSide().withdrawals;
        auto side = std::make_shared<AnimalSide>(AnimalSide{RecordGroups(animals, kId), withdrawals});
        std::promise<std::shared_ptr<const AnimalSide>> made;
        made.set_value(std::move(side));
        m_animalSide = made.get_future().share();
    }
    m_animals = animals;
}

void SaleLookups::prepareInBackground(const RecordList &animals, const RecordList &interventions)
{
    m_animalSide = std::async(std::launch::async, [animals, interventions] {
                       return std::make_shared<const AnimalSide>(
                           AnimalSide{RecordGroups(animals, kId), WithdrawalIndex(interventions)});
                   }).share();
}

const SaleLookups::AnimalSide &SaleLookups::animalSide() const
{
    // Without a prepared side, an empty one is installed so that lookups find nothing instead of
    // calling get() on an invalid future.
    if (!m_animalSide.valid()) {
        std::promise<std::shared_ptr<const AnimalSide>> made;
        made.set_value(std::make_shared<const AnimalSide>());
        m_animalSide = made.get_future().share();
    }
    // Blocks until the worker is done. The reference lasts as long as m_animalSide holds this
    // result.
    return *m_animalSide.get();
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
    const qsizetype at = animalSide().byId.firstOf(id);
    if (at < 0 || at >= m_animals.size() || !m_animals.at(at).textEquals(kId, id))
        return nullptr;
    return &m_animals.at(at);
}

const Record *SaleLookups::sale(const QString &id) const
{
    const qsizetype at = id.isEmpty() ? -1 : m_saleById.firstOf(id);
    // No range check is needed: m_sales and m_saleById are set from the same list in setSales().
    return at < 0 ? nullptr : &m_sales.at(at);
}

const WithdrawalIndex &SaleLookups::withdrawals() const
{
    return animalSide().withdrawals;
}

} // namespace veldra
