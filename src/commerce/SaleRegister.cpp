/*
 * Records customers, taxes, sales and payments, and works out the amounts and statuses shown for
 * them. A sale is checked in full against the collections as stored, then written in one group
 * with the animals or the stock it changes. Selling creates no payment: money received goes
 * through confirmPayment(), which writes a journal before the payment and its finance entry.
 * installJournalReplay() must be in place before the shell reads those two collections, so that an
 * interrupted payment is completed first. Amounts are computed as Decimal and have to end as whole
 * numbers that JSON holds exactly.
 */
#include "commerce/SaleRegister.h"

#include "commerce/FinanceProtection.h"
#include "commerce/StockRegister.h"
#include "core/Codes.h"
#include "core/Collections.h"
#include "core/Dates.h"
#include "core/Journal.h"
#include "core/Keys.h"
#include "core/Numbers.h"
#include "core/RecordStore.h"
#include "core/Search.h"
#include "core/ShellState.h"
#include "core/Species.h"
#include "core/WithdrawalIndex.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const RecordKey kId(u"id");
const RecordKey kCode(u"code");
const RecordKey kNom(u"nom");
const RecordKey kClient(u"client");
const RecordKey kNature(u"nature");
const RecordKey kTotal(u"total");
const RecordKey kMontant(u"montant");
const RecordKey kVenteId(u"venteId");
const RecordKey kFinanceId(u"financeId");
const RecordKey kStatut(u"statut");
const RecordKey kEspece(u"espece");
const RecordKey kIdentifiant(u"identifiant");
const RecordKey kQuantite(u"quantite");
const RecordKey kProduit(u"produit");
const RecordKey kUnite(u"unite");

// Whole numbers a JSON number holds exactly: |n| ≤ 2^53 − 1.
constexpr qint64 kMaxExactInteger = 9'007'199'254'740'991;

// Both signs pass, so callers that need a positive amount test the sign themselves. A value with
// decimals, such as 100.5, fails.
bool isExactWhole(const Decimal &value)
{
    return value.decimals() == 0 && value.mantissa() <= kMaxExactInteger
        && value.mantissa() >= -kMaxExactInteger;
}

// A rate read from its stored or typed value: a finite number from 0 to 100.
std::optional<Decimal> rateOf(const QJsonValue &value)
{
    // A rate given as text is refused here; addTax() parses typed text on its own before applying
    // the same bounds.
    if (!value.isDouble())
        return std::nullopt;
    const double rate = value.toDouble();
    if (!std::isfinite(rate) || rate < 0 || rate > 100)
        return std::nullopt;
    return Decimal::fromDouble(rate);
}

// A number typed in a form: a JSON number, or a text read as typed.
std::optional<Decimal> typedNumber(const QJsonValue &value)
{
    // No sign or range is checked at this point. A missing or null value gives none, which callers
    // treat as an invalid entry.
    if (value.isString())
        return Decimal::parse(value.toString());
    if (!value.isDouble())
        return std::nullopt;
    return Decimal::fromJson(value);
}

QString groupFailure()
{
    return u"Enregistrement impossible : aucune vente validée"_s;
}

QString invalidAmount()
{
    return u"Montant fiscal invalide"_s;
}

QString incomplete()
{
    return u"Enregistrement incomplet : fermez puis rouvrez VELDRA Élevage pour reprise, sans revalider"_s;
}

// A record of one member holding the objects in their own member order
// (QJsonObject would sort the members).
Record arrayMember(const char *name, const QList<Record> &objects)
{
    // The name is written without escaping, so it must be a plain literal. A text that does not
    // parse yields an empty record, and merging that adds no member.
    QByteArray text = QByteArray("{\"") + name + "\":[";
    for (qsizetype i = 0; i < objects.size(); ++i) {
        if (i > 0)
            text += ',';
        text += objects.at(i).toJson();
    }
    text += "]}";
    return Record::fromJson(text).value_or(Record());
}

// A record of one member holding an object as it is written.
Record objectMemberRecord(const char *name, const Record &object)
{
    const QByteArray text = QByteArray("{\"") + name + "\":" + object.toJson() + '}';
    return Record::fromJson(text).value_or(Record());
}

