/*
 * Opens, saves and removes finance entries on the shell's lists, and builds the search index for
 * them. A change is refused first if a needed list was not read, then if the entry is gone or
 * protected; a creation skips that lookup. The change is made on a local copy of the list, which
 * takes effect only through the shell's commit. No state is kept between calls, so the protection
 * is worked out again from the shell's current payments.
 */
#include "commerce/FinanceRegister.h"

#include "commerce/FinanceReference.h"
#include "core/Codes.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/Numbers.h"
#include "core/ShellState.h"

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

QString editRefused()
{
    return u"Écriture liée à un autre module : modification interdite"_s;
}

// Why the register cannot be changed: the entries, or the payments received
// that protect some of them, could not be read.
QString unreadLists(const ShellState &shell)
{
    return shell.listError(QStringList{Keys::finances, Keys::encaissements});
}

// The form's fields as stored: texts as typed, `montant` as a number (an
// unreadable amount reads 0).
Record storedFields(const Record &form)
{
    // Only the known form keys are read, so an extra value in the form, such as an `id`, cannot
    // overwrite the stored one.
    Record fields;
    for (const QString &key : FinanceRegister::formKeys()) {
        if (key == "montant"_L1)
            fields.insert(key, numberOr0(form, key));
        else
            fields.insert(key, valueText(form, key));
    }
    return fields;
}

} // namespace

const QStringList &FinanceRegister::formKeys()
{
    static const QStringList keys = {u"type"_s,    u"dateOperation"_s, u"libelle"_s,     u"categorie"_s,
                                     u"montant"_s, u"modePaiement"_s,  u"observations"_s};
    return keys;
}

FinanceProtection FinanceRegister::protection(const ShellState &shell)
{
    return FinanceProtection(shell.list(Keys::encaissements));
}

Record FinanceRegister::newForm(const Clock &clock)
{
    return Record{{u"type"_s, financeExpenseType()},
                  {u"dateOperation"_s, clock.todayUtc()},
                  {u"libelle"_s, QString()},
                  {u"categorie"_s, u"Alimentation"_s},
                  {u"montant"_s, 0},
                  {u"modePaiement"_s, u"Espèces"_s},
                  {u"observations"_s, QString()}};
}

FinanceFormOpening FinanceRegister::editForm(const ShellState &shell, const QString &entryId)
{
    const Record entry = findById(shell.list(Keys::finances), entryId);
    if (entry.isEmpty())
        return {};
    // Checked before the form opens and again in save, because the lists may change while the
    // dialog is open.
    if (protection(shell).isProtected(entry))
        return {std::nullopt, Outcome::refusal(editRefused())};
    Record form;
    for (const QString &key : formKeys())
        form.insert(key, valueText(entry, key));
    return {form, {}};
}

Outcome FinanceRegister::save(ShellState &shell, const QString &editedId, const Record &form)
{
    if (const QString unread = unreadLists(shell); !unread.isEmpty())
        return Outcome::refusal(unread);
    RecordList list = shell.list(Keys::finances);
    // -1 stands for a creation when editedId is empty; for an edit it means that the id was not
    // found, which the next block refuses.
    const qsizetype at = editedId.isEmpty() ? -1 : indexOfId(list, editedId);
    if (!editedId.isEmpty()) {
        // The entry went away while the form was open: nothing to lay the form over.
        if (at < 0)
            return Outcome::refusal(Outcome::saveErrorMessage());
        if (protection(shell).isProtected(list.at(at)))
            return Outcome::refusal(editRefused());
    }
    const Record fields = storedFields(form);
    // The dialog lets 0 through, but an entry needs more than 0. An amount such as "abc" reads 0
    // and is refused here too, and the negated comparison would also refuse NaN.
    if (fields.text("libelle"_L1).trimmed().isEmpty() || !(fields.value("montant"_L1).toDouble() > 0))
        return Outcome::refusal(u"Libellé et montant positif obligatoires"_s);

    if (at >= 0) {
        Record entry = list.at(at);
        // Only the seven form fields are replaced; `id`, `code`, `createdAt`, `origine` and
        // whatever else the entry holds stay as they were.
        for (auto it = fields.begin(); it != fields.end(); ++it)
            entry.insert(it.key(), it.value());
        list[at] = entry;
        return shell.commit(Keys::finances,
                            Outcome::success(u"Opération financière modifiée"_s, list, editedId));
    }
    Record entry = fields;
    const QString id = newId();
    entry.insert(u"id"_s, id);
    // Worked out while the list holds only the existing entries; the new one joins it afterwards,
    // at the front.
    entry.insert(u"code"_s, nextCode(list, codePrefix(), CodeReading::AllDigits));
    entry.insert(u"createdAt"_s, shell.clock().nowIso());
    list.prepend(entry);
    return shell.commit(Keys::finances, Outcome::success(u"Opération financière enregistrée"_s, list, id));
}

Outcome FinanceRegister::remove(ShellState &shell, const QString &entryId)
{
    if (const QString unread = unreadLists(shell); !unread.isEmpty())
        return Outcome::refusal(unread);
    RecordList list = shell.list(Keys::finances);
    const qsizetype at = indexOfId(list, entryId);
    // Already gone: nothing to remove, nothing to say.
    if (at < 0)
        return Outcome::refusal({});
    // Checked here as well as by the row action, since a payment may have come in after the
    // confirmation was opened.
    if (protection(shell).isProtected(list.at(at)))
        return Outcome::refusal(u"Écriture liée à un autre module : suppression interdite"_s);
    list.removeAt(at);
    return shell.commit(Keys::finances, Outcome::success(u"Opération financière supprimée"_s, list, entryId));
}

RegisterIndex FinanceRegister::index()
{
    // Static, so that the lambda below can use the keys without a capture after this function has
    // returned.
    static const RecordKey keys[] = {u"code",      u"type",         u"dateOperation", u"libelle",
                                     u"categorie", u"modePaiement", u"observations",  u"origine"};
    RegisterIndex index(
        [](const Record &entry, SearchText &text) {
            for (const RecordKey &key : keys)
                text.add(entry, key);
        },
        SearchText::Joining::NonEmptyFields);
    // Positions 0, 1 and 2 must follow the order of financeTypeFilters(). The label is also the
    // only text handed over for the match, so it has to equal the stored `type`.
    const QStringList &types = financeTypeFilters();
    index.addFilter(u"type"_s,
                    {RegisterIndex::Choice::all(types.at(0)),
                     RegisterIndex::Choice::whereText(types.at(1), u"type"),
                     RegisterIndex::Choice::whereText(types.at(2), u"type")});
    return index;
}

} // namespace veldra
