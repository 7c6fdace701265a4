/*
 * Holds the rules of a purchase and writes it with everything it brings in. recordPurchase checks
 * the common fields, then calls addStock or addAnimals, which check their own part and fill an
 * Addition with store changes and texts, without writing. The expense and the purchase are built
 * next, and all the lists go to the shell in one applyLists call, so a refusal on the way adds
 * nothing of the purchase. The remaining functions give the form the same natures, categories and
 * texts that the rules work with.
 */
#include "commerce/PurchaseRegister.h"

#include "commerce/FinanceReference.h"
#include "commerce/SaleRegister.h"
#include "commerce/StockReference.h"
#include "commerce/StockRegister.h"
#include "core/Codes.h"
#include "core/Collections.h"
#include "core/Dates.h"
#include "core/Decimal.h"
#include "core/Keys.h"
#include "core/Numbers.h"
#include "core/Search.h"
#include "core/ShellState.h"
#include "core/Species.h"

#include <QJsonArray>
#include <QSet>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const RecordKey kId(u"id");
const RecordKey kCategorie(u"categorie");
const RecordKey kQuantite(u"quantite");
const RecordKey kUnite(u"unite");
const RecordKey kProduit(u"produit");
const RecordKey kIdentifiant(u"identifiant");
const RecordKey kEspece(u"espece");
const RecordKey kStatut(u"statut");
const RecordKey kElevageId(u"elevageId");
const RecordKey kMontant(u"montant");

// The natures are offered, compared and stored as these exact texts. recordPurchase treats a
// nature that is none of the first three as one that has only a description.
const QString kAnimals = u"Animaux"_s;
const QString kFeed = u"Aliments"_s;
const QString kVeterinary = u"Produits vétérinaires"_s;
const QString kEquipment = u"Matériel"_s;
const QString kOther = u"Autre"_s;

// Whole numbers a JSON number holds exactly: |n| ≤ 2^53 − 1.
constexpr qint64 kMaxExactInteger = 9'007'199'254'740'991;

// A number typed in a form: a JSON number, or a text read as typed.
std::optional<Decimal> typedNumber(const QJsonValue &value)
{
    if (value.isString())
        return Decimal::parse(value.toString());
    // A missing value or one of another type is no number. The purchase rules refuse it, while
    // identifierHint shows 1 in its place.
    if (!value.isDouble())
        return std::nullopt;
    return Decimal::fromJson(value);
}

// A number that could not be read counts as not positive, so it is refused just like zero or a
// negative one.
bool isPositive(const std::optional<Decimal> &value)
{
    return value && !value->isNegative() && !value->isZero();
}

QString groupFailure()
{
    return u"Enregistrement impossible : aucun achat validé"_s;
}

QString invalidStock()
{
    return u"Mouvement refusé : stock insuffisant ou invalide"_s;
}

// Whether a stored identifier may be one of prefix-1 … prefix-count, read
// from its UTF-8 bytes: those ending (ASCII blanks aside) in a hyphen and a
// number from 1 to count without a leading zero. Anything this cannot tell
// from the bytes (escapes, bytes beyond ASCII at the end, a value that is not
// a text) may be one.
bool mayBeWanted(const Record &animal, int count)
{
    // Works on the bytes so that most of the work of decoding and lowering a text is spared in a
    // large register. A true answer only leads to the exact comparison in addAnimals, so an error
    // towards true costs little, while one towards false would let an identifier be given twice.
    const std::optional<QByteArrayView> raw = animal.rawText(kIdentifiant);
    if (!raw)
        return true;
    const QByteArrayView text = *raw;
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\n'
                       || text[end - 1] == '\r' || text[end - 1] == '\f' || text[end - 1] == '\v'))
        --end;
    // A last byte beyond ASCII may belong to a blank that trimmed() removes, and a backslash
    // belongs to an escape, so what stands before them settles nothing.
    if (end > 0 && (uchar(text[end - 1]) >= 0x80 || text[end - 1] == '\\'))
        return true;
    qsizetype start = end;
    while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9')
        --start;
    // With a count of 20, "LOT-12" passes on to the number 12 and may be wanted. "LOT-012" stops
    // at its leading zero and "LOT-1234" at its length: the count never exceeds MaxHeads, so three
    // digits are enough.
    if (start == end || end - start > 3 || start == 0 || text[start - 1] != '-' || text[start] == '0') {
        // Not a hyphen and a short number at the end; an escape elsewhere may still hide one.
        return text.contains('\\');
    }
    // At most three digits are left here, so the int cannot overflow.
    int number = 0;
    for (qsizetype i = start; i < end; ++i)
        number = number * 10 + (text[i] - '0');
    return number <= count;
}

