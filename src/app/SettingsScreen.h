#pragma once

#include <QWidget>

#include <functional>

namespace veldra {

class ShellState;
class Tile;

// "Paramètres": the structure's information, the preferences, the data
// protection panel and the application's name.
class SettingsScreen : public QWidget
{
    Q_OBJECT
public:
    // protectionPanel builds the block "03 · PROTECTION" (none: the block is left out).
    SettingsScreen(ShellState &shell, std::function<void()> openStructureDialog,
                   std::function<QWidget *(QWidget *parent)> protectionPanel, QWidget *parent = nullptr);

private:
    void showProfile();

    ShellState &m_shell;
    QList<Tile *> m_tiles;
};

} // namespace veldra
