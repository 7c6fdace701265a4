#include "commerce/FinanceRegister.h"

#include "core/Codes.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/ShellState.h"

namespace veldra {

namespace {

QString writeError()
{
    return QStringLiteral("Erreur : impossible de sauvegarder.");
}

// Why the register cannot be changed: the entries, or the payments received
// that protect some of them, could not be read.
QString unreadLists(const ShellState &shell)
{
    return shell.listError(QStringList{Keys::finances, Keys::encaissements});
}

FinanceOutcome refused(const QString &message)
{
    return FinanceOutcome{false, message, QString()};
}

} // namespace

FinanceRegister::FinanceRegister(ShellState &shell, const Clock &clock)
    : m_shell(shell)
    , m_clock(clock)
{ }

const RecordList &FinanceRegister::entries() const
{
    return m_shell.list(Keys::finances);
}

FinanceProtection FinanceRegister::protection() const
{
    return FinanceProtection(m_shell.list(Keys::encaissements));
}

FinanceForm FinanceRegister::newForm() const
{
    return FinanceForm::forNew(m_clock);
}

FinanceFormOpening FinanceRegister::editForm(const QString &id) const
{
    const qsizetype index = indexOfId(entries(), id);
    if (index < 0)
        return {};
    const Record &entry = entries().at(index);
    if (protection().isProtected(entry))
        return {std::nullopt, QStringLiteral("Écriture liée à un autre module : modification interdite")};
    return {FinanceForm::fromEntry(entry), QString()};
}

FinanceOutcome FinanceRegister::save(const FinanceForm &form, const QString &editingId)
{
    if (const QString unread = unreadLists(m_shell); !unread.isEmpty())
        return refused(unread);
    RecordList list = entries();
    const qsizetype index = editingId.isEmpty() ? -1 : indexOfId(list, editingId);
    if (!editingId.isEmpty()) {
        // The entry went away while the form was open: nothing to lay the form over.
        if (index < 0)
            return refused(writeError());
        if (protection().isProtected(list.at(index)))
            return refused(QStringLiteral("Écriture liée à un autre module : modification interdite"));
    }
    if (form.libelle.trimmed().isEmpty() || !(form.amount() > 0))
        return refused(QStringLiteral("Libellé et montant positif obligatoires"));

    const Record fields = form.fields();
    Record entry;
    QString message;
    if (index >= 0) {
        entry = list.at(index);
        for (auto it = fields.begin(); it != fields.end(); ++it)
            entry.insert(it.key(), it.value());
        list[index] = entry;
        message = QStringLiteral("Opération financière modifiée");
    } else {
        entry = fields;
        entry.insert(QLatin1String("id"), newId());
        entry.insert(QLatin1String("code"), nextCode(list, QStringLiteral("FIN"), CodeReading::AllDigits));
        entry.insert(QLatin1String("createdAt"), m_clock.nowIso());
        list.prepend(entry);
        message = QStringLiteral("Opération financière enregistrée");
    }
    if (!m_shell.replaceList(Keys::finances, list))
        return refused(writeError());
    return {true, message, entry.text(QLatin1String("id"))};
}

FinanceOutcome FinanceRegister::remove(const QString &id)
{
    if (const QString unread = unreadLists(m_shell); !unread.isEmpty())
        return refused(unread);
    RecordList list = entries();
    const qsizetype index = indexOfId(list, id);
    if (index < 0)
        return {};
    if (protection().isProtected(list.at(index)))
        return refused(QStringLiteral("Écriture liée à un autre module : suppression interdite"));
    list.removeAt(index);
    if (!m_shell.replaceList(Keys::finances, list))
        return refused(writeError());
    return {true, QStringLiteral("Opération financière supprimée"), id};
}

} // namespace veldra
