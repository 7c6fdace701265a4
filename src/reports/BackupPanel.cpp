/*
 * Builds the backup card of the settings screen and keeps it in step with BackupPanelModel. Clicks
 * go to the model, whose changed signal brings back refresh(), which redraws everything from the
 * model's state, so the widgets hold no state of their own. The layout is separate: arrange() runs
 * once during construction and again at each resize, and placeThree() moves widgets only when the
 * number of rows changes.
 */
#include "reports/BackupPanel.h"

#include "reports/BackupPanelModel.h"
#include "reports/BackupRunner.h"
#include "reports/BackupTexts.h"
#include "ui/RichLabel.h"
#include "ui/ScreenMessage.h"
#include "ui/Theme.h"
#include "ui/Tile.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <array>

namespace veldra {

namespace {

// A box laid out by placeThree(): it must not hold the panel at the width of one row.
QGridLayout *rowBox(QVBoxLayout *body, const QString &name)
{
    auto *box = new QWidget;
    box->setObjectName(name);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    // Without this the layout would impose its own minimum size on the box; placeThree() sets a
    // smaller minimum width itself.
    grid->setSizeConstraint(QLayout::SetNoConstraint);
    // The box is created without a parent; adding it to the body layout, once that is installed on
    // a widget, gives it one, and with it an owner.
    body->addWidget(box);
    return grid;
}

// Puts three widgets on one row, or the third under the first two when the
// row is too narrow for them. `fill`: the widgets share the width (boxes);
// else they keep theirs, on the left (buttons).
void placeThree(QGridLayout *grid, const std::array<QWidget *, 3> &widgets, int available, bool fill,
                std::optional<bool> &oneRowNow)
{
    // Boxes that share the width can shrink, so their minimum counts; buttons keep their preferred
    // size, so that one counts.
    const auto width = [fill](QWidget *w) {
        return fill ? w->minimumSizeHint().width() : w->sizeHint().width();
    };
    const int spacing = grid->horizontalSpacing();
    const int firstTwo = width(widgets[0]) + spacing + width(widgets[1]);
    // The box may shrink until only the first two widgets fit. Asking for all three here would
    // stop the panel from ever becoming narrow enough to wrap.
    grid->parentWidget()->setMinimumWidth(firstTwo);
    // With three boxes of 200 and a spacing of 12, two need 412 and three need 624: a width of 700
    // gives one row, 600 puts the third below.
    const bool oneRow = firstTwo + spacing + width(widgets[2]) <= available;
    // An empty optional differs from both true and false, so the first call always fills the grid.
    // Later calls with the same outcome leave it alone, which spares a relayout at each resize
    // step.
    if (oneRowNow == oneRow)
        return;
    oneRowNow = oneRow;
    // removeWidget only takes the widget out of the layout; it keeps its parent and is added again
    // below.
    for (QWidget *widget : widgets)
        grid->removeWidget(widget);
    const Qt::Alignment alignment = fill ? Qt::Alignment() : Qt::AlignLeft;
    grid->addWidget(widgets[0], 0, 0, alignment);
    grid->addWidget(widgets[1], 0, 1, alignment);
    if (oneRow)
        grid->addWidget(widgets[2], 0, 2, alignment);
    else
        grid->addWidget(widgets[2], 1, 0, 1, 2, alignment);
    // Stretch factors stay on a column after its widget has left, so each is set again. For boxes,
    // column 2 shares the width only on one row, or else it would hold an empty third. For
    // buttons, the empty column 3 takes all the spare width and pushes them to the left.
    for (int column = 0; column < 4; ++column)
        grid->setColumnStretch(column, fill ? (column < 2 || (column == 2 && oneRow) ? 1 : 0) : column == 3);
}

QColor colourOf(BackupPanelModel::Colour colour)
{
    switch (colour) {
    case BackupPanelModel::Colour::Green:
        return Theme::color(Theme::Color::Primary);
    case BackupPanelModel::Colour::Orange:
        return Theme::color(Theme::Color::Warning);
    case BackupPanelModel::Colour::Red:
        return Theme::color(Theme::Color::Danger);
    }
    return {};
}

} // namespace

// Most widgets start without a parent and get one when they enter a layout below. The order
// matters: both grids and their spacing must exist before arrange(), and the confirmation lines
// before refresh().
BackupPanel::BackupPanel(BackupRunner &runner, QWidget *parent)
    : Card(BackupTexts::panelSmallTitle, BackupTexts::panelTitle, parent)
    , m_model(new BackupPanelModel(runner, this))
    , m_lastBackup(new Tile(BackupTexts::lastBackupLabel))
    , m_currentData(new Tile(BackupTexts::currentDataLabel))
    , m_autoBox(new QFrame)
    , m_autoBackup(new QCheckBox(BackupTexts::autoBackupLabel))
    , m_backupNow(Theme::button(BackupTexts::backupNowButton, Theme::Button::Primary))
    , m_openFolder(Theme::button(BackupTexts::openFolderButton, Theme::Button::Secondary))
    , m_restore(Theme::button(BackupTexts::restoreButton, Theme::Button::Secondary))
    , m_message(new ScreenMessage)
    , m_confirmation(new QFrame)
    , m_replacementWarning(Theme::label({}, Theme::Text::Body))
    , m_cancelRestore(Theme::button(BackupTexts::cancelButton, Theme::Button::Secondary))
    , m_confirmRestore(Theme::button(BackupTexts::confirmButton, Theme::Button::Danger))
{
    setObjectName(QStringLiteral("backupPanel"));
    setAccessibleName(BackupTexts::panelTitle);
    // The folder is copied into the chooser, so it stays the one known at construction. Whether it
    // exists is tested at each opening, and the home directory stands in while it does not.
    const QString folder = runner.service().backupFolder();
    m_chooser = [folder](QWidget *parent) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("Restaurer une sauvegarde"),
                                            QDir(folder).exists() ? folder : QDir::homePath(),
                                            QStringLiteral("Sauvegardes VELDRA (*.json)"));
    };

    // The three boxes.
    m_lastBackup->setObjectName(QStringLiteral("lastBackupTile"));
    m_currentData->setObjectName(QStringLiteral("currentDataTile"));
    m_autoBox->setObjectName(QStringLiteral("autoBackupBox"));
    m_autoBox->setProperty("surface", QStringLiteral("tile"));
    m_autoBackup->setObjectName(QStringLiteral("autoBackupCheck"));
    m_autoBackup->setFont(Theme::font(Theme::Text::Strong));
    auto *autoHint = Theme::label(BackupTexts::autoBackupHint, Theme::Text::Caption);
    autoHint->setObjectName(QStringLiteral("autoBackupHint"));
    // Gives assistive tools the hint, which on screen is a separate label.
    m_autoBackup->setAccessibleDescription(BackupTexts::autoBackupHint);
    auto *autoLayout = new QVBoxLayout(m_autoBox);
    autoLayout->setContentsMargins(16, 12, 16, 14);
    autoLayout->setSpacing(4);
    autoLayout->addWidget(m_autoBackup);
    autoLayout->addWidget(autoHint);
    autoLayout->addStretch(1);
    m_boxes = rowBox(bodyLayout(), QStringLiteral("backupFigures"));
    m_boxes->setSpacing(12);

    // The actions.
    m_backupNow->setObjectName(QStringLiteral("backupNowButton"));
    m_openFolder->setObjectName(QStringLiteral("openBackupFolderButton"));
    m_restore->setObjectName(QStringLiteral("restoreBackupButton"));
    m_buttons = rowBox(bodyLayout(), QStringLiteral("backupActions"));
    m_buttons->setSpacing(Theme::Unit);
    // The boxes and buttons enter their grids here. The width is not final yet; resizeEvent()
    // places them again if the outcome changes.
    arrange();
    // The message keeps the kit's object name, which its style sheet uses.
    bodyLayout()->addWidget(m_message);

    // The confirmation of a restore.
    m_confirmation->setObjectName(QStringLiteral("restoreConfirmation"));
    m_confirmation->setProperty("surface", QStringLiteral("warning"));
    m_confirmation->setAccessibleName(BackupTexts::confirmTitle);
    auto *confirmLayout = new QVBoxLayout(m_confirmation);
    confirmLayout->setContentsMargins(18, 16, 18, 16);
    confirmLayout->setSpacing(6);
    auto *confirmTitle = Theme::label(BackupTexts::confirmTitle, Theme::Text::SectionTitle);
    confirmTitle->setObjectName(QStringLiteral("restoreConfirmationTitle"));
    confirmLayout->addWidget(confirmTitle);
    // One label for each string of confirmationLines(); refresh() fills them by position.
    for (int i = 0; i < 4; ++i) {
        QLabel *line = Theme::label({}, Theme::Text::Body);
        line->setObjectName(QStringLiteral("restoreConfirmationLine%1").arg(i + 1));
        m_confirmationLines.append(line);
        confirmLayout->addWidget(line);
    }
    m_replacementWarning->setObjectName(QStringLiteral("restoreReplacementWarning"));
    confirmLayout->addSpacing(4);
    confirmLayout->addWidget(m_replacementWarning);
    m_cancelRestore->setObjectName(QStringLiteral("cancelRestoreButton"));
    m_confirmRestore->setObjectName(QStringLiteral("confirmRestoreButton"));
    auto *confirmButtons = new QHBoxLayout;
    confirmButtons->setSpacing(Theme::Unit);
    confirmButtons->addWidget(m_cancelRestore);
    confirmButtons->addWidget(m_confirmRestore);
    confirmButtons->addStretch(1);
    confirmLayout->addSpacing(6);
    confirmLayout->addLayout(confirmButtons);
    bodyLayout()->addWidget(m_confirmation);

    bodyLayout()->addSpacing(4);
    QLabel *closing = Theme::label({}, Theme::Text::Muted);
    setRichText(closing, BackupTexts::closingText());
    closing->setObjectName(QStringLiteral("backupAdvice"));
    bodyLayout()->addWidget(closing);

    connect(m_autoBackup, &QCheckBox::toggled, m_model, &BackupPanelModel::setAutoBackupEnabled);
    connect(m_backupNow, &QPushButton::clicked, m_model, &BackupPanelModel::backupNow);
    connect(m_openFolder, &QPushButton::clicked, m_model, &BackupPanelModel::openBackupFolder);
    connect(m_restore, &QPushButton::clicked, this, &BackupPanel::chooseFile);
    connect(m_cancelRestore, &QPushButton::clicked, m_model, &BackupPanelModel::cancelRestore);
    connect(m_confirmRestore, &QPushButton::clicked, m_model, &BackupPanelModel::confirmRestore);
    // dismissMessage() does not emit changed, so a dismissal coming from within refresh() would
    // not start another refresh.
    connect(m_message, &ScreenMessage::dismissed, m_model, &BackupPanelModel::dismissMessage);
    connect(m_model, &BackupPanelModel::changed, this, &BackupPanel::refresh);
    refresh();
}

