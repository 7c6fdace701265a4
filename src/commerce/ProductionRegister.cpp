/*
 * Applies the rules of the production register: it prepares forms, checks and saves productions,
 * deletes them and enters them into stock. An entry creates an article, a movement and a posting,
 * and from then on the posting blocks editing, deletion and a second entry. These three records
 * are written under a journal, which is replayed before the productions are read if it was left
 * behind. Each operation returns an Outcome, and refusals come before the first write. The file
 * also works out withdrawal dates directly from lists and builds the search index, whose linked
 * names are prepared once.
 */
#include "commerce/ProductionRegister.h"

#include "commerce/ProductionLookups.h"
#include "commerce/StockReference.h"
#include "commerce/StockRegister.h"
#include "core/Codes.h"
#include "core/Collections.h"
#include "core/Dates.h"
#include "core/Decimal.h"
#include "core/Journal.h"
#include "core/Keys.h"
#include "core/Livestock.h"
#include "core/Numbers.h"
#include "core/ShellState.h"
#include "core/Species.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const RecordKey kId(u"id");
const RecordKey kCode(u"code");
const RecordKey kEleveurId(u"eleveurId");
const RecordKey kElevageId(u"elevageId");
const RecordKey kTroupeauId(u"troupeauId");
const RecordKey kAnimalId(u"animalId");
const RecordKey kProduit(u"produit");
const RecordKey kDate(u"dateProduction");
const RecordKey kQuantite(u"quantite");
const RecordKey kUnite(u"unite");
const RecordKey kPrix(u"prixUnitaire");
const RecordKey kStatut(u"statut");
const RecordKey kProductionId(u"productionId");
const RecordKey kMovementId(u"movementId");
const RecordKey kStockId(u"stockId");

QString notFound()
{
    return u"Production introuvable"_s;
}

QString unreadablePostings()
{
    return u"Registre des entrées de production illisible : ne pas poursuivre"_s;
}

// The postings read again from the store: every object, with or without id.
// A value that does not parse or is not an array is refused rather than
// taken for an empty register, which would let a production enter twice and
// write one posting over the others.
struct PostingsRead
{
    // Left empty when refusal is set, so the refusal must be tested before the records are used.
    RecordList records;
    QString refusal;
};

PostingsRead readPostings(const RecordStore &store)
{
    // Two failures are told apart: a read that reports its own error passes that message on, while
    // content that cannot be used as a list gets the fixed text above.
    const LooseCollection read = readLooseCollection(store, Keys::productionEntrees);
    if (!read.error.isEmpty())
        return {{}, read.error};
    if (read.unreadable)
        return {{}, unreadablePostings()};
    return {read.records, {}};
}

const Record *postingOf(const RecordList &postings, const QString &productionId)
{
    // The first match is returned as a pointer into the given list, which must outlive its use.
    for (const Record &posting : postings) {
        if (posting.textEquals(kProductionId, productionId))
            return &posting;
    }
    return nullptr;
}

// A member holding a JSON object, as stored; none otherwise.
std::optional<Record> objectMember(const Record &record, const RecordKey &key)
{
    // Looks at the first raw byte before parsing, so a missing member, a string, a number or null
    // gives none instead of a half-usable record.
    const QByteArrayView raw = record.rawValue(key);
    if (raw.isEmpty() || raw.front() != '{')
        return std::nullopt;
    return Record::fromJson(raw);
}

QByteArray journalText(const Record &posting, const Record &stock, const Record &movement)
{
    // Each record is already JSON, so the texts are joined without another encoding. The three
    // member names are the ones replayProductionJournal looks for and must change in both places.
    return "{\"posting\":" + posting.toJson() + ",\"stock\":" + stock.toJson()
        + ",\"movement\":" + movement.toJson() + '}';
}

QList<JournalPart> journalParts(const Record &posting, const Record &stock, const Record &movement)
{
    // Used both for the first write and for the replay, so the two handle the same records. The
    // posting names productionId as its key because it is built without an id of its own.
    return {{Keys::stocks, stock},
            {Keys::mouvements, movement},
            {Keys::productionEntrees, posting, u"productionId"_s}};
}

} // namespace

