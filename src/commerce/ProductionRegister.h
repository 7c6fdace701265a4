#pragma once

#include "core/Outcome.h"
#include "core/Record.h"
#include "core/RegisterIndex.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace veldra {

class ProductionLookups;
class RecordStore;
class ShellState;

// Opening the edit form gives the form, or the refusal to report.
struct ProductionFormOpening
{
    std::optional<Record> form;
    Outcome refusal;
};

// Rules of the production records (collection "production") and of their
// entry into stock: a new stock article of category "Production" with its
// first movement, and the posting that ties the production to them
// (collection "productionEntrees", keyed by `productionId`). The entry writes
// those three collections through the production journal, completed at the
// next start when the program stopped in between. A production with a
// posting is frozen: no edit, no deletion, no second entry.
//
// Operations work on the shell's lists and on the look-ups of the screen
// (ProductionLookups), made once when it opens; quantities and amounts are
// exact decimals.
class ProductionRegister
{
public:
    static QString codePrefix() { return QStringLiteral("PRD"); }
    // "Lait", "Viande", "Laine", "Poils", "Œufs", "Peaux et cuirs", "Fumier", "Autre".
    static const QStringList &products();
    // "litres", "kg", "tonnes", "unités".
    static const QStringList &units();
    // The unit the form proposes for a product ("litres" for "Lait", "kg" for an unknown one).
    static QString unitFor(const QString &product);
    // The fields of the form, in form order.
    static const QStringList &formKeys();

    // A new form: the first breeder, its first farm (or the first farm of
    // all), "Lait" in "litres", quantity and price 0, the given UTC date,
    // no herd, no animal.
    static Record newForm(const ProductionLookups &lookups, const QString &todayUtc);
    // The record without `id`, `code` and `createdAt`; refused once it has a posting.
    static ProductionFormOpening editForm(const ShellState &shell, const ProductionLookups &lookups,
                                          const QString &productionId);

    // The production form saved: a new record (put first, next PRD code) or
    // the edited one; checks in order, then one write of the collection.
    static Outcome saveProduction(ShellState &shell, const ProductionLookups &lookups, const Record &form,
                                  const QString &editedId);
    // The deletion confirmed by the user: refused once it has a posting.
    static Outcome deleteProduction(ShellState &shell, const ProductionLookups &lookups,
                                    const QString &productionId);
    // The entry into stock confirmed by the user: checks in order, then the
    // journal, the article, the movement and the posting.
    static Outcome enterProductionInStock(ShellState &shell, const ProductionLookups &lookups,
                                          const QString &productionId);

    // Completes a stock entry left half-written by the production journal.
    // Done ("" message) when there is no journal; refused, with the journal
    // kept and nothing changed, when it cannot be completed safely.
    static Outcome replayProductionJournal(RecordStore &store);
    // Runs the replay before the shell reads the production records; a
    // refused replay makes the production list unreadable (its message) so
    // that nothing is written from it until the data is repaired.
    static void installJournalReplay(ShellState &shell);

    // The last day milk or meat of the production must be kept out of sale,
    // or "": for "Lait" and "Viande", the latest withdrawalEndDate at the
    // production date of the linked animal, or else of the present animals
    // of the linked herd.
    static QString productionWithdrawalDate(const Record &production, const RecordList &animals,
                                            const RecordList &interventions);

    // The list as the screen searches it: code, product, date, unit,
    // breeder's `nom` and `prenom`, farm and herd names; stored order. The
    // look-ups must outlive the index.
    static RegisterIndex index(const ProductionLookups *lookups);

    // The question asked before an entry into stock.
    static QString entryQuestion(const Record &production);
    // "La production {code} · {produit} sera supprimée de cet ordinateur."
    static QString deleteQuestion(const Record &production);
};

} // namespace veldra
