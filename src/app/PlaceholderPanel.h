#pragma once

#include <QWidget>

namespace veldra {

// Shown for a module whose screen is not part of this version.
class PlaceholderPanel : public QWidget
{
    Q_OBJECT
public:
    explicit PlaceholderPanel(const QString &moduleId, QWidget *parent = nullptr);
};

} // namespace veldra