const QStringList &ProductionRegister::products()
{
    static const QStringList list = {u"Lait"_s, u"Viande"_s,         u"Laine"_s,  u"Poils"_s,
                                     u"Œufs"_s, u"Peaux et cuirs"_s, u"Fumier"_s, u"Autre"_s};
    return list;
}

const QStringList &ProductionRegister::units()
{
    static const QStringList list = {u"litres"_s, u"kg"_s, u"tonnes"_s, u"unités"_s};
    return list;
}

// Products not named here, including unknown or empty ones, are measured in kg.
QString ProductionRegister::unitFor(const QString &product)
{
    if (product == u"Lait"_s)
        return u"litres"_s;
    if (product == u"Œufs"_s || product == u"Peaux et cuirs"_s)
        return u"unités"_s;
    return u"kg"_s;
}

// The fields the form may change. saveProduction copies exactly these, so a field missing here is
// never saved from a form, and id, code and createdAt stay out of its reach.
const QStringList &ProductionRegister::formKeys()
{
    static const QStringList keys
        = {u"eleveurId"_s,      u"elevageId"_s, u"produit"_s, u"troupeauId"_s,   u"animalId"_s,
           u"dateProduction"_s, u"quantite"_s,  u"unite"_s,   u"prixUnitaire"_s, u"observations"_s};
    return keys;
}

Record ProductionRegister::newForm(const ProductionLookups &lookups, const QString &todayUtc)
{
    const QString breederId = lookups.breeders().isEmpty() ? QString() : lookups.breeders().first().text(kId);
    // Prefers a farm of the first breeder. If that breeder has none, the first farm of the whole
    // list is proposed; saveProduction still checks that the two belong together.
    QList<qsizetype> farms = lookups.farmsOf(breederId);
    if (farms.isEmpty())
        farms = lookups.farmsOf(QString());
    // With no farm at all the form opens with an empty farm id, which saveProduction refuses.
    const QString farmId = farms.isEmpty() ? QString() : lookups.farms().at(farms.first()).text(kId);
    return Record{{u"eleveurId"_s, breederId}, {u"elevageId"_s, farmId},
                  {u"produit"_s, u"Lait"_s},   {u"troupeauId"_s, QString()},
                  {u"animalId"_s, QString()},  {u"dateProduction"_s, todayUtc},
                  {u"quantite"_s, 0},          {u"unite"_s, u"litres"_s},
                  {u"prixUnitaire"_s, 0},      {u"observations"_s, QString()}};
}

ProductionFormOpening ProductionRegister::editForm(const ShellState &shell, const ProductionLookups &lookups,
                                                   const QString &productionId)
{
    const RecordList &productions = shell.list(Keys::production);
    const qsizetype at = indexOfId(productions, productionId);
    if (at < 0)
        return {std::nullopt, Outcome::refusal(notFound())};
    // Refused at opening already, so that nobody fills in a form that saveProduction would turn
    // down.
    if (lookups.posting(productionId))
        return {std::nullopt,
                Outcome::refusal(
                    u"Production entrée en stock : modification bloquée pour préserver la traçabilité"_s)};
    return {editableFields(productions.at(at)), {}};
}