// The sale record in stored member order.
Record saleRecord(const QString &id, const QString &code, const QString &date, const SaleForm &form,
                  const QString &nature, const QString &stockId, const QString &stockCode,
                  const QString &produit, const Decimal &quantity, const QString &unit, const Decimal &price,
                  const FiscalBreakdown &breakdown, const QString &now)
{
    // The order of the insertions is the order of the stored members, so moving a line changes the
    // stored text. The price is per unit and before tax, while the total is the rounded amount
    // with taxes.
    Record sale{{u"id"_s, id},       {u"code"_s, code},         {u"date"_s, date},
                {u"client"_s, form.client.trimmed()}, {u"nature"_s, nature}, {u"stockId"_s, stockId},
                {u"stockCode"_s, stockCode}, {u"produit"_s, produit}};
    sale.insert(u"quantite", quantity);
    sale.insert(u"unite", unit);
    // A product sale has no such member at all, rather than an empty list.
    if (nature == u"Animal"_s) {
        QJsonArray ids;
        for (const QString &animalId : form.animalIds)
            ids.append(animalId);
        sale.insert(u"animalIds", QJsonValue(ids));
    }
    sale.insert(u"prixUnitaire", price);
    sale.insert(u"total", breakdown.ttc);
    sale.insert(u"paiement", form.paiement);
    sale.insert(u"createdAt", now);
    sale.merge(objectMemberRecord("fiscal", breakdown.toRecord()));
    return sale;
}

// The common start of a sale: customer and price.
std::optional<Decimal> checkedPrice(const SaleForm &form)
{
    // A price of 0 is accepted, a negative one is not. Both failures give none, so the callers
    // show a single message for customer and price.
    const std::optional<Decimal> price = typedNumber(form.prix);
    if (form.client.trimmed().isEmpty() || !price || price->isNegative())
        return std::nullopt;
    return price;
}

// The breakdown of n × price, or none when a figure is out of range.
std::optional<FiscalBreakdown> breakdownOf(const Decimal &count, const Decimal &price,
                                           const FiscalSettings &settings, const QStringList &taxes)
{
    // The product is exact and rounded afterwards: 2.5 × 1001 = 2502.5, which fiscalBreakdown()
    // turns into 2503.
    const std::optional<Decimal> amount = count.times(price);
    if (!amount)
        return std::nullopt;
    FiscalBreakdown breakdown = fiscalBreakdown(*amount, settings, taxes);
    if (!breakdown.valid)
        return std::nullopt;
    return breakdown;
}

// Optional member holding a JSON object, as stored.
std::optional<Record> objectMember(const Record &record, const RecordKey &key)
{
    // Looking at the first byte rules out a missing member as well as a text, a number, an array
    // or null before parsing is tried.
    const QByteArrayView raw = record.rawValue(key);
    if (raw.isEmpty() || raw.front() != '{')
        return std::nullopt;
    return Record::fromJson(raw);
}

// Shared by confirmPayment() and replayPaymentJournal(), so that a resumed payment goes to the
// same collections, in the same order, as a direct one.
QList<JournalPart> journalParts(const Record &payment, const Record &entry)
{
    return {{Keys::encaissements, payment}, {Keys::finances, entry}};
}

} // namespace

const QStringList &FiscalSettings::countries()
{
    static const QStringList list
        = {u"Niger"_s,   u"Burkina Faso"_s, u"Mali"_s,          u"Sénégal"_s, u"Côte d’Ivoire"_s, u"Bénin"_s,
           u"Togo"_s,    u"Guinée-Bissau"_s, u"Guinée"_s,       u"Tchad"_s,   u"Mauritanie"_s};
    return list;
}

// Separates two cases that both leave default values: a failed read sets readError, which later
// blocks saving, whereas absent or non-object settings give plain defaults that may be saved.
FiscalSettings FiscalSettings::read(const RecordStore &store)
{
    FiscalSettings settings;
    const StoreRead read = store.read(Keys::fiscalite);
    if (read.failed()) {
        settings.readError = readFailureMessage(read.error);
        return settings;
    }
    if (read.state != StoreRead::State::Value)
        return settings;
    const QJsonDocument document = QJsonDocument::fromJson(read.text.toUtf8());
    if (!document.isObject())
        return settings;
    const QJsonObject object = document.object();
    if (const QJsonValue pays = object.value(u"pays"_s); pays.isString())
        settings.pays = pays.toString();
    if (const QJsonValue id = object.value(u"identifiantFiscal"_s); id.isString())
        settings.identifiantFiscal = id.toString();
    const QJsonArray taxes = object.value(u"taxes"_s).toArray();
    for (const QJsonValue &element : taxes) {
        const QJsonObject tax = element.toObject();
        const QJsonValue nom = tax.value(u"nom"_s);
        const std::optional<Decimal> rate = rateOf(tax.value(u"taux"_s));
        // One unusable tax is skipped without discarding the others: its name must be a text and
        // its rate a number from 0 to 100.
        if (!nom.isString() || !rate)
            continue;
        settings.taxes.append({tax.value(u"id"_s).toString(), nom.toString(), *rate});
    }
    return settings;
}

