#pragma once

#include "core/Record.h"

#include <QString>

namespace veldra {

// The printable documents of the trade screen: the invoice of a sale and the
// receipt of one payment received, each one self-contained HTML page (style
// inline, no script, no image) that the host files in its temporary folder
// and opens in the browser. Building them reads the records and changes
// nothing; every value taken from a record, numbers included, is escaped
// (& < > " ' as entities). Amounts are in the French format with " FCFA";
// quantities and tax rates are written as the numbers stored.

// The invoice of a sale: its stored amounts and fiscal breakdown (a sale
// without one prints its total as "TOTAL HISTORIQUE"). `animalsText` lists the
// animals sold still found ("NE-0452 (Azawak, femelle), …", empty for a
// product); `structureName` is the name of the structure profile.
QString printInvoice(const Record &sale, const QString &animalsText, const QString &structureName);

// The receipt of a payment of `sale`, with the balance left after it: the
// sale's total less this payment and those of the same sale among `payments`
// created before it (by `createdAt` as text), never below 0.
QString printReceipt(const Record &payment, const Record &sale, const RecordList &payments,
                     const QString &structureName);

// The name printed at the head of both: the structure's, or the product's
// when the structure has none.
QString documentBrand(const QString &structureName);
// Escapes the five characters HTML gives a meaning to.
QString escapeHtml(const QString &text);

// What the host files the documents under.
inline QString invoiceKind() { return QStringLiteral("Facture"); }
inline QString receiptKind() { return QStringLiteral("Reçu"); }

// The notices around the printing.
QString invoiceOpenedMessage();
QString invoiceFailureMessage(const QString &hostError);
QString receiptFailureMessage(const QString &hostError);
QString receiptSaleMissingMessage();

} // namespace veldra