Outcome ProductionRegister::saveProduction(ShellState &shell, const ProductionLookups &lookups,
                                           const Record &form, const QString &editedId)
{
    // If the stored productions could not be read, the list in memory does not stand for them, and
    // saving it would replace them.
    if (const QString unread = shell.listError(Keys::production); !unread.isEmpty())
        return Outcome::refusal(unread);

    // 1. Quantity, price, date, breeder, farm and product.
    const std::optional<Decimal> quantity = Decimal::fromRecord(form, kQuantite);
    const std::optional<Decimal> price = Decimal::fromRecord(form, kPrix);
    const QString date = valueText(form, kDate);
    const QString breederId = valueText(form, kEleveurId);
    const QString farmId = valueText(form, kElevageId);
    const QString product = valueText(form, kProduit).trimmed();
    const Record *farm = lookups.farm(farmId);
    // The pointer test comes before the breeder comparison, which needs a farm that was found. A
    // quantity of 0 is refused but a price of 0 is accepted.
    if (!quantity || quantity->isNegative() || quantity->isZero() || !price || price->isNegative()
        || date.isEmpty() || farmId.isEmpty() || breederId.isEmpty() || product.isEmpty() || !farm
        || !farm->textEquals(kEleveurId, breederId))
        return Outcome::refusal(
            u"Production invalide : contrôlez les quantités et le rattachement éleveur/élevage"_s);

    // 2. Not after the current UTC date.
    if (date > shell.clock().todayUtc())
        return Outcome::refusal(u"La date de production ne peut pas être dans le futur"_s,
                                u"dateProduction"_s);

    // 3. The herd, of the chosen farm.
    const QString herdId = valueText(form, kTroupeauId);
    // A production may go without a herd; an empty id skips the check.
    if (!herdId.isEmpty()) {
        const Record *herd = lookups.herd(herdId);
        if (!herd || !herd->textEquals(kElevageId, farmId))
            return Outcome::refusal(u"Troupeau absent ou rattaché à un autre élevage"_s, u"troupeauId"_s);
    }

    // 4. The animal, of the chosen farm and herd.
    const QString animalId = valueText(form, kAnimalId);
    if (!animalId.isEmpty()) {
        const Record *animal = lookups.animal(animalId);
        // The herd is compared only when one was chosen. Without it, an animal of any herd of the
        // farm is accepted.
        if (!animal || !animal->textEquals(kElevageId, farmId)
            || (!herdId.isEmpty() && !animal->textEquals(kTroupeauId, herdId)))
            return Outcome::refusal(u"Animal incompatible avec l'élevage ou le troupeau choisi"_s,
                                    u"animalId"_s);
    }

    // A working copy: the shell's list stays as it is until commit, so a refusal below leaves
    // nothing to undo.
    RecordList productions = shell.list(Keys::production);
    const bool editing = !editedId.isEmpty();
    // Stays at -1 for a new production and is used as a position only when editing.
    const qsizetype at = editing ? indexOfId(productions, editedId) : -1;
    if (editing && at < 0)
        return Outcome::refusal(notFound());
    // 5. Frozen once entered into stock.
    if (editing && lookups.posting(editedId))
        return Outcome::refusal(u"Modification refusée : production déjà entrée en stock"_s);

    // 6. Quantity and price stored as numbers.
    Record record;
    QString id = editedId;
    if (editing) {
        // Starts from the stored record, so members outside the form, such as code and createdAt,
        // survive the edit.
        record = productions.at(at);
    } else {
        id = newId();
        // The code is worked out from the list before the new record joins it.
        record
            = Record{{u"id"_s, id}, {u"code"_s, nextCode(productions, codePrefix(), CodeReading::AllDigits)}};
    }
    // Quantity and price are stored from the decimals checked above and the product from its
    // trimmed text, so what is saved is what was validated. The other fields are copied as text.
    for (const QString &key : formKeys()) {
        if (key == u"quantite"_s)
            record.insert(key, *quantity);
        else if (key == u"prixUnitaire"_s)
            record.insert(key, *price);
        else if (key == u"produit"_s)
            record.insert(key, product);
        else
            record.insert(key, valueText(form, key));
    }
    QString message = u"Production modifiée"_s;
    if (editing) {
        // An edited production keeps its place in the list, while a new one goes to the front.
        productions[at] = record;
    } else {
        record.insert(u"createdAt"_s, shell.clock().nowIso());
        productions.prepend(record);
        // Asked on the finished record, because the answer depends on its product, date, animal
        // and herd. A withdrawal does not stop the save; it only changes the message, and
        // enterProductionInStock is where it blocks.
        const QString withdrawal = lookups.withdrawalDate(record);
        message = withdrawal.isEmpty() ? u"Production enregistrée"_s
                                       : u"Production enregistrée · délai d'attente jusqu'au "_s
                + formatDate(withdrawal) + u" : produit à écarter de la vente"_s;
    }
    // The outcome built here carries the new list and the id, but the caller receives the answer
    // of commit.
    return shell.commit(Keys::production, Outcome::success(message, productions, id));
}

