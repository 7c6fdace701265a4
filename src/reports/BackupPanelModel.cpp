#include "reports/BackupPanelModel.h"

#include "core/Clock.h"
#include "reports/BackupService.h"

namespace veldra {

namespace {

constexpr qint64 kDayMs = 86'400'000;
constexpr qint64 kStaleAfterDays = 7;

} // namespace

BackupPanelModel::BackupPanelModel(BackupService &service, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_clock(clock)
{ }

BackupPanelModel::LastBackup BackupPanelModel::lastBackup() const
{
    const std::optional<QString> stored = m_service.lastBackupInstant();
    const QDateTime instant = stored ? QDateTime::fromString(*stored, Qt::ISODateWithMs) : QDateTime();
    if (!instant.isValid())
        return {BackupTexts::noBackup, Colour::Orange};
    const qint64 days = instant.msecsTo(m_clock.now()) / kDayMs;
    return {BackupTexts::longDateTime(instant), days > kStaleAfterDays ? Colour::Orange : Colour::Green};
}

QString BackupPanelModel::currentData() const
{
    return BackupTexts::records(m_service.currentRecordCount());
}

bool BackupPanelModel::autoBackupEnabled() const
{
    return m_service.autoBackupEnabled();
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
    return BackupTexts::replacementWarning(m_service.currentRecordCount());
}

void BackupPanelModel::setAutoBackupEnabled(bool enabled)
{
    m_service.setAutoBackupEnabled(enabled);
    emit changed();
}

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

void BackupPanelModel::show(const QString &text, Colour colour)
{
    m_message = Message{text, colour};
}

void BackupPanelModel::backupNow()
{
    const State before = m_state;
    if (!begin())
        return;
    const auto saved = m_service.saveBackup(BackupKind::Manual);
    if (saved.ok())
        show(BackupTexts::backupDone(saved.value->enregistrements, saved.value->path), Colour::Green);
    else
        show(BackupTexts::backupFailed(saved.error), Colour::Red);
    finish(before);
}

void BackupPanelModel::openBackupFolder()
{
    const auto opened = m_service.openBackupFolder();
    if (!opened.ok()) {
        show(opened.error, Colour::Red);
        emit changed();
    }
}

void BackupPanelModel::chooseFile(const QString &path)
{
    if (!begin())
        return;
    m_message.reset();
    m_preview.reset();
    auto checked = BackupService::checkBackupFile(path);
    if (checked.ok()) {
        m_preview = std::move(*checked.value);
        finish(State::PreviewPending);
        return;
    }
    show(checked.error, Colour::Red);
    finish(State::Idle);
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
    if (m_state != State::PreviewPending || !m_preview)
        return;
    m_state = State::Busy;
    emit changed();
    const RestoreOutcome outcome = m_service.restoreBackup(*m_preview);
    m_preview.reset();
    show(outcome.message, outcome.ok ? Colour::Green : Colour::Red);
    finish(State::Idle);
    if (outcome.restartRequired())
        emit restartRequested();
}

} // namespace veldra
