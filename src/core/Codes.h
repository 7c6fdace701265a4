#pragma once

#include "core/Record.h"

#include <QString>

namespace veldra {

// How the number of an existing record code is read. Codes of the usual form
// PREFIX-0012 read 12 whichever way; the ways differ only on odd codes.
enum class CodeReading {
    // The trailing run of digits: "ANI-0012" → 12, "X12Y" → 0.
    TrailingDigits,
    // Every digit of the code, in order: "ELV-2024-7" → 20247.
    AllDigits,
    // The digits right after the first "PREFIX-", in any letter case:
    // "trp-0012b" → 12; 0 when there is none.
    DigitsAfterPrefix,
    // The last hyphen-separated part when it is a whole number (surrounding
    // spaces allowed): "VTE-2024-0012" → 12, "VTE-12a" → 0.
    LastPart,
    // What is left after removing the first "PREFIX-" (exact case) when it is
    // a whole number: "EQP-0012" → 12, "EQP-12-3" → 0.
    WithoutPrefix,
};

// The number read from one code as decimal digits without leading zeros
// ("0" when the code gives none). Codes may carry more digits than any
// integer type holds, so numbers stay decimal text.
QString codeNumber(const QString &code, const QString &prefix, CodeReading reading);

// The next code of a collection: prefix, "-", then the highest number read
// from the records' `code` (a missing or non-text code reads 0; the prefixes
// of the codes play no part) plus one, zero-padded to at least four digits.
// An empty list gives PREFIX-0001; after ANI-9999 comes ANI-10000.
QString nextCode(const RecordList &records, const QString &prefix,
                 CodeReading reading = CodeReading::TrailingDigits);

} // namespace veldra
