#include "app/MainWindow.h"

namespace veldra {

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("VELDRA Élevage Pro"));
    resize(1440, 900);
    setMinimumSize(1000, 700);
}

} // namespace veldra
