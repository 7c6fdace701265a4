#pragma once

#include "core/RichText.h"

class QLabel;

namespace veldra {

// The HTML of a sentence of runs, every run escaped: "<b>" in a name shows
// as typed.
QString richTextHtml(const RichText &text);
// Shows the sentence with its bold parts, wrapped; screen readers get it plain.
void setRichText(QLabel *label, const RichText &text);

} // namespace veldra
