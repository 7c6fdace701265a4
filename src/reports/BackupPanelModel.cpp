/*
 * Keeps the state behind the backup panel and runs its operations through BackupRunner. An
 * operation enters Busy, hands the runner a callback, and that callback stores a message or
 * preview before finish() sets the next state and emits changed. A restore takes two steps:
 * chooseFile() checks the file and ends in PreviewPending, then confirmRestore() or
 * cancelRestore() leads back to Idle.
 */
#include "reports/BackupPanelModel.h"

#include "core/Clock.h"
#include "reports/BackupRunner.h"

namespace veldra {

namespace {

constexpr qint64 kDayMs = 86'400'000;
constexpr qint64 kStaleAfterDays = 7;

} // namespace

BackupPanelModel::BackupPanelModel(BackupRunner &runner, QObject *parent)
    : QObject(parent)
    , m_runner(runner)
{
    // If the answer comes at once, nobody is connected to changed yet; the panel's own first
    // refresh() then shows the count.
    m_runner.countRecords(this, [this](qint64 count) {
        m_currentRecords = count;
        emit changed();
    });
}

BackupPanelModel::LastBackup BackupPanelModel::lastBackup() const
{
    const std::optional<QString> stored = m_runner.service().lastBackupInstant();
    const QDateTime instant = stored ? QDateTime::fromString(*stored, Qt::ISODateWithMs) : QDateTime();
    // A missing instant and one that cannot be parsed both count as no backup.
    if (!instant.isValid())
        return {BackupTexts::noBackup, Colour::Orange};
    // The division drops the started day: 7 days and 23 hours give 7, still green, and 8 full days
    // turn orange.
    const qint64 days = instant.msecsTo(m_runner.clock().now()) / kDayMs;
    return {BackupTexts::longDateTime(instant), days > kStaleAfterDays ? Colour::Orange : Colour::Green};
}

QString BackupPanelModel::currentData() const
{
    return m_currentRecords ? BackupTexts::records(*m_currentRecords) : QStringLiteral("…");
}

bool BackupPanelModel::autoBackupEnabled() const
{
    return m_runner.service().autoBackupEnabled();
}

QStringList BackupPanelModel::confirmationLines() const
{
    if (!m_preview)
        return {};
    return {
        BackupTexts::softwareLine(m_preview->produitNom, m_preview->produitVersion),
        BackupTexts::createdLine(m_preview->creeLe),
        BackupTexts::contentLine(m_preview->enregistrements, m_preview->registres),
        BackupTexts::integrityLine,
    };
}

RichText BackupPanelModel::replacementWarning() const
{
    return BackupTexts::replacementWarning(m_currentRecords.value_or(0));
}

void BackupPanelModel::setAutoBackupEnabled(bool enabled)
{
    // The panel then reads the setting back, so the box shows what the service reports.
    m_runner.service().setAutoBackupEnabled(enabled);
    emit changed();
}

// After true, the caller must reach finish() on every path, or the actions stay disabled.
bool BackupPanelModel::begin()
{
    if (m_state == State::Busy)
        return false;
    m_state = State::Busy;
    emit changed();
    return true;
}

void BackupPanelModel::finish(State next)
{
    m_state = next;
    emit changed();
}

// Emits nothing: the caller must emit changed afterwards.
void BackupPanelModel::show(const QString &text, Colour colour)
{
    m_message = Message{text, colour};
}

void BackupPanelModel::backupNow()
{
    // Read before begin() overwrites it, so a backup made while a restore awaits confirmation
    // returns to that confirmation.
    const State before = m_state;
    if (!begin())
        return;
    m_runner.saveBackup(BackupKind::Manual, this, [this, before](const HostResult<SavedBackup> &saved) {
        if (saved.ok())
            show(BackupTexts::backupDone(saved.value->enregistrements, saved.value->path), Colour::Green);
        else
            show(BackupTexts::backupFailed(saved.error), Colour::Red);
        finish(before);
    });
}

void BackupPanelModel::openBackupFolder()
{
    const auto opened = m_runner.service().openBackupFolder();
    if (!opened.ok()) {
        show(opened.error, Colour::Red);
        emit changed();
    }
}

void BackupPanelModel::chooseFile(const QString &path)
{
    if (!begin())
        return;
    // Cleared only once begin() has accepted, so a refused call leaves both untouched.
    m_message.reset();
    m_preview.reset();
    m_runner.checkFile(path, this, [this](const HostResult<BackupPreview> &checked) {
        if (!checked.ok()) {
            show(checked.error, Colour::Red);
            finish(State::Idle);
            return;
        }
        // The warning names the current record count: counted again, as
        // other screens may have changed the data since the panel opened.
        m_runner.countRecords(this, [this, preview = *checked.value](qint64 count) {
            m_currentRecords = count;
            m_preview = preview;
            finish(State::PreviewPending);
        });
    });
}

void BackupPanelModel::cancelRestore()
{
    if (m_state != State::PreviewPending)
        return;
    m_preview.reset();
    finish(State::Idle);
}

void BackupPanelModel::confirmRestore()
{
    // begin() would also accept Idle, so the state is tested and set here directly.
    if (m_state != State::PreviewPending || !m_preview)
        return;
    m_state = State::Busy;
    emit changed();
    m_runner.restore(*m_preview, this, [this](const RestoreOutcome &outcome) {
        // Success or failure, the preview is dropped, so another attempt starts by choosing a
        // file.
        m_preview.reset();
        show(outcome.message, outcome.ok ? Colour::Green : Colour::Red);
        finish(State::Idle);
    });
}

} // namespace veldra
