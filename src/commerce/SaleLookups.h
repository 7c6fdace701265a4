#pragma once

#include "core/Record.h"
#include "core/RecordGroups.h"
#include "core/WithdrawalIndex.h"

#include <QHash>
#include <QString>

#include <future>
#include <memory>

namespace veldra {

class ShellState;

// What the trade screen looks up for its rows, made once when it opens and
// again for the list an operation changed: the amount paid per sale (one walk
// of the payments), the number of sales per customer name in French lower
// case (one walk of the sales), and the animals by id (for the animals of a
// sale) with the withdrawal periods of the health register, both made on a
// worker thread while the page is built and waited for at their first need.
class SaleLookups
{
public:
    SaleLookups() = default;
    // The shell's sales, payments, animals and health interventions.
    static std::shared_ptr<SaleLookups> fromShell(const ShellState &shell);

    void setSales(const RecordList &sales);
    void setPayments(const RecordList &payments);
    // The payments after one more was put first: only that one is read.
    // Answers false, changing nothing, when the list is not the one last set
    // with one record more at its head.
    bool addFirstPayment(const RecordList &payments);
    // The animals after a sale: the same register with some records
    // changed in place keeps its groups; another one is grouped again.
    void setAnimals(const RecordList &animals);
    // Starts grouping the animals and making the withdrawal periods on a
    // worker thread, from copies of the lists.
    void prepareInBackground(const RecordList &animals, const RecordList &interventions);

    // Sum of the valid payments of the sale with that id.
    qint64 paid(const QString &saleId) const { return m_paid.value(saleId); }
    // Number of sales whose customer is that name, ignoring case.
    int salesOf(const QString &customerName) const;
    // The animal with that id, or none.
    const Record *animal(const QString &id) const;
    const RecordList &animals() const { return m_animals; }
    // The valid payments, in stored order.
    const RecordList &payments() const { return m_validPayments; }
    // The sale with that id, or none.
    const Record *sale(const QString &id) const;
    const WithdrawalIndex &withdrawals() const;

private:
    RecordList m_sales;
    RecordGroups m_saleById;
    QHash<QString, qint64> m_paid;
    QHash<QString, int> m_salesByCustomer;
    RecordList m_validPayments;
    RecordList m_payments; // as last set
    struct AnimalSide
    {
        RecordGroups byId;
        WithdrawalIndex withdrawals;
    };
    const AnimalSide &animalSide() const;

    RecordList m_animals;
    mutable std::shared_future<std::shared_ptr<const AnimalSide>> m_animalSide;
};

} // namespace veldra
