#pragma once

#include <QByteArrayView>

#include <functional>
#include <optional>
#include <vector>

namespace veldra {

// The one reader of JSON text in UTF-8 of the program (stored values,
// records, backups). It is strict: it accepts exactly what JSON.parse
// accepts (RFC 8259: blanks are space, tab, line feed and carriage return;
// strings are valid UTF-8 without raw control characters; \u escapes may
// stand for unpaired surrogates). It checks every byte it passes and builds
// nothing: the caller walks the level it wants and skips the rest, and
// member order is the text's own. Nesting is followed with a stack of bits
// instead of recursion, so no input can exhaust the call stack.
class JsonScanner
{
public:
    explicit JsonScanner(QByteArrayView text)
        : m_text(text)
    { }

    // Skips blanks; the next byte, or 0 at the end of the text.
    char peek();
    // Skips blanks and takes the given byte.
    bool take(char expected);
    // Reads a string. `raw` gets the bytes between the quotes, escapes as
    // written; `stringified` tells whether they are only escapes that
    // JSON.stringify writes too (\" \\ \b \f \n \r \t), so that the raw bytes
    // are already the stringified form of the value.
    bool readString(QByteArrayView *raw, bool *stringified = nullptr);

    // What skipValue saw of the value it passed.
    struct ValueFacts
    {
        qsizetype start = 0; // position of its first byte
        bool compact = true; // no blank between its tokens
        // For an object: its last member "id" is a JSON string, and some key
        // holds an escape.
        bool idIsText = false;
        bool escapedKeys = false;
        // For an object, when given: where each member's value starts,
        // counted from `start` (meaningful when the value is compact).
        std::vector<quint32> *valueStarts = nullptr;
    };
    // Skips one value of any kind, checking all of it.
    bool skipValue(ValueFacts *facts = nullptr);
    // Only blanks remain.
    bool atEnd();
    qsizetype position() const { return m_pos; }

private:
    bool skipString(bool *stringified = nullptr);
    bool skipNested(size_t base, ValueFacts *facts);

    QByteArrayView m_text;
    qsizetype m_pos = 0;
    std::vector<bool> m_open; // one entry per open container: true for an object
};

// Calls `element` with the text of each element of a JSON array, in order;
// false when the whole text is not one JSON array (some elements may have
// been given by then).
bool walkJsonArray(QByteArrayView text, const std::function<void(QByteArrayView)> &element);

// Number of elements when the whole text is one JSON array; none otherwise
// (not JSON, or another kind of value).
std::optional<qint64> jsonArrayLength(QByteArrayView text);

// The compact form of a checked JSON value: its text without the blanks
// between tokens.
QByteArray compactJson(QByteArrayView checked);

} // namespace veldra
