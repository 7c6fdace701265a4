/*
 * Holds a finance entry as the user types it, with the amount kept as text until it is stored. A
 * form starts from forNew() or from a record; values() and fromValues() carry it back and forth
 * unchanged, even half typed. For storing, check isComplete() first and then take fields(), where
 * the amount becomes a number.
 */
#include "commerce/FinanceForm.h"

#include "commerce/FinanceReference.h"
#include "core/Numbers.h"

#include <cmath>

namespace veldra {

// The label stays empty, so a new form is not complete until one is typed. The date is the UTC
// day, which near midnight can differ from the local one.
FinanceForm FinanceForm::forNew(const Clock &clock)
{
    FinanceForm form;
    form.type = financeExpenseType();
    form.dateOperation = clock.todayUtc();
    form.categorie = QStringLiteral("Alimentation");
    form.montant = QStringLiteral("0");
    form.modePaiement = QStringLiteral("Espèces");
    return form;
}

FinanceForm FinanceForm::fromEntry(const Record &entry)
{
    FinanceForm form;
    form.type = valueText(entry, QLatin1String("type"));
    form.dateOperation = valueText(entry, QLatin1String("dateOperation"));
    form.libelle = valueText(entry, QLatin1String("libelle"));
    form.categorie = valueText(entry, QLatin1String("categorie"));
    form.montant = valueText(entry, QLatin1String("montant"));
    form.modePaiement = valueText(entry, QLatin1String("modePaiement"));
    form.observations = valueText(entry, QLatin1String("observations"));
    return form;
}

FinanceForm FinanceForm::fromValues(const Record &values)
{
    // Works because values() uses the same keys as a stored entry.
    return fromEntry(values);
}

Record FinanceForm::values() const
{
    return Record{{QLatin1String("type"), type},
                  {QLatin1String("dateOperation"), dateOperation},
                  {QLatin1String("libelle"), libelle},
                  {QLatin1String("categorie"), categorie},
                  {QLatin1String("montant"), montant},
                  {QLatin1String("modePaiement"), modePaiement},
                  {QLatin1String("observations"), observations}};
}

bool FinanceForm::isComplete() const
{
    // A blank amount is refused here, before it is read as a number.
    if (dateOperation.isEmpty() || libelle.isEmpty() || montant.trimmed().isEmpty())
        return false;
    const std::optional<double> value = readNumber(montant);
    // Whole amounts from zero up pass: 0 and 1500 do, -5 does not, and 12.5 fails because its
    // truncation is 12.
    return value && *value >= 0 && std::trunc(*value) == *value;
}

double FinanceForm::amount() const
{
    // An unreadable amount silently becomes 0, so this is meaningful only once isComplete() holds.
    return readNumber(montant).value_or(0);
}

// Carries only what the form edits; other keys of an entry, such as its code, are not in the
// result.
Record FinanceForm::fields() const
{
    return Record{{QLatin1String("type"), type},
                  {QLatin1String("dateOperation"), dateOperation},
                  {QLatin1String("libelle"), libelle},
                  {QLatin1String("categorie"), categorie},
                  {QLatin1String("montant"), amount()},
                  {QLatin1String("modePaiement"), modePaiement},
                  {QLatin1String("observations"), observations}};
}

} // namespace veldra
