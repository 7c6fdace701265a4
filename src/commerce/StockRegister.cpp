/*
 * Applies the rules for stock articles and their movements, and writes the result through the
 * shell. The operations that write follow one path: refuse if a list is unread, check the input,
 * change a copy of the lists, then hand the copy to commit. Since the shell's own lists are not
 * touched before that, an early return needs no undoing. Movements and articles are linked by
 * `stockId`, which also decides whether an article may be deleted.
 */
#include "commerce/StockRegister.h"

#include "commerce/StockReference.h"
#include "core/Codes.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/Numbers.h"
#include "core/ShellState.h"

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const RecordKey kProduit(u"produit");
const RecordKey kQuantite(u"quantite");
const RecordKey kSeuil(u"seuilAlerte");
const RecordKey kUnite(u"unite");
const RecordKey kStockId(u"stockId");

QString notFound()
{
    return u"Article introuvable"_s;
}

QString checkFailed()
{
    return u"Vérifiez le produit et les quantités."_s;
}

// Why nothing may be changed: one of the two lists could not be read.
QString unreadLists(const ShellState &shell)
{
    return shell.listError(QStringList{Keys::stocks, Keys::mouvements});
}

// A quantity of the form: a number at least 0 (an empty field reads 0).
std::optional<Decimal> formQuantity(const Record &form, const RecordKey &key)
{
    const std::optional<Decimal> value = Decimal::fromRecord(form, key);
    // Zero passes here; createStockArticle gives it a meaning of its own, an article without an
    // opening movement.
    if (!value || value->isNegative())
        return std::nullopt;
    return value;
}

// Writes the new articles, and the new movements when there are, in one
// write; the outcome says why when the store refused.
Outcome commit(ShellState &shell, const Outcome &done, const std::optional<RecordList> &movements)
{
    // No movement list means that the quantity did not change, so the articles are written alone.
    if (!movements)
        return shell.commit(Keys::stocks, done);
    // Both lists go into a single applyLists call; two separate writes could leave a new balance
    // without its movement if the second one failed.
    if (shell.applyLists({StoreChange::writeRecords(Keys::stocks, done.records),
                          StoreChange::writeRecords(Keys::mouvements, *movements)}))
        return done;
    // Asked again after the failure, so that an unread list is named as the cause in preference to
    // the general save error.
    const QString unread = unreadLists(shell);
    return Outcome::writeFailure(unread.isEmpty() ? Outcome::saveErrorMessage() : unread);
}

} // namespace

QString stockOperationText(StockOperation operation)
{
    // The enum value is the position in movementTypes(), so the two orders must stay the same.
    return StockReference::movementTypes().at(int(operation));
}

std::optional<StockOperation> stockOperationOf(QStringView text)
{
    // The match is exact, accents and case included: "Sortie" gives 1, hence Exit, while "sortie"
    // gives none.
    const qsizetype at = StockReference::movementTypes().indexOf(text);
    if (at < 0)
        return std::nullopt;
    return StockOperation(at);
}

const QStringList &StockRegister::formKeys()
{
    // editStockArticle copies the fields listed here, so a key added to this list becomes editable
    // there as well.
    static const QStringList keys = {u"produit"_s,     u"categorie"_s,   u"quantite"_s,    u"unite"_s,
                                     u"emplacement"_s, u"seuilAlerte"_s, u"observations"_s};
    return keys;
}

Record StockRegister::newForm(Preset preset)
{
    const bool feed = preset == Preset::Feed;
    return Record{{u"produit"_s, QString()},
                  {u"categorie"_s, StockReference::categories().at(feed ? 1 : 0)},
                  {u"quantite"_s, 0},
                  {u"unite"_s, feed ? u"bottes"_s : StockReference::units().at(0)},
                  {u"emplacement"_s, feed ? StockReference::feedPlace() : StockReference::defaultPlace()},
                  {u"seuilAlerte"_s, 0},
                  {u"observations"_s, QString()}};
}

StockFormOpening StockRegister::editForm(const ShellState &shell, const QString &articleId)
{
    const qsizetype at = indexOfId(shell.list(Keys::stocks), articleId);
    if (at < 0)
        return {std::nullopt, Outcome::refusal(notFound())};
    return {editableFields(shell.list(Keys::stocks).at(at)), {}};
}