Outcome ProductionRegister::deleteProduction(ShellState &shell, const ProductionLookups &lookups,
                                             const QString &productionId)
{
    if (const QString unread = shell.listError(Keys::production); !unread.isEmpty())
        return Outcome::refusal(unread);
    RecordList productions = shell.list(Keys::production);
    const qsizetype at = indexOfId(productions, productionId);
    if (at < 0)
        return Outcome::refusal(notFound());
    // The posting refers to the production by id; removing the production would leave that posting
    // without its source.
    if (lookups.posting(productionId))
        return Outcome::refusal(u"Suppression refusée : production liée à une entrée en stock"_s);
    productions.removeAt(at);
    return shell.commit(Keys::production,
                        Outcome::success(u"Production supprimée"_s, productions, productionId));
}

Outcome ProductionRegister::enterProductionInStock(ShellState &shell, const ProductionLookups &lookups,
                                                   const QString &productionId)
{
    // All four collections must have been read, since the entry relies on the productions and adds
    // to the other three.
    if (const QString unread
        = shell.listError({Keys::production, Keys::productionEntrees, Keys::stocks, Keys::mouvements});
        !unread.isEmpty())
        return Outcome::refusal(unread);
    const RecordList &productions = shell.list(Keys::production);
    const qsizetype at = indexOfId(productions, productionId);
    if (at < 0)
        return Outcome::refusal(notFound());
    // Kept as a copy, so the entry does not depend on the shell's list while changes are applied
    // to it.
    const Record production = productions.at(at);
    RecordStore &store = shell.store();

    // 1. A posting the screen knows.
    if (lookups.posting(productionId))
        return Outcome::refusal(u"Entrée en stock déjà enregistrée"_s);
    // 2. An entry left half-written, completed at the next start.
    const StoreRead journal = store.read(Keys::productionJournal);
    if (journal.failed())
        return Outcome::refusal(readFailureMessage(journal.error));
    if (journal.state == StoreRead::State::Value)
        return Outcome::refusal(u"Opération précédente en attente : redémarrez VELDRA Élevage"_s);
    // 3. The quantity.
    const std::optional<Decimal> quantity = Decimal::fromRecord(production, kQuantite);
    // Checked again although saveProduction does so, because the record comes from storage and not
    // from a form.
    if (!quantity || quantity->isNegative() || quantity->isZero())
        return Outcome::refusal(u"Quantité de production invalide"_s);
    // 4. Milk and meat under a withdrawal period.
    if (const QString withdrawal = lookups.withdrawalDate(production); !withdrawal.isEmpty())
        return Outcome::refusal(u"Entrée refusée : délai d'attente sanitaire jusqu'au "_s
                                + formatDate(withdrawal));
    // 5. The postings as stored now.
    const PostingsRead postings = readPostings(store);
    if (!postings.refusal.isEmpty())
        return Outcome::refusal(postings.refusal);
    // The screen's postings may be older than the store; this second test catches a posting
    // written since they were loaded.
    if (postingOf(postings.records, productionId))
        return Outcome::refusal(u"Production déjà entrée en stock"_s);
    // 6. The articles and movements as stored now; a value that does not
    // parse is never written over.
    const CollectionRead articles = readWholeCollection(store, Keys::stocks);
    if (articles.failed())
        return Outcome::refusal(articles.error);
    if (const CollectionRead movements = readWholeCollection(store, Keys::mouvements); movements.failed())
        return Outcome::refusal(movements.error);

    // One timestamp serves the article, the movement and the posting, so the records of one entry
    // share the same time.
    const QString now = shell.clock().nowIso();
    const QString code = valueText(production, kCode);
    const QString product = valueText(production, kProduit);
    const QString unit = valueText(production, kUnite);
    QString farmName = lookups.farmName(production);
    // farmName is empty both for a missing farm and for a farm without a name, so the farm itself
    // is looked up: only a missing one is labelled as unattached.
    if (!lookups.farm(production.text(kElevageId)))
        farmName = u"Non rattaché"_s;
    // Each entry opens a new article instead of adding to an existing one. Its code follows those
    // just read from the store, not those in the shell's list.
    const Record article = StockRegister::articleRecord(
        newId(), nextCode(articles.records, StockRegister::codePrefix(), CodeReading::AllDigits), product,
        StockReference::categories().first(), *quantity, unit,
        product == u"Lait"_s ? StockReference::dairyPlace() : StockReference::defaultPlace(), Decimal(),
        StockReference::productionLotObservations(code, farmName), now);
    // The lot starts from nothing: for 12.5 litres the figures passed are 12.5, 0 and 12.5.
    const Record movement
        = StockRegister::movementRecord(article, StockOperation::Entry, *quantity, Decimal(), *quantity,
                                        StockReference::productionMotif(code), now);
    const QString stockCode = article.text(kCode);
    // The posting ties the production to its article and movement by id. The replay compares these
    // ids with the records in the journal and refuses it if they differ.
    Record posting{{u"productionId"_s, productionId},
                   {u"productionCode"_s, code},
                   {u"stockId"_s, article.text(kId)},
                   {u"stockCode"_s, stockCode},
                   {u"movementId"_s, movement.text(kId)},
                   {u"quantity"_s, 0},
                   {u"unite"_s, unit},
                   {u"createdAt"_s, now}};
    // Puts the exact decimal in place of the 0 given above.
    posting.insert(u"quantity", *quantity);

    // 7. The journal, then the three collections and the removal of the
    // journal in one write.
    QString readError;
    // The journal holds all three records in full, so an interrupted entry can be finished from it
    // alone, with the same ids and codes.
    const Journal::Step step = Journal::writeTogether(
        store, Keys::productionJournal, QString::fromUtf8(journalText(posting, article, movement)),
        journalParts(posting, article, movement),
        [&shell](const QList<StoreChange> &changes) { return shell.applyLists(changes); }, &readError);
    switch (step) {
    case Journal::Step::Done:
        // No list is returned with this success: the changed collections go to the shell through
        // the callback above.
        return Outcome::success(u"Entrée en stock "_s + stockCode + u" enregistrée"_s, {}, productionId);
    case Journal::Step::PartNotRead:
        return Outcome::refusal(readError);
    case Journal::Step::JournalNotWritten:
        // Nothing was written: the entry may be tried again.
        return Outcome::writeFailure(Outcome::saveErrorMessage());
    default:
        // 8. The journal stays; the next start completes the entry.
        return Outcome::writeFailure(
            u"Enregistrement incomplet : ne recommencez pas, redémarrez pour reprise"_s);
    }
}