// The read error is not part of the record; it matters to saveFiscalSettings(), which tests it
// before calling this.
Record FiscalSettings::toRecord() const
{
    QList<Record> list;
    for (const FiscalTax &tax : taxes) {
        Record entry{{u"id"_s, tax.id}, {u"nom"_s, tax.nom}};
        entry.insert(u"taux", tax.taux);
        list.append(entry);
    }
    Record record{{u"pays"_s, pays}, {u"identifiantFiscal"_s, identifiantFiscal}};
    record.merge(arrayMember("taxes", list));
    return record;
}

// The pointer leads into the list of taxes and is lost when that list changes, for instance
// through addTax().
const FiscalTax *FiscalSettings::tax(const QString &id) const
{
    for (const FiscalTax &t : taxes) {
        if (t.id == id)
            return &t;
    }
    return nullptr;
}

// The valid flag is not stored, so a breakdown has to be checked before it gets here, as
// breakdownOf() does for sales.
Record FiscalBreakdown::toRecord() const
{
    QList<Record> lines;
    for (const Line &line : taxes) {
        Record entry{{u"nom"_s, line.nom}};
        entry.insert(u"taux", line.taux);
        entry.insert(u"montant", line.montant);
        lines.append(entry);
    }
    Record record{{u"pays"_s, pays}, {u"identifiantFiscal"_s, identifiantFiscal}};
    record.insert(u"ht", ht);
    record.merge(arrayMember("taxes", lines));
    record.insert(u"ttc", ttc);
    return record;
}

// Rounds the amount first, then takes each ticked tax on that rounded base, never on another tax.
// With 12500.5 and rates of 18 and 1, the base is 12501, the taxes are 2250 (from 2250.18) and 125
// (from 125.01), and the total is 14876. Taxes follow the order of the settings, and ticked ids
// unknown there are ignored.
FiscalBreakdown fiscalBreakdown(const Decimal &amount, const FiscalSettings &settings,
                                const QStringList &tickedTaxIds)
{
    FiscalBreakdown breakdown;
    breakdown.pays = settings.pays;
    breakdown.identifiantFiscal = settings.identifiantFiscal;
    breakdown.ht = amount.roundedHalfUp(0);
    breakdown.valid = isExactWhole(breakdown.ht);
    Decimal ttc = breakdown.ht;
    const QSet<QString> ticked(tickedTaxIds.cbegin(), tickedTaxIds.cend());
    for (const FiscalTax &tax : settings.taxes) {
        if (!ticked.contains(tax.id))
            continue;
        // ht × taux / 100, the division being a shift of two decimals.
        std::optional<Decimal> share = breakdown.ht.times(tax.taux);
        // 12501 × 18 = 225018, read again with two more decimals, is 2250.18. No binary fraction
        // enters the calculation, so the half-up rounding below works on the exact share.
        if (share)
            share = Decimal::fromScaled(share->mantissa(), share->decimals() + 2);
        if (!share) {
            // The tax keeps its line with a zero amount, but the cleared flag stops breakdownOf()
            // from passing the result on to a sale.
            breakdown.valid = false;
            breakdown.taxes.append({tax.nom, tax.taux, Decimal()});
            continue;
        }
        const Decimal montant = share->roundedHalfUp(0);
        breakdown.taxes.append({tax.nom, tax.taux, montant});
        const std::optional<Decimal> sum = ttc.plus(montant);
        // On overflow the total stays at the last sum that could be formed, which is why the flag
        // has to be cleared.
        if (!sum)
            breakdown.valid = false;
        else
            ttc = *sum;
    }
    breakdown.ttc = ttc;
    // Tested again after the taxes, since a base within the exact range can still give a total
    // beyond it.
    if (!isExactWhole(ttc) || ttc.isNegative())
        breakdown.valid = false;
    return breakdown;
}

// The mode is a text kept on the sale and has no effect on the balance: even a cash sale starts
// with nothing paid until confirmPayment() records a payment.
const QStringList &SaleRegister::saleModes()
{
    static const QStringList modes = {u"Espèces"_s, u"Mobile Money"_s, u"Virement"_s, u"À crédit"_s};
    return modes;
}

const QStringList &SaleRegister::paymentModes()
{
    static const QStringList modes = {u"Espèces"_s, u"Mobile Money"_s, u"Virement"_s, u"Autre"_s};
    return modes;
}

