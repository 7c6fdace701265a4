#pragma once

#include "ui/Card.h"

#include <functional>
#include <optional>

class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;

namespace veldra {

class BackupPanelModel;
class BackupRunner;
class ScreenMessage;
class Tile;

// The block "03 · PROTECTION" of the settings screen: the last backup, the
// current data, the automatic backup switch, the three actions, the message
// of the last one, the confirmation of a restore and the advice on copies.
// It draws BackupPanelModel and forwards the clicks to it.
class BackupPanel : public Card
{
    Q_OBJECT
public:
    // Asks for a backup file; an empty answer means the choice was cancelled.
    using FileChooser = std::function<QString(QWidget *parent)>;

    explicit BackupPanel(BackupRunner &runner, QWidget *parent = nullptr);

    BackupPanelModel *model() const { return m_model; }
    // Replaces the system's file dialog (tests).
    void setFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void chooseFile();
    void refresh();
    void arrange();

    BackupPanelModel *m_model;
    FileChooser m_chooser;
    Tile *m_lastBackup;
    Tile *m_currentData;
    QFrame *m_autoBox;
    QCheckBox *m_autoBackup;
    QGridLayout *m_boxes;
    QGridLayout *m_buttons;
    QPushButton *m_backupNow;
    QPushButton *m_openFolder;
    QPushButton *m_restore;
    ScreenMessage *m_message;
    QFrame *m_confirmation;
    QList<QLabel *> m_confirmationLines;
    QLabel *m_replacementWarning;
    QPushButton *m_cancelRestore;
    QPushButton *m_confirmRestore;
    std::optional<bool> m_boxesOnOneRow;
    std::optional<bool> m_buttonsOnOneRow;
};

// The panel for the settings screen.
QWidget *createBackupPanel(BackupRunner &runner, QWidget *parent);

} // namespace veldra
