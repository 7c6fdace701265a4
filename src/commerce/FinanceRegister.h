#pragma once

#include "commerce/FinanceProtection.h"
#include "core/Clock.h"
#include "core/Outcome.h"
#include "core/Record.h"
#include "core/RegisterIndex.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace veldra {

class ShellState;

// Opening the edit form gives either the form or the refusal to report:
// nothing is changed either way, so it is not an Outcome of its own.
struct FinanceFormOpening
{
    std::optional<Record> form;
    Outcome refusal;
};

// Rules of the finance register (collection "finances") on the shell's lists:
// the form, saving, deleting and the list as the screen filters it. A form is
// a JSON object holding the dialog's fields by their record keys. A change is
// refused while the entries, or the payments received that protect some of
// them, could not be read; a done change is written through the shell, which
// keeps the previous list when the store refuses it.
class FinanceRegister
{
public:
    static QString codePrefix() { return QStringLiteral("FIN"); }
    // The fields the form edits, in form order.
    static const QStringList &formKeys();

    // Which entries are protected, from the shell's payments received.
    static FinanceProtection protection(const ShellState &shell);

    // A new entry: "Dépense", today's UTC date, "Alimentation", 0, "Espèces".
    static Record newForm(const Clock &clock);
    // The editable fields of an entry (not `id`, `code`, `createdAt`,
    // `origine`), or the refusal for a protected one. Neither for an entry
    // that is not in the list.
    static FinanceFormOpening editForm(const ShellState &shell, const QString &entryId);

    // Creates the entry when editedId is empty (put first with a new id, the
    // next FIN code over all digits of the codes and the creation time), else
    // lays the form over the stored entry; `montant` is stored as a number.
    static Outcome save(ShellState &shell, const QString &editedId, const Record &form);
    // The deletion confirmed by the user.
    static Outcome remove(ShellState &shell, const QString &entryId);

    // The list as the screen filters it: search over the non-empty values of
    // code, type, date, label, category, payment mode, observations and
    // origin; type filter "Toutes", "Recette", "Dépense"; stored order.
    static RegisterIndex index();
};

} // namespace veldra