// Refuses when the stored customers could not be read, because the commit writes the whole list
// back and would otherwise replace them with the new customer alone.
Outcome SaleRegister::createCustomer(ShellState &shell, const Record &form)
{
    if (const QString unread = shell.listError(Keys::clients); !unread.isEmpty())
        return Outcome::refusal(unread);
    const QString name = valueText(form, u"nom").trimmed().left(NameLength);
    if (name.isEmpty())
        return Outcome::refusal(u"Nom du client obligatoire"_s, u"nom"_s);
    RecordList customers = shell.list(Keys::clients);
    const QString lowered = frenchLower(name);
    for (const Record &customer : std::as_const(customers)) {
        // Names are compared in French lower case and the stored one is trimmed, so "Moussa" and
        // "MOUSSA " count as the same customer.
        if (frenchLower(customer.text(kNom).trimmed()) == lowered)
            return Outcome::refusal(u"Ce nom de client existe déjà"_s, u"nom"_s);
    }
    const QString id = newId();
    const QString code = nextCode(customers, customerPrefix(), CodeReading::AllDigits);
    // The new customer goes to the head of the list. Texts are trimmed before being cut to length,
    // so leading spaces do not use up the limit.
    customers.prepend(Record{{u"id"_s, id},
                             {u"code"_s, code},
                             {u"nom"_s, name},
                             {u"telephone"_s, valueText(form, u"telephone").trimmed().left(PhoneLength)},
                             {u"adresse"_s, valueText(form, u"adresse").trimmed().left(AddressLength)},
                             {u"observations"_s, valueText(form, u"observations").trimmed().left(NotesLength)},
                             {u"createdAt"_s, shell.clock().nowIso()}});
    const Outcome outcome
        = shell.commit(Keys::clients, Outcome::success(u"Client "_s + code + u" enregistré"_s, customers, id));
    // The customer wording is used when the list itself is still readable; otherwise the message
    // from the commit is kept, as it may tell more.
    if (outcome.isWriteFailure() && shell.listError(Keys::clients).isEmpty())
        return Outcome::writeFailure(u"Impossible d'enregistrer le client"_s);
    return outcome;
}

Outcome SaleRegister::saveFiscalSettings(RecordStore &store, const FiscalSettings &settings)
{
    const QString failed = u"Échec de sauvegarde des paramètres fiscaux"_s;
    // Settings that could not be read are the defaults: never written over the stored ones.
    if (!settings.readError.isEmpty())
        return Outcome::writeFailure(failed);
    if (!store.set(Keys::fiscalite, QString::fromUtf8(settings.toRecord().toJson())))
        return Outcome::writeFailure(failed);
    return Outcome::success(u"Paramètres fiscaux enregistrés"_s);
}

// Changes the settings in memory; saveFiscalSettings() is what stores them. The bounds are tested
// after either way of reading the rate, so 0 and 100 pass and 100.5 is refused whether typed as
// text or given as a number.
Outcome SaleRegister::addTax(FiscalSettings &settings, const QString &name, const QJsonValue &rate)
{
    const QString nom = name.trimmed();
    const std::optional<Decimal> taux = rate.isString() ? Decimal::parse(rate.toString()) : rateOf(rate);
    if (nom.isEmpty() || !taux || taux->isNegative() || *taux > *Decimal::fromInteger(100))
        return Outcome::refusal(u"Nom ou taux invalide"_s);
    settings.taxes.append({newId(), nom, *taux});
    return Outcome::success(QString());
}