// What a purchase adds besides its expense, worked out by its nature.
struct Addition
{
    // The lists this nature changes; it stays empty for equipment and other.
    QList<StoreChange> changes;
    // The quantity bought or the number of heads, stored in the purchase with its unit.
    Decimal quantity;
    QString unit;
    // The description typed, or one worked out from the article or the animals when it was left
    // empty.
    QString libelle;
    // Set by addStock only, like movementId; an empty value tells purchaseLinksText that there is
    // no article to show.
    QString stockId;
    QString movementId;
    // The ids of the animals made, in the order of their identifiers.
    QJsonArray animalIds;
    QString suffix; // of the success message
};

// Feed and veterinary products: an "Entrée" into the chosen article, or
// into a new one created first.
std::optional<Outcome> addStock(ShellState &shell, const PurchaseFields &form, const QString &code,
                                const QString &supplier, const QString &now, Addition &added)
{
    // An empty return means success. `added` is filled only after the last check, so a refusal
    // leaves it as it was.
    const std::optional<Decimal> quantity = typedNumber(form.quantite);
    if (!isPositive(quantity))
        return Outcome::refusal(u"Indiquez la quantité achetée"_s, u"quantite"_s);

    // The list is written back whole, so it must also be read whole: records missing here would be
    // lost from the store.
    CollectionRead articles = readWholeCollection(shell.store(), Keys::stocks);
    if (articles.failed())
        return Outcome::refusal(articles.error);
    const QString category = PurchaseRegister::stockCategory(form.nature);
    // An id that is gone, or that belongs to an article of the other category, counts as no
    // choice. The purchase then needs the name of a new article, which keeps feed from being
    // booked on a veterinary one.
    qsizetype at = form.stockId.isEmpty() ? -1 : indexOfId(articles.records, form.stockId);
    if (at >= 0 && !articles.records.at(at).textEquals(kCategorie, category))
        at = -1;
    if (at < 0) {
        const QString name = form.nouvelArticle.trimmed();
        if (name.isEmpty() || !PurchaseRegister::newArticleUnits().contains(form.uniteNouvelArticle))
            return Outcome::refusal(u"Choisissez un article existant ou nommez le nouvel article"_s,
                                    name.isEmpty() ? u"nouvelArticle"_s : u"uniteNouvelArticle"_s);
        const QString place = category == u"Vétérinaire"_s ? StockReference::veterinaryPlace()
                                                            : StockReference::feedPlace();
        // The new article is created without stock and put first. The entry below then raises its
        // balance in the same way as for an existing article, so the movement accounts for the
        // whole quantity.
        articles.records.prepend(StockRegister::articleRecord(
            newId(), nextCode(articles.records, StockRegister::codePrefix(), CodeReading::AllDigits), name,
            category, Decimal(), form.uniteNouvelArticle, place, Decimal(),
            StockReference::purchaseObservations(code), now));
        at = 0;
    }

    // The balance follows exactly; a quantity that does not read as a
    // number (or a sum out of range) stops the entry.
    Record article = articles.records.at(at);
    // With 12 sacs in stock and 5 bought, before is 12 and after is 17, and the movement is given
    // both.
    const std::optional<Decimal> before = Decimal::fromRecord(article, kQuantite);
    const std::optional<Decimal> after = before ? before->plus(*quantity) : std::nullopt;
    // A stored balance of -10 with 5 bought would still be negative, so it is refused like one
    // that cannot be read.
    if (!after || after->isNegative())
        return Outcome::refusal(invalidStock(), u"quantite"_s);

    CollectionRead movements = readWholeCollection(shell.store(), Keys::mouvements);
    if (movements.failed())
        return Outcome::refusal(movements.error);
    // `article` is a copy, so it has to be put back at its index. It is updated first, so that
    // movementRecord receives it with the new balance.
    article.insert(kQuantite, *after);
    articles.records[at] = article;
    const Record movement = StockRegister::movementRecord(article, StockOperation::Entry, *quantity, *before,
                                                          *after, StockReference::purchaseMotif(code, supplier),
                                                          now);
    movements.records.prepend(movement);

    // The two lists belong together: a balance without its movement, or a movement without its
    // balance, would no longer add up.
    added.changes = {StoreChange::writeRecords(Keys::stocks, articles.records),
                     StoreChange::writeRecords(Keys::mouvements, movements.records)};
    added.quantity = *quantity;
    added.unit = valueText(article, kUnite);
    added.stockId = article.text(kId);
    added.movementId = movement.text(kId);
    added.libelle = form.libelle.trimmed();
    // Gives for example "Tourteau de coton (5 sacs)".
    if (added.libelle.isEmpty())
        added.libelle = valueText(article, kProduit) + u" ("_s + quantity->toFrench(Decimal::kMaxDecimals) + u' '
            + added.unit + u')';
    added.suffix = u" · entrée en stock"_s;
    return std::nullopt;
}

