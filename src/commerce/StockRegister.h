#pragma once

#include "core/Decimal.h"
#include "core/Outcome.h"
#include "core/Record.h"
#include "core/RegisterIndex.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace veldra {

class ShellState;

// The three ways a movement changes an article's quantity.
enum class StockOperation {
    Entry, // "Entrée": quantity + q
    Exit, // "Sortie": quantity − q
    Adjustment, // "Ajustement": q is the new balance
};
QString stockOperationText(StockOperation operation);
// The operation of a movement type text; none for any other text.
std::optional<StockOperation> stockOperationOf(QStringView text);

// Opening the edit form gives the form, or the refusal to report.
struct StockFormOpening
{
    std::optional<Record> form;
    Outcome refusal;
};

// Rules of the stock articles (collection "stocks") and of their movements
// (collection "mouvements") on the shell's lists. Quantities are exact
// decimals: a balance is the previous one plus or minus the movement, with no
// binary rounding, so 0.3 less 0.1 less 0.2 is exactly 0. An article's
// quantity changes only through a movement written in the same write as the
// article; a movement is never changed or removed. Every operation refuses
// while one of the two lists could not be read, and a refused write leaves
// both lists, in the store and in the shell, as they were.
class StockRegister
{
public:
    static QString codePrefix() { return QStringLiteral("STK"); }
    // The fields of the stock form, in form order.
    static const QStringList &formKeys();

    // Where the form is opened from: the stocks screen, or the feeding screen
    // (category "Aliment", unit "bottes", place "Hangar à fourrage").
    enum class Preset { Stock, Feed };
    static Record newForm(Preset preset = Preset::Stock);
    // The article without `id`, `code` and `createdAt`, or "Article introuvable".
    static StockFormOpening editForm(const ShellState &shell, const QString &articleId);

    // The stock form saved as a new article (put first, next STK code); a
    // quantity above 0 is entered by a movement "Stock initial" of the same
    // instant, written together with the article.
    static Outcome createStockArticle(ShellState &shell, const Record &form);
    // The stock form laid over the article; its quantity and unit stay.
    static Outcome editStockArticle(ShellState &shell, const QString &articleId, const Record &form);
    // One movement of the movement dialog: the quantity as the field gives
    // it (a number, or a text read as a stored number) and the reason.
    static Outcome recordStockMovement(ShellState &shell, const QString &articleId, StockOperation operation,
                                       const QJsonValue &quantity, const QString &motif);
    // The deletion confirmed by the user: refused once the article has a movement.
    static Outcome deleteStockArticle(ShellState &shell, const QString &articleId);

    // The alert rule: `seuilAlerte` above 0 and `quantite` at most `seuilAlerte`
    // (both read as numbers; an unreadable value never raises an alert).
    static bool isAtThreshold(const Record &article);

    // An article record as every module writes it, in stored member order.
    static Record articleRecord(const QString &id, const QString &code, const QString &produit,
                                const QString &categorie, const Decimal &quantity, const QString &unite,
                                const QString &emplacement, const Decimal &threshold,
                                const QString &observations, const QString &createdAt);
    // A movement record as every module writes it, in stored member order.
    static Record movementRecord(const Record &article, StockOperation operation, const Decimal &quantity,
                                 const Decimal &before, const Decimal &after, const QString &motif,
                                 const QString &createdAt);

    // The list as the screen searches it: the non-empty code, product,
    // category, unit, place and observations; stored order.
    static RegisterIndex index();
};

} // namespace veldra