// Runs its checks in order, from customer and price to animals, withdrawal periods and amounts,
// and writes once at the end. A refusal at any step therefore leaves the store as it was.
Outcome SaleRegister::sellAnimals(ShellState &shell, const WithdrawalIndex &withdrawals,
                                  const FiscalSettings &settings, const SaleForm &form)
{
    if (const QString unread = shell.listError({Keys::ventes, Keys::animaux}); !unread.isEmpty())
        return Outcome::refusal(unread);
    const QString code = nextCode(shell.list(Keys::ventes), salePrefix(), CodeReading::LastPart);
    const std::optional<Decimal> price = checkedPrice(form);
    if (!price)
        return Outcome::refusal(u"Vente refusée : client ou prix invalide"_s);

    // 1. The animals as stored now, all present. Every stored element is
    // written back, records without an id included.
    CollectionRead animals = readWholeCollection(shell.store(), Keys::animaux);
    if (animals.failed())
        return Outcome::refusal(animals.error);
    // The set removes repeated ids, and comparing its size with the list below reveals them: 3 ids
    // with 2 distinct ones are refused.
    const QSet<QString> wanted(form.animalIds.cbegin(), form.animalIds.cend());
    QList<qsizetype> sold; // positions in the register, in its order
    bool allPresent = true;
    if (!wanted.isEmpty()) {
        for (qsizetype i = 0; i < animals.records.size(); ++i) {
            const Record &animal = animals.records.at(i);
            if (!wanted.contains(animal.text(kId)))
                continue;
            sold.append(i);
            allPresent = allPresent && animal.textEquals(kStatut, statusPresent);
        }
    }
    // An empty id is refused because it would match records whose id reads as empty. Comparing the
    // number found with the number wanted catches an id that is missing and, in general, one
    // stored twice.
    if (wanted.isEmpty() || wanted.contains(QString()) || wanted.size() != form.animalIds.size()
        || sold.size() != wanted.size()
        || !allPresent)
        return Outcome::refusal(u"Vente refusée : sélectionnez des animaux présents"_s);

    // 2. None under a withdrawal period today.
    const QString today = shell.clock().today();
    QStringList withheld;
    // The loop goes through the whole selection before refusing, so that the message names all the
    // animals held back and not just the first.
    for (const qsizetype at : std::as_const(sold)) {
        const Record &animal = animals.records.at(at);
        if (!withdrawals.endFor(animal, today).isEmpty())
            withheld.append(valueText(animal, kIdentifiant));
    }
    if (!withheld.isEmpty())
        return Outcome::refusal(u"Vente refusée : délai d'attente sanitaire en cours pour "_s
                                + withheld.join(u", "_s));

    // 3. The amounts.
    const qint64 count = sold.size();
    // The price is per head: 3 animals at 150000 give a base of 450000 before taxes.
    const std::optional<FiscalBreakdown> breakdown
        = breakdownOf(*Decimal::fromInteger(count), *price, settings, form.taxes);
    if (!breakdown)
        return Outcome::refusal(invalidAmount());

    // 4. The sale and the animals leaving the herd.
    const QString now = shell.clock().nowIso();
    // One day serves both as the sale date and as the exit date of the animals, so the two records
    // agree.
    const QString date = shell.clock().todayUtc();
    QStringList species;
    const QString reason = u"Vente "_s + code + u" · "_s + form.client.trimmed();
    for (const qsizetype at : std::as_const(sold)) {
        Record animal = animals.records.at(at);
        // Each species is named once, in register order: two of "Bovin" and one of "Ovin" give
        // "Bovin, Ovin sur pied".
        if (const QString kind = valueText(animal, kEspece); !species.contains(kind))
            species.append(kind);
        animal.insert(u"statut", u"Vendu"_s);
        animal.insert(u"dateSortie", date);
        animal.insert(u"motifSortie", reason);
        animal.insert(u"updatedAt", now);
        // The changed copy returns to its own position. SaleLookups::setAnimals() relies on
        // records staying in place to keep its groups after a sale.
        animals.records[at] = animal;
    }
    const QString id = newId();
    RecordList sales = shell.list(Keys::ventes);
    sales.prepend(saleRecord(id, code, date, form, u"Animal"_s, QString(), QString(),
                             species.join(u", "_s) + u" sur pied"_s, *Decimal::fromInteger(count),
                             u"tête(s)"_s, *price, *breakdown, now));

    // 5. Written together.
    if (!shell.applyLists({StoreChange::writeRecords(Keys::animaux, animals.records),
                           StoreChange::writeRecords(Keys::ventes, sales)}))
        return Outcome::writeFailure(groupFailure());
    return Outcome::success(u"Vente "_s + code + u" enregistrée · "_s + QString::number(count)
                                + u" animal(aux) sorti(s) du cheptel"_s,
                            {}, id);
}

