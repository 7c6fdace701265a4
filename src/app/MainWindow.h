#pragma once

#include <QMainWindow>

namespace veldra {

class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
};

} // namespace veldra