// Animals: one record per identifier prefix-1 … prefix-n, numbered on from
// the register's highest ANI code.
std::optional<Outcome> addAnimals(ShellState &shell, const PurchaseFields &form, const QString &code,
                                  const QString &supplier, const QString &now, Addition &added)
{
    // Without decimals the mantissa is the number itself, so it can be compared with the limits
    // and then cast to int. A count of 2.5 is refused, not rounded.
    const std::optional<Decimal> number = typedNumber(form.nombre);
    if (!number || number->decimals() != 0 || number->mantissa() < 1
        || number->mantissa() > PurchaseRegister::MaxHeads)
        return Outcome::refusal(u"Nombre d'animaux invalide (1 à 200)"_s, u"nombre"_s);
    const int count = int(number->mantissa());

    // The farm is required even when a herd is chosen whose own farm takes its place below.
    if (form.elevageId.isEmpty() || indexOfId(shell.list(Keys::elevages), form.elevageId) < 0)
        return Outcome::refusal(u"Choisissez l'élevage de destination"_s, u"elevageId"_s);
    const QString species = form.espece;
    QString farmId = form.elevageId;
    if (!form.troupeauId.isEmpty()) {
        const RecordList &herds = shell.list(Keys::troupeaux);
        const qsizetype at = indexOfId(herds, form.troupeauId);
        // The form offers herds from herdCandidates, but a herd may change while the dialog is
        // open, so its species and status are checked against the current list.
        if (at < 0 || !herds.at(at).textEquals(kEspece, species) || !herds.at(at).textEquals(kStatut, u"Actif"))
            return Outcome::refusal(u"Troupeau de destination incompatible avec l'espèce"_s, u"troupeauId"_s);
        // The herd's farm wins over the chosen one, so that the new animals are on the same farm
        // as their herd. A herd without a farm leaves the choice as it is.
        if (const QString herdFarm = valueText(herds.at(at), kElevageId); !herdFarm.isEmpty())
            farmId = herdFarm;
    }
    // ISO dates sort as texts in the order of the calendar, so a text comparison is enough. The
    // purchase date itself was checked before by recordPurchase, and a birth on that same day is
    // accepted.
    if (!form.naissance.isEmpty() && (!isIsoDate(form.naissance) || form.naissance > form.date))
        return Outcome::refusal(u"Date de naissance estimée postérieure à l'achat"_s, u"naissance"_s);

    // The identifiers wanted, trimmed and in lower case, against every
    // stored one in a single walk.
    const QString prefix = form.prefixe.trimmed();
    const QString taken = u"Préfixe d'identification vide ou identifiants déjà attribués"_s;
    if (prefix.isEmpty())
        return Outcome::refusal(taken, u"prefixe"_s);
    QStringList identifiers;
    QSet<QString> wanted;
    identifiers.reserve(count);
    wanted.reserve(count);
    // "LOT" and 3 heads give LOT-1, LOT-2 and LOT-3, stored with the case as typed. The lower-case
    // forms serve the comparison only, so a stored "lot-2" blocks the prefix.
    for (int k = 1; k <= count; ++k) {
        identifiers.append(prefix + u'-' + QString::number(k));
        wanted.insert(frenchLower(identifiers.last()));
    }
    CollectionRead animals = readWholeCollection(shell.store(), Keys::animaux);
    if (animals.failed())
        return Outcome::refusal(animals.error);
    // One identifier already taken refuses the whole purchase, whatever the status of the animal
    // that carries it. The byte test comes first, so the text is lowered and looked up only where
    // the bytes could not rule it out.
    for (const Record &animal : std::as_const(animals.records)) {
        if (mayBeWanted(animal, count) && wanted.contains(frenchLower(valueText(animal, kIdentifiant).trimmed())))
            return Outcome::refusal(taken, u"prefixe"_s);
    }

    // The new records, each put first in turn: the last one heads the list.
    const QString race = form.race.trimmed();
    // The form asks for an estimated birth date, so a date given sets the flag and an empty one
    // leaves it false.
    const bool estimated = !form.naissance.isEmpty();
    const QString observations = u"Acheté à "_s + supplier + u" ("_s + code + u')';
    QString animalCode = nextCode(animals.records, u"ANI"_s);
    RecordList made;
    made.reserve(count);
    for (int k = 0; k < count; ++k) {
        // The whole register is searched once, for the first code. After that the animal just made
        // has the highest number, so a list holding it alone is enough: after 41 in the register,
        // three heads get 42, 43 and 44.
        if (k > 0)
            animalCode = nextCode(RecordList{made.last()}, u"ANI"_s);
        const QString id = newId();
        // The animals of one purchase differ only in id, code and identifier; the other fields are
        // the same for all of them.
        made.append(Record{{u"id"_s, id},
                           {u"code"_s, animalCode},
                           {u"identifiant"_s, identifiers.at(k)},
                           {u"nom"_s, QString()},
                           {u"espece"_s, species},
                           {u"race"_s, race},
                           {u"sexe"_s, form.sexe},
                           {u"dateNaissance"_s, form.naissance},
                           {u"naissanceEstimee"_s, estimated},
                           {u"mereId"_s, QString()},
                           {u"pereId"_s, QString()},
                           {u"troupeauId"_s, form.troupeauId},
                           {u"elevageId"_s, farmId},
                           {u"origine"_s, u"Acheté"_s},
                           {u"dateEntree"_s, form.date},
                           {u"statut"_s, statusPresent},
                           {u"dateSortie"_s, QString()},
                           {u"motifSortie"_s, QString()},
                           {u"signes"_s, QString()},
                           {u"observations"_s, observations},
                           {u"createdAt"_s, now},
                           {u"updatedAt"_s, now}});
        added.animalIds.append(id);
    }
    RecordList next;
    next.reserve(animals.records.size() + count);
    // Three animals stand as LOT-3, LOT-2, LOT-1 ahead of the register, while animalIds keeps them
    // from 1 to 3.
    for (qsizetype k = made.size() - 1; k >= 0; --k)
        next.append(made.at(k));
    next.append(animals.records);

    added.changes = {StoreChange::writeRecords(Keys::animaux, next)};
    added.quantity = *number;
    added.unit = u"tête(s)"_s;
    added.libelle = form.libelle.trimmed();
    // Three heads of a species "Mouton" without a breed give "3 mouton(s)"; a breed is added at
    // the end.
    if (added.libelle.isEmpty()) {
        added.libelle = QString::number(count) + u' ' + frenchLower(species) + u"(s)"_s;
        if (!race.isEmpty())
            added.libelle += u' ' + race;
    }
    added.suffix = u" · "_s + QString::number(count) + u" fiche(s) animal créée(s)"_s;
    return std::nullopt;
}

} // namespace