Outcome StockRegister::createStockArticle(ShellState &shell, const Record &form)
{
    // Checked before anything else, because the code and the lists written below are built from
    // what the shell holds.
    if (const QString unread = unreadLists(shell); !unread.isEmpty())
        return Outcome::refusal(unread);
    const QString produit = valueText(form, kProduit).trimmed();
    const std::optional<Decimal> quantity = formQuantity(form, kQuantite);
    const std::optional<Decimal> threshold = formQuantity(form, kSeuil);
    if (produit.isEmpty() || !quantity || !threshold)
        return Outcome::refusal(checkFailed());

    // A copy, so the shell's list stays as it is until the write.
    RecordList articles = shell.list(Keys::stocks);
    const QString id = newId();
    // Read once, so the article and its opening movement carry the same instant.
    const QString now = shell.clock().nowIso();
    // The next code is worked out from the list before the new article joins it.
    const Record stored
        = articleRecord(id, nextCode(articles, codePrefix(), CodeReading::AllDigits), produit,
                        valueText(form, u"categorie"), *quantity, valueText(form, kUnite),
                        valueText(form, u"emplacement"), *threshold, valueText(form, u"observations"), now);
    articles.prepend(stored);
    const Outcome done = Outcome::success(u"Article créé"_s, articles, id);
    // With nothing in stock there is no movement to record, and the article starts without a
    // history, so it can still be deleted.
    if (quantity->isZero())
        return commit(shell, done, std::nullopt);
    RecordList movements = shell.list(Keys::mouvements);
    // A quantity of 25 gives an entry of 25 whose balance after is 25, equal to the quantity
    // stored in the article.
    movements.prepend(movementRecord(stored, StockOperation::Entry, *quantity, Decimal(), *quantity,
                                     StockReference::initialStockMotif(), now));
    return commit(shell, done, movements);
}

Outcome StockRegister::editStockArticle(ShellState &shell, const QString &articleId, const Record &form)
{
    if (const QString unread = unreadLists(shell); !unread.isEmpty())
        return Outcome::refusal(unread);
    // The quantity field shows the stored quantity and is not saved: only
    // the name and the threshold are checked.
    const QString produit = valueText(form, kProduit).trimmed();
    const std::optional<Decimal> threshold = formQuantity(form, kSeuil);
    if (produit.isEmpty() || !threshold)
        return Outcome::refusal(checkFailed());
    RecordList articles = shell.list(Keys::stocks);
    const qsizetype at = indexOfId(articles, articleId);
    if (at < 0)
        return Outcome::refusal(notFound());
    Record article = articles.at(at);
    // Movements store no unit and are displayed with the article's current one. Changing "sacs" to
    // "kg" would turn a past entry of 10 sacs into 10 kg.
    if (valueText(form, kUnite) != valueText(article, kUnite))
        return Outcome::refusal(u"Changement d’unité interdit : créez une nouvelle fiche pour éviter une "
                                u"incohérence d’historique."_s);
    // Members outside formKeys(), such as the id, the code and the creation date, keep their
    // stored values.
    for (const QString &key : formKeys()) {
        // Skipped because a quantity written here would change the balance without a movement to
        // explain it.
        if (key == u"quantite"_s)
            continue;
        if (key == u"seuilAlerte"_s)
            article.insert(key, *threshold);
        else if (key == u"produit"_s)
            article.insert(key, produit);
        else
            article.insert(key, valueText(form, key));
    }
    articles[at] = article;
    // Past movements are left alone: they keep the product name copied into them when they were
    // recorded, even after a renaming.
    return commit(shell, Outcome::success(u"Fiche article modifiée"_s, articles, articleId), std::nullopt);
}

Outcome StockRegister::recordStockMovement(ShellState &shell, const QString &articleId,
                                           StockOperation operation, const QJsonValue &quantity,
                                           const QString &motif)
{
    if (const QString unread = unreadLists(shell); !unread.isEmpty())
        return Outcome::refusal(unread);
    RecordList articles = shell.list(Keys::stocks);
    const qsizetype at = indexOfId(articles, articleId);
    if (at < 0)
        return Outcome::refusal(notFound());

    const std::optional<Decimal> q = Decimal::fromJson(quantity);
    // Zero is meaningful for an adjustment, which can empty the stock, but an entry or an exit of
    // zero would change nothing.
    if (!q || q->isNegative() || (q->isZero() && operation != StockOperation::Adjustment))
        return Outcome::refusal(u"Quantité invalide"_s);

    Record article = articles.at(at);
    // An unreadable stored quantity leaves `next` empty, so even an adjustment is refused, as the
    // movement needs a balance before.
    const std::optional<Decimal> current = Decimal::fromRecord(article, kQuantite);
    std::optional<Decimal> next;
    if (current) {
        switch (operation) {
        case StockOperation::Entry:
            next = current->plus(*q);
            break;
        case StockOperation::Exit:
            next = current->minus(*q);
            break;
        case StockOperation::Adjustment:
            next = q;
            break;
        }
    }
    // With 10 in stock, an exit of 12 gives −2 and is refused, while an exit of 10 gives 0 and
    // passes.
    if (!next || next->isNegative())
        return Outcome::refusal(u"Mouvement refusé : stock insuffisant ou invalide"_s);

    const QString reason = motif.trimmed();
    if (reason.isEmpty())
        return Outcome::refusal(u"Indiquez le motif du mouvement"_s);

    article.insert(kQuantite, *next);
    articles[at] = article;
    RecordList movements = shell.list(Keys::mouvements);
    // `current` can be read here because `next` is set only when it holds a value. The article
    // already has its new quantity, which does no harm: movementRecord takes just its id, code and
    // product, and both balances are passed apart.
    movements.prepend(
        movementRecord(article, operation, *q, *current, *next, reason, shell.clock().nowIso()));
    return commit(shell, Outcome::success(u"Mouvement enregistré"_s, articles, articleId), movements);
}