// Checks customer, price, article, quantity and amounts, then writes the reduced stock, its exit
// movement and the sale in one group. Until that last call the changes exist in local copies, so a
// refusal stores nothing.
Outcome SaleRegister::sellProduct(ShellState &shell, const FiscalSettings &settings, const SaleForm &form)
{
    if (const QString unread = shell.listError({Keys::ventes, Keys::stocks, Keys::mouvements});
        !unread.isEmpty())
        return Outcome::refusal(unread);
    const QString code = nextCode(shell.list(Keys::ventes), salePrefix(), CodeReading::LastPart);
    const std::optional<Decimal> price = checkedPrice(form);
    if (!price)
        return Outcome::refusal(u"Vente refusée : client ou prix invalide"_s);

    // 1. The article as stored now, holding the quantity.
    CollectionRead articles = readWholeCollection(shell.store(), Keys::stocks);
    if (articles.failed())
        return Outcome::refusal(articles.error);
    // An empty id skips the search, so an article stored without an id cannot be picked by a form
    // that names none.
    const qsizetype at = form.stockId.isEmpty() ? -1 : indexOfId(articles.records, form.stockId);
    const std::optional<Decimal> quantity = typedNumber(form.quantite);
    // The position is tested before it is used as an index. A stored quantity that cannot be read
    // gives none and is refused below, not counted as 0.
    const std::optional<Decimal> held
        = at < 0 ? std::nullopt : Decimal::fromRecord(articles.records.at(at), kQuantite);
    // The full stock may be sold: with 12.5 held, 12.5 passes and leaves 0, while 12.6 is refused.
    if (at < 0 || !quantity || quantity->isNegative() || quantity->isZero() || !held || *quantity > *held)
        return Outcome::refusal(u"Vente refusée : client, quantité, prix ou stock invalide"_s);

    // 2. The amounts.
    const std::optional<FiscalBreakdown> breakdown = breakdownOf(*quantity, *price, settings, form.taxes);
    if (!breakdown)
        return Outcome::refusal(invalidAmount());
    const std::optional<Decimal> left = held->minus(*quantity);
    if (!left)
        return Outcome::refusal(u"Vente refusée : client, quantité, prix ou stock invalide"_s);

    // 3. The sale, the article and its exit movement, at one instant.
    CollectionRead movements = readWholeCollection(shell.store(), Keys::mouvements);
    if (movements.failed())
        return Outcome::refusal(movements.error);
    const QString now = shell.clock().nowIso();
    Record article = articles.records.at(at);
    article.insert(u"quantite", *left);
    articles.records[at] = article;
    const QString reason = u"Vente "_s + code + u" · "_s + form.client.trimmed();
    // The article already carries its new quantity here, so the stock before and after are passed
    // separately, for example 40 held, 12.5 sold, 27.5 left.
    movements.records.prepend(
        StockRegister::movementRecord(article, StockOperation::Exit, *quantity, *held, *left, reason, now));
    const QString id = newId();
    RecordList sales = shell.list(Keys::ventes);
    // Code, product name and unit are copied into the sale, which keeps them as they were if the
    // article is changed later.
    sales.prepend(saleRecord(id, code, shell.clock().todayUtc(), form, u"Produit"_s, form.stockId,
                             valueText(article, kCode), valueText(article, kProduit), *quantity,
                             valueText(article, kUnite), *price, *breakdown, now));

    // 4. Written together.
    if (!shell.applyLists({StoreChange::writeRecords(Keys::stocks, articles.records),
                           StoreChange::writeRecords(Keys::mouvements, movements.records),
                           StoreChange::writeRecords(Keys::ventes, sales)}))
        return Outcome::writeFailure(groupFailure());
    return Outcome::success(u"Vente "_s + code + u" enregistrée"_s, {}, id);
}