// Works on the store alone, without the shell's lists, so it can run before they are read. Success
// with an empty message means that nothing was pending or that the entry is now complete.
Outcome ProductionRegister::replayProductionJournal(RecordStore &store)
{
    // 1. Nothing pending.
    const StoreRead journal = store.read(Keys::productionJournal);
    if (journal.failed())
        return Outcome::refusal(readFailureMessage(journal.error));
    if (journal.state != StoreRead::State::Value)
        return Outcome::success(QString());

    // 2. The three records, tied together.
    const QString invalid = u"Journal de production invalide"_s;
    const std::optional<Record> object = Record::fromJson(journal.text.toUtf8());
    if (!object)
        return Outcome::refusal(invalid);
    // The parts must be objects that carry their ids and agree with each other: the posting has to
    // name this very movement and this very article. Otherwise nothing is written and the journal
    // stays in place.
    const std::optional<Record> posting = objectMember(*object, u"posting");
    const std::optional<Record> stock = objectMember(*object, u"stock");
    const std::optional<Record> movement = objectMember(*object, u"movement");
    if (!posting || !stock || !movement || !posting->hasText(kProductionId) || !movement->hasText(kId)
        || !stock->hasText(kId) || !posting->textEquals(kMovementId, movement->text(kId))
        || !posting->textEquals(kStockId, stock->text(kId)))
        return Outcome::refusal(invalid);

    // 3. The postings, articles and movements as stored.
    const PostingsRead postings = readPostings(store);
    if (!postings.refusal.isEmpty())
        return Outcome::refusal(postings.refusal);
    // A posting with the same movement id is this entry's own, already written, and the replay
    // goes on. A different movement id means the production was entered another way, and
    // completing would give it two entries.
    if (const Record *existing = postingOf(postings.records, posting->text(kProductionId));
        existing && !existing->textEquals(kMovementId, movement->text(kId)))
        return Outcome::refusal(u"Conflit d'entrée en stock"_s);
    // Both collections must be readable before anything is completed, so that adding a record
    // cannot replace content that did not parse.
    for (const QString &key : {Keys::stocks, Keys::mouvements}) {
        if (const CollectionRead read = readWholeCollection(store, key); read.failed())
            return Outcome::refusal(read.error);
    }

    // 4. What is missing, then the journal removed.
    if (!Journal::complete(store, Keys::productionJournal, journalParts(*posting, *stock, *movement)))
        return Outcome::writeFailure(Outcome::saveErrorMessage());
    return Outcome::success(QString());
}