Outcome StockRegister::deleteStockArticle(ShellState &shell, const QString &articleId)
{
    if (const QString unread = unreadLists(shell); !unread.isEmpty())
        return Outcome::refusal(unread);
    RecordList articles = shell.list(Keys::stocks);
    const qsizetype at = indexOfId(articles, articleId);
    if (at < 0)
        return Outcome::refusal(notFound());
    // An article with history must stay, since its movements refer to it by id.
    for (const Record &movement : shell.list(Keys::mouvements)) {
        if (movement.textEquals(kStockId, articleId))
            return Outcome::refusal(u"Suppression refusée : cet article possède un historique"_s);
    }
    articles.removeAt(at);
    return commit(shell, Outcome::success(u"Article supprimé"_s, articles, articleId), std::nullopt);
}

bool StockRegister::isAtThreshold(const Record &article)
{
    const std::optional<double> threshold = readNumber(article, kSeuil);
    const std::optional<double> quantity = readNumber(article, kQuantite);
    // A threshold of 0 turns the alert off, even with an empty stock. With a threshold of 10, a
    // quantity of 10 already raises it and 10.5 does not.
    return threshold && *threshold > 0 && quantity && *quantity <= *threshold;
}

Record StockRegister::articleRecord(const QString &id, const QString &code, const QString &produit,
                                    const QString &categorie, const Decimal &quantity, const QString &unite,
                                    const QString &emplacement, const Decimal &threshold,
                                    const QString &observations, const QString &createdAt)
{
    // The zeros hold the places of the two decimals in the member order; the real values are
    // inserted over them below.
    Record article{{u"id"_s, id},
                   {u"code"_s, code},
                   {u"produit"_s, produit},
                   {u"categorie"_s, categorie},
                   {u"quantite"_s, 0},
                   {u"unite"_s, unite},
                   {u"emplacement"_s, emplacement},
                   {u"seuilAlerte"_s, 0},
                   {u"observations"_s, observations},
                   {u"createdAt"_s, createdAt}};
    article.insert(kQuantite, quantity);
    article.insert(kSeuil, threshold);
    return article;
}

Record StockRegister::movementRecord(const Record &article, StockOperation operation, const Decimal &quantity,
                                     const Decimal &before, const Decimal &after, const QString &motif,
                                     const QString &createdAt)
{
    // The code and product are copied in, so the line describes the article as it was at that
    // instant.
    Record movement{{u"id"_s, newId()},
                    {u"stockId"_s, article.text(u"id")},
                    {u"stockCode"_s, valueText(article, u"code")},
                    {u"produit"_s, valueText(article, kProduit)},
                    {u"type"_s, stockOperationText(operation)},
                    {u"quantite"_s, 0},
                    {u"avant"_s, 0},
                    {u"apres"_s, 0},
                    {u"motif"_s, motif},
                    {u"createdAt"_s, createdAt}};
    movement.insert(u"quantite", quantity);
    movement.insert(u"avant", before);
    movement.insert(u"apres", after);
    return movement;
}

RegisterIndex StockRegister::index()
{
    // Static, so the lambda below can use the array without capturing it, and it is still there
    // when the index runs after this function has returned.
    static const RecordKey keys[]
        = {u"code", u"produit", u"categorie", u"unite", u"emplacement", u"observations"};
    return RegisterIndex(
        [](const Record &article, SearchText &text) {
            for (const RecordKey &key : keys)
                text.add(article, key);
        },
        SearchText::Joining::NonEmptyFields);
}

} // namespace veldra