// Checks the sale, the pending journal, the amount, the date and the finance code before the first
// write. The payment and the finance entry are then stored through the journal, so that an
// interruption between the two can be made good by replayPaymentJournal().
Outcome SaleRegister::confirmPayment(ShellState &shell, const QString &saleId, const PaymentForm &form)
{
    if (const QString unread = shell.listError(Keys::ventes); !unread.isEmpty())
        return Outcome::refusal(unread);
    const Record sale = findById(shell.list(Keys::ventes), saleId);
    if (sale.isEmpty())
        return Outcome::refusal(u"Vente introuvable"_s);
    RecordStore &store = shell.store();

    // 1. A payment left half-written waits for the next start.
    const StoreRead journal = store.read(Keys::journalEncaissement);
    if (journal.failed())
        return Outcome::refusal(readFailureMessage(journal.error));
    // There is a single journal key, so starting another payment would overwrite the one still to
    // be completed.
    if (journal.state == StoreRead::State::Value)
        return Outcome::refusal(u"Reprise en attente : redémarrez avant un autre paiement"_s);

    // 2. The payments as stored now; the amount within what is left to pay.
    const CollectionRead payments = readWholeCollection(store, Keys::encaissements);
    if (payments.failed())
        return Outcome::refusal(payments.error);
    const std::optional<Decimal> total = Decimal::fromRecord(sale, kTotal);
    // Summed from the payments just read from the store, not from the shell's list, so the balance
    // reflects what is really recorded.
    const std::optional<Decimal> paid = Decimal::fromInteger(paidAmount(sale, payments.records));
    const std::optional<Decimal> remaining = total && paid ? total->minus(*paid) : std::nullopt;
    const std::optional<Decimal> amount = typedNumber(form.montant);
    // With a total of 100000 and 60000 paid, 40000 is accepted and 40001 refused. A sale already
    // paid in full leaves 0, which no positive amount can fit. An unreadable total also ends here,
    // as there is no remainder.
    if (!remaining || !isExactWhole(*remaining) || !amount || !isExactWhole(*amount) || amount->isNegative()
        || amount->isZero() || *amount > *remaining)
        return Outcome::refusal(u"Montant refusé : vérifiez le solde restant"_s, u"montant"_s);

    // 3. The date.
    if (!isIsoDate(form.date))
        return Outcome::refusal(u"Date de paiement invalide"_s, u"date"_s);

    // 4. The payment and its receipt entry, at one instant. Every stored
    // payment counts for the number, shown or not, so that none is repeated.
    const CollectionRead finances = readWholeCollection(store, Keys::finances);
    if (finances.failed())
        return Outcome::writeFailure(incomplete());
    const QString now = shell.clock().nowIso();
    const QString paymentCode = nextCode(payments.records, paymentPrefix(), CodeReading::LastPart);
    const QString financeCode = nextCode(finances.records, u"FIN"_s, CodeReading::AllDigits);
    const QString saleCode = valueText(sale, kCode);
    const QString client = valueText(sale, kClient);
    // Made before both records because the payment refers to the entry by this id, and the replay
    // rejects a journal where the two differ.
    const QString financeId = newId();
    const QString category
        = saleNature(sale) == u"Animal"_s ? u"Vente d'animaux"_s : u"Vente de produits"_s;
    Record payment{{u"id"_s, newId()},  {u"code"_s, paymentCode}, {u"venteId"_s, saleId},
                   {u"venteCode"_s, saleCode}};
    payment.insert(u"montant", *amount);
    payment.insert(u"mode", form.mode);
    payment.insert(u"date", form.date);
    payment.insert(u"createdAt", now);
    payment.insert(u"financeId", financeId);
    payment.insert(u"financeCode", financeCode);
    Record entry{{u"id"_s, financeId},
                 {u"code"_s, financeCode},
                 {u"type"_s, u"Recette"_s},
                 {u"dateOperation"_s, form.date},
                 {u"libelle"_s, QString(u"Encaissement "_s + paymentCode + u" · "_s + saleCode + u" · "_s + client)},
                 {u"categorie"_s, category}};
    entry.insert(u"montant", *amount);
    entry.insert(u"modePaiement", form.mode);
    entry.insert(u"observations", u"Versement confirmé "_s + paymentCode + u" pour "_s + saleCode
                                      + u" — écriture protégée"_s);
    entry.insert(u"createdAt", now);
    entry.insert(u"origine", u"Encaissement "_s + paymentCode);

    // 5. A finance code already taken.
    for (const Record &existing : finances.records) {
        // Nothing has been written yet, so this refusal leaves the journal and both collections
        // untouched.
        if (existing.textEquals(kCode, financeCode))
            return Outcome::refusal(u"Référence financière déjà utilisée : opération refusée"_s);
    }

    // 6. The journal, then the payment and the entry first in their stored
    // collections and the journal removed, in one write.
    const QString journalText = u"{\"paiement\":"_s + QString::fromUtf8(payment.toJson())
        + u",\"operation\":"_s + QString::fromUtf8(entry.toJson()) + u'}';
    const Journal::Step step = Journal::writeTogether(
        store, Keys::journalEncaissement, journalText, journalParts(payment, entry),
        [&shell](const QList<StoreChange> &changes) { return shell.applyLists(changes); });
    // If the journal was stored, it stays the reference for this payment: the test in step 1
    // refuses further payments until it has been replayed, hence the message asking not to confirm
    // again.
    if (step != Journal::Step::Done)
        return Outcome::writeFailure(incomplete());
    return Outcome::success(paymentCode + u" confirmé · "_s + amount->toFrench(0) + u" FCFA"_s, {},
                            payment.text(kId));
}

