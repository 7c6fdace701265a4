#pragma once

#include "ui/HistorySection.h"

#include <QHash>

#include <memory>

namespace veldra {

// The panel "Achats (n)" of the trade screen: the purchases in stored order
// with their amount and mode, and the records each one made (its expense,
// its article or the number of animals).
class PurchasePanel : public HistorySection
{
    Q_OBJECT
public:
    explicit PurchasePanel(QWidget *parent = nullptr);

    // The purchases, and the articles whose codes the links show.
    void setPurchases(const RecordList &purchases);
    void setArticles(const RecordList &articles);

private:
    std::shared_ptr<QHash<QString, QString>> m_articleCodes;
};

} // namespace veldra