const QStringList &PurchaseRegister::natures()
{
    static const QStringList list = {kAnimals, kFeed, kVeterinary, kEquipment, kOther};
    return list;
}

const QStringList &PurchaseRegister::paymentModes()
{
    return financePaymentModes();
}

const QStringList &PurchaseRegister::newArticleUnits()
{
    static const QStringList list
        = {u"sacs"_s, u"kg"_s, u"tonnes"_s, u"bottes"_s, u"litres"_s, u"doses"_s, u"unités"_s};
    return list;
}

bool PurchaseRegister::isStockNature(const QString &nature)
{
    return nature == kFeed || nature == kVeterinary;
}

bool PurchaseRegister::isAnimalNature(const QString &nature)
{
    return nature == kAnimals;
}

// Has a meaning only where isStockNature holds, since animals and equipment also come out as
// "Aliment".
QString PurchaseRegister::stockCategory(const QString &nature)
{
    return nature == kVeterinary ? u"Vétérinaire"_s : u"Aliment"_s;
}

// These are the categories of the finances and not those of the stock: Aliments is "Alimentation"
// here but "Aliment" in stockCategory.
QString PurchaseRegister::financeCategory(const QString &nature)
{
    if (nature == kAnimals)
        return u"Achat d'animaux"_s;
    if (nature == kFeed)
        return u"Alimentation"_s;
    if (nature == kVeterinary)
        return u"Santé vétérinaire"_s;
    if (nature == kEquipment)
        return u"Matériel"_s;
    return u"Autre"_s;
}