// Finishes a payment that was interrupted after its journal was stored, using the records in the
// journal and not new ones, so ids and codes stay the same. Without a journal it succeeds with an
// empty message, which makes it fit to run before each read.
Outcome SaleRegister::replayPaymentJournal(RecordStore &store)
{
    const StoreRead journal = store.read(Keys::journalEncaissement);
    if (journal.failed())
        return Outcome::refusal(readFailureMessage(journal.error));
    if (journal.state != StoreRead::State::Value)
        return Outcome::success(QString());

    const QString invalid = u"Journal d'encaissement invalide : intervention requise"_s;
    const std::optional<Record> object = Record::fromJson(journal.text.toUtf8());
    if (!object)
        return Outcome::refusal(invalid);
    const std::optional<Record> payment = objectMember(*object, u"paiement");
    const std::optional<Record> entry = objectMember(*object, u"operation");
    // Both records need an id and the payment must point to this very entry; otherwise the journal
    // is kept and reported instead of being partly applied.
    if (!payment || !entry || !payment->hasText(kId) || !entry->hasText(kId)
        || !payment->textEquals(kFinanceId, entry->text(kId)))
        return Outcome::refusal(invalid);
    // Both registers are read before either is completed, so an unreadable one stops the replay
    // before it has changed the other.
    for (const QString &key : {Keys::encaissements, Keys::finances}) {
        if (readWholeCollection(store, key).failed())
            return Outcome::refusal(u"Registre invalide : reprise interrompue"_s);
    }
    if (!Journal::complete(store, Keys::journalEncaissement, journalParts(*payment, *entry)))
        return Outcome::writeFailure(Outcome::saveErrorMessage());
    return Outcome::success(QString());
}

// Registers the replay ahead of reads of either collection, since whichever is read first must
// already include the completed payment. The hooks and the reader share one text through a shared
// pointer, which keeps it alive after this method returns; a later replay that succeeds empties it
// again.
void SaleRegister::installJournalReplay(ShellState &shell)
{
    auto refusal = std::make_shared<QString>();
    const auto replay = [refusal](RecordStore &store) {
        const Outcome outcome = replayPaymentJournal(store);
        *refusal = outcome.isDone() ? QString() : outcome.message;
    };
    shell.addBeforeRead(Keys::finances, replay);
    shell.addBeforeRead(Keys::encaissements, replay);
    shell.setReader(Keys::encaissements, [refusal](const RecordStore &store) {
        // A refused replay makes the payments read as failed, with its message, rather than as a
        // list lacking the interrupted payment.
        if (!refusal->isEmpty())
            return CollectionRead{{}, *refusal};
        return readCollectionChecked(store, Keys::encaissements);
    });
}

// Applies the same validity test and conversion as SaleLookups::setPayments(), so the balance
// checked when paying agrees with the one shown on screen. It walks the whole list for one sale,
// so rows should use SaleLookups::paid() instead.
qint64 SaleRegister::paidAmount(const Record &sale, const RecordList &payments)
{
    const QString id = sale.text(kId);
    qint64 paid = 0;
    for (const Record &payment : payments) {
        if (payment.textEquals(kVenteId, id) && FinanceProtection::isValidPayment(payment))
            paid += qint64(payment.number(kMontant).value_or(0));
    }
    return paid;
}

// Gives a figure for display even for odd records: 12500.5 becomes 12501, and a missing or
// out-of-range total becomes 0. confirmPayment() reads the total itself and refuses in such cases.
qint64 SaleRegister::saleTotal(const Record &sale)
{
    const std::optional<Decimal> total = Decimal::fromRecord(sale, kTotal);
    if (!total)
        return 0;
    const Decimal whole = total->roundedHalfUp(0);
    return isExactWhole(whole) ? whole.mantissa() : 0;
}

// The order of the tests matters: a sale of 0 with nothing paid is "Soldée" because the first test
// wins. For a total of 50000, 0 paid gives "À confirmer" and 20000 gives "Partiellement payée".
QString SaleRegister::saleStatus(qint64 total, qint64 paid)
{
    if (paid >= total)
        return u"Soldée"_s;
    if (paid <= 0)
        return u"À confirmer"_s;
    return u"Partiellement payée"_s;
}

// A nature that is missing or unknown counts as a product, so callers have two cases to handle.
QString SaleRegister::saleNature(const Record &sale)
{
    return sale.textEquals(kNature, u"Animal") ? u"Animal"_s : u"Produit"_s;
}

// The searched text has to go through frenchLower() too, or capitals would not match. The spaces
// keep the end of one field from forming a word with the start of the next.
QString SaleRegister::customerHaystack(const Record &customer)
{
    return frenchLower(valueText(customer, kCode) + u' ' + valueText(customer, kNom) + u' '
                       + valueText(customer, u"telephone") + u' ' + valueText(customer, u"adresse"));
}

} // namespace veldra
