#pragma once

#include "core/Outcome.h"
#include "core/Record.h"

#include <QString>

#include <functional>

class QWidget;

namespace veldra {

class FormDialog;
struct ScreenContext;

// The stock article form ("Nouveau stock" / "Modifier le stock") of every
// screen that creates or edits stock articles (the stocks, the feeding):
// a new article when articleId is empty (createStockArticle), else an edit
// of that article (editStockArticle, its quantity shown but not editable).
class StockArticleForm
{
public:
    static FormDialog *open(QWidget *over, const ScreenContext &context, const Record &values,
                            const QString &articleId, const std::function<void(const Outcome &)> &report);
    // The edit form of a stored article, or none when it cannot be edited
    // (reported); `previous` (the screen's open form) is closed first.
    static FormDialog *openEdit(QWidget *over, const ScreenContext &context, const QString &articleId,
                                const std::function<void(const Outcome &)> &report, FormDialog *previous);
};

} // namespace veldra
