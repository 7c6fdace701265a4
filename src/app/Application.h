#pragma once

#include <QString>

class QWidget;

namespace veldra {

class MainWindow;

// Renders the window with a module active to a PNG file, without a display.
// Returns false (with a French message) when the picture cannot be written.
bool renderScreenshot(MainWindow &window, const QString &module, const QString &file, QString *error);

} // namespace veldra
