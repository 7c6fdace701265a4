#pragma once

#include "core/Clock.h"
#include "core/Record.h"

#include <QString>

namespace veldra {

// The values of the entry dialog, as the fields hold them.
struct FinanceForm
{
    QString type;
    QString dateOperation;
    QString libelle;
    QString categorie;
    QString montant; // as typed; read as a number on saving
    QString modePaiement;
    QString observations;

    // A new entry: "Dépense", today's UTC date, "Alimentation", 0, "Espèces".
    static FinanceForm forNew(const Clock &clock);
    // Every editable field of a stored entry (not `id`, `code`, `createdAt`, `origine`).
    static FinanceForm fromEntry(const Record &entry);

    // From the dialog's values (texts; the amount as a number, or null when left empty).
    static FinanceForm fromValues(const Record &values);
    // The values to put into the dialog, keyed by field name.
    Record values() const;

    // The dialog submits only with a date, a label and a whole amount of at least 0.
    bool isComplete() const;
    // The amount as a number; an unreadable amount gives 0.
    double amount() const;
    // The fields as stored, with the amount as a number.
    Record fields() const;

    bool operator==(const FinanceForm &) const = default;
};

} // namespace veldra