void BackupPanel::chooseFile()
{
    // Calling an empty std::function throws, so a missing chooser counts as a cancelled choice.
    const QString path = m_chooser ? m_chooser(this) : QString();
    if (!path.isEmpty())
        m_model->chooseFile(path);
}

// Runs on each changed signal, so it must not trigger a change in the model itself.
void BackupPanel::refresh()
{
    const BackupPanelModel::LastBackup last = m_model->lastBackup();
    m_lastBackup->setValue(last.text);
    // The tile's value line is its only "strong" label.
    m_lastBackup->setStyleSheet(
        QStringLiteral("QLabel[role=\"strong\"] { color: %1; }").arg(colourOf(last.colour).name()));
    m_currentData->setValue(m_model->currentData());
    {
        // Without the blocker, setChecked() could emit toggled, which would store the setting
        // again and emit changed, entering refresh() a second time. The block ends with this
        // scope, so the user's own clicks still get through.
        const QSignalBlocker blocker(m_autoBackup);
        m_autoBackup->setChecked(m_model->autoBackupEnabled());
    }

    // The folder button and the automatic backup switch stay usable while an operation runs.
    const bool enabled = m_model->actionsEnabled();
    m_backupNow->setEnabled(enabled);
    m_restore->setEnabled(enabled);
    m_cancelRestore->setEnabled(enabled);
    m_confirmRestore->setEnabled(enabled);
    if (enabled)
        unsetCursor();
    else
        setCursor(Qt::BusyCursor);

    // The model gives messages only in green or red, so what is not red takes the success tone.
    if (const auto &message = m_model->message())
        m_message->showMessage(
            message->text, message->colour == BackupPanelModel::Colour::Red ? Tone::Danger : Tone::Success);
    else
        m_message->dismiss();

    // The preview stays set while a confirmed restore runs, so the box remains visible with its
    // buttons disabled until the outcome arrives.
    const bool pending = m_model->preview().has_value();
    if (pending) {
        const QStringList lines = m_model->confirmationLines();
        // value() gives an empty text past the end of the list, so a shorter list clears the
        // remaining labels.
        for (qsizetype i = 0; i < m_confirmationLines.size(); ++i)
            m_confirmationLines.at(i)->setText(lines.value(i));
        setRichText(m_replacementWarning, m_model->replacementWarning());
    }
    m_confirmation->setVisible(pending);
}

void BackupPanel::resizeEvent(QResizeEvent *event)
{
    Card::resizeEvent(event);
    arrange();
}

void BackupPanel::arrange()
{
    // The room for a row is the card's width less its own margins and those of its layout: a width
    // of 600 with 20 on each side in total leaves 560.
    const QMargins margins = contentsMargins() + layout()->contentsMargins();
    const int available = width() - margins.left() - margins.right();
    placeThree(m_boxes, {m_lastBackup, m_currentData, m_autoBox}, available, true, m_boxesOnOneRow);
    placeThree(m_buttons, {m_backupNow, m_openFolder, m_restore}, available, false, m_buttonsOnOneRow);
}

// With a null parent, the caller owns the panel.
QWidget *createBackupPanel(BackupRunner &runner, QWidget *parent)
{
    return new BackupPanel(runner, parent);
}

} // namespace veldra