// The first in stored order. Without an article of the category the id is empty, which the form
// takes as its new-article row.
QString PurchaseRegister::firstArticle(const RecordList &articles, const QString &nature)
{
    const QString category = stockCategory(nature);
    for (const Record &article : articles) {
        if (article.textEquals(kCategorie, category))
            return article.text(kId);
    }
    return QString();
}

// Sets only what depends on the shell; the other fields keep the defaults of PurchaseFields. The
// date comes from the same UTC clock that recordPurchase compares with, so the proposed day is not
// refused as a future one. The prefix takes the year from the first four characters of that date.
PurchaseFields PurchaseRegister::newForm(const ShellState &shell)
{
    PurchaseFields form;
    form.date = shell.clock().todayUtc();
    form.stockId = firstArticle(shell.list(Keys::stocks), form.nature);
    form.prefixe = u"ACH-"_s + form.date.left(4);
    const RecordList &farms = shell.list(Keys::elevages);
    if (!farms.isEmpty())
        form.elevageId = farms.first().text(kId);
    return form;
}

QString PurchaseRegister::identifierHint(const QString &prefix, const QJsonValue &number)
{
    const QString shown = prefix.trimmed().isEmpty() ? u"PRÉFIXE"_s : prefix.trimmed();
    const std::optional<Decimal> n = typedNumber(number);
    // toFrench groups thousands with the narrow no-break space U+202F, which the identifiers do
    // not contain, so 1 500 becomes 1500. The number is shown even when it is beyond the limit,
    // because only the saving checks it.
    const QString last = n ? n->toFrench(Decimal::kMaxDecimals).remove(QChar(0x202F)) : u"1"_s;
    return u"Identifiants créés : "_s + shown + u"-1 à "_s + shown + u'-' + last
        + u", modifiables ensuite dans Animaux (boucles définitives)."_s;
}

QString PurchaseRegister::warning(const QString &nature)
{
    QString text = u"L’achat est considéré comme payé : il crée une dépense protégée dans Finances"_s;
    if (isAnimalNature(nature))
        text += u" et les fiches des animaux (origine « Acheté »)"_s;
    else if (isStockNature(nature))
        text += u" et une entrée dans Stocks"_s;
    return text + u'.';
}