void ProductionRegister::installJournalReplay(ShellState &shell)
{
    // Shared by the two functions below, which outlive this call: the first records the result of
    // the replay and the second reads it.
    auto refusal = std::make_shared<QString>();
    // Runs ahead of the reader, so a pending entry is finished or refused before productions are
    // shown. A later successful replay clears the earlier refusal.
    shell.addBeforeRead(Keys::production, [refusal](RecordStore &store) {
        const Outcome outcome = replayProductionJournal(store);
        *refusal = outcome.isDone() ? QString() : outcome.message;
    });
    shell.setReader(Keys::production, [refusal](const RecordStore &store) {
        // A failed replay is reported as a read error of the productions. The listError tests
        // above then refuse saving, deleting and stock entry until it is resolved.
        if (!refusal->isEmpty())
            return CollectionRead{{}, *refusal};
        return readCollectionChecked(store, Keys::production);
    });
}

// Walks the whole lists for one production, with no groups prepared;
// ProductionLookups::withdrawalDate answers the same question for a screen with many.
QString ProductionRegister::productionWithdrawalDate(const Record &production, const RecordList &animals,
                                                     const RecordList &interventions)
{
    if (!production.textEquals(kProduit, u"Lait") && !production.textEquals(kProduit, u"Viande"))
        return QString();
    const QString reference = production.text(kDate);
    const QString animalId = production.text(kAnimalId);
    const QString herdId = production.text(kTroupeauId);
    QString latest;
    for (const Record &animal : animals) {
        // A linked animal is taken whatever its status and the herd is then ignored. Without one,
        // only the present animals of the herd count, and with neither the result stays empty.
        const bool concerned = !animalId.isEmpty() ? animal.textEquals(kId, animalId)
                                                   : !herdId.isEmpty()
                && animal.textEquals(kTroupeauId, herdId) && animal.textEquals(kStatut, statusPresent);
        if (!concerned)
            continue;
        const QString end = withdrawalEndDate(animal, interventions, reference);
        // Keeps the latest end: 2026-03-10 followed by 2026-03-14 gives 2026-03-14, and an animal
        // without an end changes nothing.
        if (end > latest)
            latest = end;
        // The linked animal has been found, so later records with the same id are not considered.
        if (!animalId.isEmpty())
            break;
    }
    return latest;
}

namespace {

// The names a production's search text holds, lower-cased once per breeder,
// farm and herd rather than once per production, and found by the id's
// stored bytes. Made when the index is, then only read (the texts are made
// on a worker thread).
class LinkedNames
{
public:
    explicit LinkedNames(const ProductionLookups &lookups)
    {
        static const RecordKey kNom(u"nom");
        static const RecordKey kPrenom(u"prenom");
        // Last name before first name, the order also used by the slower path in index(), so both
        // give the same search text.
        fill(m_breeders, lookups.breeders(), {&kNom, &kPrenom});
        fill(m_farms, lookups.farms(), {&kNom});
        fill(m_herds, lookups.herds(), {&kNom});
    }

