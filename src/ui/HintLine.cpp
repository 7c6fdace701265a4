/*
 * Applies the caption style, a fixed object name and small side margins to a label.
 */
#include "ui/HintLine.h"

#include "ui/Theme.h"

namespace veldra {

HintLine::HintLine(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    Theme::setRole(this, Theme::Text::Caption);
    setObjectName(QStringLiteral("hintLine"));
    setContentsMargins(4, 0, 4, 0);
}

} // namespace veldra
