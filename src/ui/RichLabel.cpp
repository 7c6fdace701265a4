/*
 * Turns a sentence of styled runs into HTML and shows it in a label, with the plain text as its
 * accessible name.
 */
#include "ui/RichLabel.h"

#include "ui/Theme.h"

#include <QLabel>

namespace veldra {

QString richTextHtml(const RichText &text)
{
    QString result;
    for (const TextRun &run : text) {
        // Escaping must precede the tags, or they would be escaped too: a bold "A<B" becomes
        // "<b>A&lt;B</b>".
        QString shown = run.text.toHtmlEscaped();
        if (run.bold)
            shown = u"<b>" + shown + u"</b>";
        if (run.muted)
            shown = u"<span style=\"color:" + Theme::color(Theme::Color::MutedText).name() + u"\">" + shown
                + u"</span>";
        result += shown;
    }
    return result;
}

void setRichText(QLabel *label, const RichText &text)
{
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setText(richTextHtml(text));
    label->setAccessibleName(plainText(text));
}

} // namespace veldra
