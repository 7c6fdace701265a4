#pragma once

#include <QLabel>

namespace veldra {

// The small explanatory line under a register table.
//
//   auto *hint = new HintLine(u"Une vente se déclare dans Ventes & achats ; …"_s);
class HintLine : public QLabel
{
    Q_OBJECT
public:
    explicit HintLine(const QString &text = {}, QWidget *parent = nullptr);
};

} // namespace veldra
