#pragma once

#include "ui/Theme.h"

#include <QFrame>

class QLabel;

namespace veldra {

// A line that stays above a register while its condition holds (animals
// under a withdrawal period): a tinted frame with a wrapped plain text.
// Unlike the screen message, a click does not dismiss it.
//
//   auto *warning = new Banner(Tone::Warning);
//   warning->setText(u"⚠️ Délai d’attente en cours : …"_s);
class Banner : public QFrame
{
    Q_OBJECT
public:
    explicit Banner(Tone tone, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;

private:
    QLabel *m_text;
};

} // namespace veldra