    // Adds the names of the records the production names; false when an id
    // is not stored as plain bytes, for the caller to look it up as a text.
    bool add(const Record &production, SearchText &text) const
    {
        const std::optional<QByteArrayView> ids[]
            = {production.rawText(kEleveurId), production.rawText(kElevageId), production.rawText(kTroupeauId)};
        // All three ids are checked before any name is added. Stopping halfway would leave names
        // in the text that the caller's own look-up then adds a second time.
        for (const std::optional<QByteArrayView> &id : ids) {
            // A backslash means the stored bytes are an escaped form of the id and would not match
            // the decoded ids used as keys.
            if (!id || id->contains('\\'))
                return false;
        }
        const QHash<QByteArray, QByteArray> *tables[] = {&m_breeders, &m_farms, &m_herds};
        for (int i = 0; i < 3; ++i) {
            // The key only borrows the record's bytes for the duration of the search, which avoids
            // a copy per production. An empty or unknown id finds nothing and adds nothing.
            const auto found = tables[i]->constFind(QByteArray::fromRawData(ids[i]->data(), ids[i]->size()));
            if (found != tables[i]->cend())
                text.addLowered(*found);
        }
        return true;
    }

private:
    // The names of the first record of each id, joined as the search joins
    // non-empty fields.
    static void fill(QHash<QByteArray, QByteArray> &table, const RecordList &records,
                     std::initializer_list<const RecordKey *> keys)
    {
        static const RecordKey kId(u"id");
        for (const Record &record : records) {
            const QString id = record.text(kId);
            // Records without an id are skipped, and the first record of a repeated id wins, as in
            // the look-ups by id.
            if (id.isEmpty() || table.contains(id.toUtf8()))
                continue;
            QByteArray joined;
            SearchText names(joined, SearchText::Joining::NonEmptyFields);
            for (const RecordKey *key : keys)
                names.add(record, *key);
            table.insert(id.toUtf8(), joined);
        }
    }

    QHash<QByteArray, QByteArray> m_breeders;
    QHash<QByteArray, QByteArray> m_farms;
    QHash<QByteArray, QByteArray> m_herds;
};

} // namespace

// The index keeps the pointer it is given, so the look-ups must be non-null and outlive it.
RegisterIndex ProductionRegister::index(const ProductionLookups *lookups)
{
    // Built here once and shared by the function below, so the tables live as long as the index
    // uses them.
    auto names = std::make_shared<const LinkedNames>(*lookups);
    return RegisterIndex(
        [lookups, names](const Record &r, SearchText &s) {
            static const RecordKey kNom(u"nom");
            static const RecordKey kPrenom(u"prenom");
            s.add(r, kCode).add(r, kProduit).add(r, kDate).add(r, kUnite);
            // The prepared names cover the usual case. The look-ups below serve productions with a
            // missing or escaped id and add breeder, farm and herd in the same order.
            if (names->add(r, s))
                return;
            if (const Record *breeder = lookups->breeder(r.text(kEleveurId)))
                s.add(*breeder, kNom).add(*breeder, kPrenom);
            if (const Record *farm = lookups->farm(r.text(kElevageId)))
                s.add(*farm, kNom);
            if (const Record *herd = lookups->herd(r.text(kTroupeauId)))
                s.add(*herd, kNom);
        },
        SearchText::Joining::NonEmptyFields);
}

// Only builds the question; the checks are left to enterProductionInStock. The warning matters
// because a posted production can no longer be edited or deleted here.
QString ProductionRegister::entryQuestion(const Record &production)
{
    return u"Entrer "_s + formatNumber(production, kQuantite) + u' ' + valueText(production, kUnite)
        + u" de "_s + valueText(production, kCode)
        + u" dans un nouveau lot de stock ? Cette opération est irréversible."_s;
}

// Names the code and the product so that the user can recognise the record; whether it may be
// deleted is decided in deleteProduction.
QString ProductionRegister::deleteQuestion(const Record &production)
{
    return u"La production "_s + valueText(production, kCode) + u" · "_s + valueText(production, kProduit)
        + u" sera supprimée de cet ordinateur."_s;
}

} // namespace veldra