Outcome PurchaseRegister::recordPurchase(ShellState &shell, const PurchaseFields &form)
{
    // A list that could not be read stops the purchase first, since codes and balances worked out
    // over missing records would be wrong.
    if (const QString unread
        = shell.listError({Keys::achats, Keys::stocks, Keys::mouvements, Keys::animaux, Keys::finances});
        !unread.isEmpty())
        return Outcome::refusal(unread);

    // 1. Supplier, date and whole amount.
    const QString supplier = form.fournisseur.trimmed();
    const std::optional<Decimal> typed = typedNumber(form.montant);
    // The amount is rounded before it is tested: 0.4 becomes 0 and is refused, 1500.5 becomes
    // 1501.
    const std::optional<Decimal> amount = typed ? std::optional(typed->roundedHalfUp(0)) : std::nullopt;
    const bool amountValid = isPositive(amount) && amount->mantissa() <= kMaxExactInteger;
    const bool dateValid = isIsoDate(form.date) && form.date <= shell.clock().todayUtc();
    // The three faults share one message, and the field named is the first at fault in the order
    // supplier, date, amount.
    if (supplier.isEmpty() || !dateValid || !amountValid)
        return Outcome::refusal(u"Achat refusé : fournisseur, date ou montant invalide"_s,
                                supplier.isEmpty() ? u"fournisseur"_s
                                    : !dateValid   ? u"date"_s
                                                   : u"montant"_s);

    // 2.–5. The code, then what the nature brings in.
    const QString code = nextCode(shell.list(Keys::achats), codePrefix(), CodeReading::AllDigits);
    // Taken once, so that the records made by this purchase all receive the same time.
    const QString now = shell.clock().nowIso();
    Addition added;
    if (isStockNature(form.nature)) {
        if (const std::optional<Outcome> refused = addStock(shell, form, code, supplier, now, added))
            return *refused;
    } else if (isAnimalNature(form.nature)) {
        if (const std::optional<Outcome> refused = addAnimals(shell, form, code, supplier, now, added))
            return *refused;
    } else {
        // Equipment and other bring in no record that tells what was bought, so the description
        // cannot be left empty.
        added.libelle = form.libelle.trimmed();
        if (added.libelle.isEmpty())
            return Outcome::refusal(u"Décrivez l'objet de l'achat"_s, u"libelle"_s);
    }

    // 6. The expense, numbered over the finances as stored once a payment
    // left half-written is completed.
    RecordStore &store = shell.store();
    // Comes before the finances are read: an entry completed later would be missing from the list
    // written below. Only a write failure of the replay stops the purchase.
    if (const Outcome replay = SaleRegister::replayPaymentJournal(store); replay.isWriteFailure())
        return Outcome::writeFailure(groupFailure());
    // Read from the store and not from shell.list, so that what the replay has just written is
    // included.
    CollectionRead finances = readWholeCollection(store, Keys::finances);
    if (finances.failed())
        return Outcome::refusal(finances.error);
    const QString financeId = newId();
    const QString financeCode = nextCode(finances.records, u"FIN"_s, CodeReading::AllDigits);
    Record entry{{u"id"_s, financeId},
                 {u"code"_s, financeCode},
                 {u"type"_s, financeExpenseType()},
                 {u"dateOperation"_s, form.date},
                 {u"libelle"_s, QString(u"Achat "_s + code + u" · "_s + added.libelle + u" · "_s + supplier)},
                 {u"categorie"_s, financeCategory(form.nature)}};
    entry.insert(kMontant, *amount);
    entry.insert(u"modePaiement", form.modePaiement);
    entry.insert(u"observations", u"Écriture créée par l'achat "_s + code + u" — écriture protégée"_s);
    entry.insert(u"createdAt", now);
    // Names the purchase by its code, while the purchase keeps financeId and financeCode, so that
    // each record leads to the other.
    entry.insert(u"origine", u"Achat "_s + code);
    finances.records.prepend(entry);

    const QString id = newId();
    Record purchase{{u"id"_s, id},
                    {u"code"_s, code},
                    {u"date"_s, form.date},
                    {u"fournisseur"_s, supplier},
                    {u"nature"_s, form.nature},
                    {u"libelle"_s, added.libelle}};
    // For equipment and other, the quantity, unit, article, movement and animals keep the defaults
    // of Addition, so a purchase has the same set of fields whatever its nature.
    purchase.insert(kQuantite, added.quantity);
    purchase.insert(kUnite, added.unit);
    purchase.insert(kMontant, *amount);
    purchase.insert(u"modePaiement", form.modePaiement);
    purchase.insert(u"financeId", financeId);
    purchase.insert(u"financeCode", financeCode);
    purchase.insert(u"stockId", added.stockId);
    purchase.insert(u"movementId", added.movementId);
    purchase.insert(u"animalIds", QJsonValue(added.animalIds));
    purchase.insert(u"observations", form.observations.trimmed());
    purchase.insert(u"createdAt", now);
    // A copy: the shell's own list changes only through applyLists.
    RecordList purchases = shell.list(Keys::achats);
    purchases.prepend(purchase);

    // 6. Written together.
    QList<StoreChange> changes = added.changes;
    // With these two lists, a stock purchase writes four lists, one of animals three, and the
    // others two.
    changes.append(StoreChange::writeRecords(Keys::finances, finances.records));
    changes.append(StoreChange::writeRecords(Keys::achats, purchases));
    // After a failure the form can be saved again, since the codes and ids are worked out anew on
    // each call.
    if (!shell.applyLists(changes))
        return Outcome::writeFailure(groupFailure());

    // 7.
    return Outcome::success(u"Achat "_s + code + u" enregistré · dépense "_s + financeCode + added.suffix, {}, id);
}

} // namespace veldra
