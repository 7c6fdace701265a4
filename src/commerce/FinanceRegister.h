#pragma once

#include "commerce/FinanceForm.h"
#include "commerce/FinanceProtection.h"
#include "core/Clock.h"
#include "core/Record.h"

#include <QString>

#include <optional>

namespace veldra {

class ShellState;

// What a change of the register gave: whether the list changed, and the one
// notice to show (success, refusal or write error).
struct FinanceOutcome
{
    bool changed = false;
    QString message;
    QString entryId; // the entry saved or deleted
};

// Opening the edit form either gives the form or the refusal to show.
struct FinanceFormOpening
{
    std::optional<FinanceForm> form;
    QString refusal;
};

// The operations of the finance screen on the shell's list of entries. Every
// change goes through the shell, which writes the store first and keeps the
// previous list when the write fails; that failure is reported, never shown
// as a success.
class FinanceRegister
{
public:
    FinanceRegister(ShellState &shell, const Clock &clock);

    const RecordList &entries() const;
    // Built from the shell's payments received.
    FinanceProtection protection() const;

    FinanceForm newForm() const;
    FinanceFormOpening editForm(const QString &id) const;

    // Creates the entry when editingId is empty, else lays the form over the stored entry.
    FinanceOutcome save(const FinanceForm &form, const QString &editingId = QString());
    // The deletion confirmed by the user.
    FinanceOutcome remove(const QString &id);

private:
    ShellState &m_shell;
    const Clock &m_clock;
};

} // namespace veldra
