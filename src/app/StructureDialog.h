#pragma once

#include "ui/FormDialog.h"

namespace veldra {

class ShellState;

// "Votre structure": edits the profile in place (the frame follows the
// typing); "Enregistrer" writes it, "Annuler" closes without writing.
class StructureDialog : public FormDialog
{
    Q_OBJECT
public:
    StructureDialog(QWidget *host, ShellState &shell, std::function<void(const QString &)> notify);

private:
    void save();

    ShellState &m_shell;
    std::function<void(const QString &)> m_notify;
};

} // namespace veldra
