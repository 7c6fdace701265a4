#pragma once

#include "reports/BackupPreview.h"
#include "reports/BackupTexts.h"

#include <QObject>
#include <QStringList>

#include <optional>

namespace veldra {

class BackupRunner;

// Everything the "03 · PROTECTION" block of the settings screen shows and
// does, without a widget: the panel draws this state and calls these slots.
// Backups, checks and restores may answer later (BackupRunner): the state is
// Busy until they do.
class BackupPanelModel : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, Busy, PreviewPending };
    // Colours of the texts; the panel maps them to the theme.
    enum class Colour { Green, Orange, Red };

    struct Message
    {
        QString text;
        Colour colour = Colour::Green;
    };
    struct LastBackup
    {
        QString text; // long French date and time, or "Aucune sauvegarde"
        Colour colour = Colour::Orange; // orange when none or more than 7 whole days old
    };

    // Counts the current records at once (their text shows "…" until known).
    explicit BackupPanelModel(BackupRunner &runner, QObject *parent = nullptr);

    State state() const { return m_state; }
    // "Sauvegarder maintenant", "Restaurer une sauvegarde…" and the two
    // confirmation buttons are disabled while an operation runs.
    bool actionsEnabled() const { return m_state != State::Busy; }

    LastBackup lastBackup() const;
    // "Données actuelles": "{n} enregistrement(s)", "…" while counted.
    QString currentData() const;
    bool autoBackupEnabled() const;

    // The message under the buttons, one at a time.
    const std::optional<Message> &message() const { return m_message; }
    // The file waiting for confirmation.
    const std::optional<BackupPreview> &preview() const { return m_preview; }
    // Lines of the confirmation box: software, creation date, content, integrity.
    QStringList confirmationLines() const;
    // The sentence under them, "remplacées" in bold.
    RichText replacementWarning() const;

public slots:
    void setAutoBackupEnabled(bool enabled);
    void backupNow();
    void openBackupFolder();
    // A file was chosen: the message and any pending preview are cleared, then it is checked.
    void chooseFile(const QString &path);
    void cancelRestore();
    void confirmRestore();
    // The user closed the message.
    void dismissMessage() { m_message.reset(); }

signals:
    // Anything shown changed. A successful restore is announced by
    // BackupRunner::restored, which outlives the panel.
    void changed();

private:
    bool begin();
    void finish(State next);
    void show(const QString &text, Colour colour);

    BackupRunner &m_runner;
    State m_state = State::Idle;
    std::optional<qint64> m_currentRecords;
    std::optional<Message> m_message;
    std::optional<BackupPreview> m_preview;
};

} // namespace veldra
