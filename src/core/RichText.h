#pragma once

#include <QList>
#include <QString>

namespace veldra {

// A piece of a sentence, drawn bold, muted (a label before its value) or plain. Rules build sentences of runs;
// the kit escapes every run when it draws them (setRichText), so a name taken
// from a record or a file is never read as markup.
struct TextRun
{
    QString text;
    bool bold = false;
    bool muted = false;
    bool operator==(const TextRun &) const = default;
};
using RichText = QList<TextRun>;

// The sentence without its bold parts.
inline QString plainText(const RichText &text)
{
    QString result;
    for (const TextRun &run : text)
        result += run.text;
    return result;
}

} // namespace veldra
