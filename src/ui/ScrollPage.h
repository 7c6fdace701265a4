#pragma once

#include <QString>

class QVBoxLayout;
class QWidget;

namespace veldra {

// A screen whose page scrolls up and down (no register table): fills
// `screen` with a frameless scroll area and answers the layout of its content,
// a column with the screens' margins. The scroll area takes no focus, so that
// the keyboard goes to the page's first control; the wheel and the scroll bar
// still scroll it.
//
//   QVBoxLayout *layout = scrollPage(this, u"reportsContent"_s);
//   layout->addWidget(new PageHeader(u"RAPPORTS"_s, u"Rapports & exports"_s));
QVBoxLayout *scrollPage(QWidget *screen, const QString &contentName, int spacing = 16);

} // namespace veldra
