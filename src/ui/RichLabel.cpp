#include "ui/RichLabel.h"

#include <QLabel>

namespace veldra {

QString richTextHtml(const RichText &text)
{
    QString result;
    for (const TextRun &run : text) {
        const QString escaped = run.text.toHtmlEscaped();
        result += run.bold ? u"<b>" + escaped + u"</b>" : escaped;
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
