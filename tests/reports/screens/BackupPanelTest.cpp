/*
 * Drives the backup panel as a user would, with clicks on named widgets, and checks the texts,
 * colours and stored data that follow. Each test prepares the store, opens the panel on a
 * BackupRunner that works directly on the fixture's memory store, and clicks. As operations answer
 * before the click returns, the expectations can follow at once without waiting. The file dialog
 * is replaced by a function returning m_chosen, so a test selects a file by setting that member
 * before it clicks.
 */
#include "../BackupFixture.h"

#include "reports/BackupPanel.h"
#include "reports/BackupRunner.h"
#include "reports/BackupTexts.h"
#include "ui/ScreenMessage.h"
#include "ui/Theme.h"
#include "ui/Tile.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace veldra {
namespace {

// The panel on a store in memory: every operation answers at once.
class BackupPanelTest : public BackupFixture
{
protected:
    static void SetUpTestSuite() { Theme::apply(*qApp); }

    BackupPanel *open()
    {
        m_panel = std::make_unique<BackupPanel>(m_runner);
        // The path is read at the moment of the click, so a test can set or change m_chosen after
        // opening the panel.
        m_panel->setFileChooser([this](QWidget *) { return m_chosen; });
        m_panel->resize(900, 640);
        m_panel->show();
        return m_panel.get();
    }

    template <class T> T *child(const QString &name) const
    {
        T *widget = m_panel->findChild<T *>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    void click(const QString &button) const { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
    QString tileValue(const QString &name) const { return child<Tile>(name)->value(); }
    // The colour the value of a tile is drawn in.
    QColor tileColour(const QString &name) const
    {
        for (QLabel *label : child<Tile>(name)->findChildren<QLabel *>()) {
            // The tile does not name its value label here, so the label is found by the text it
            // shows.
            if (label->text() == tileValue(name)) {
                // A style sheet colour reaches the palette only once the widget is polished, which
                // may not have happened yet.
                label->ensurePolished();
                return label->palette().color(label->foregroundRole());
            }
        }
        return {};
    }
    ScreenMessage *message() const { return child<ScreenMessage>(u"screenMessage"_s); }
    bool confirmationShown() const { return child<QFrame>(u"restoreConfirmation"_s)->isVisible(); }

    QString validFile()
    {
        // Built from a separate store, so the data under test in m_store stay as they are and
        // differ from the file's content.
        MemoryStore source(smallContent());
        return writeFile(u"sauvegarde.json"_s, BackupDocument::build(source, m_clock.now()).json);
    }

    // Given no database file, unlike the runner of the background tests. Declared before the
    // panel, which uses it, so the panel is destroyed first.
    BackupRunner m_runner{m_store, m_host, m_clock};
    std::unique_ptr<BackupPanel> m_panel;
    // Null until a test sets it, which stands for a cancelled file dialog.
    QString m_chosen;
};

TEST_F(BackupPanelTest, ManualBackupShowsItsPathAndCountInGreen)
{
    fill(smallContent());
    open();
    EXPECT_EQ(tileValue(u"lastBackupTile"_s), u"Aucune sauvegarde"_s);
    EXPECT_EQ(tileColour(u"lastBackupTile"_s), Theme::color(Theme::Color::Warning));
    EXPECT_EQ(tileValue(u"currentDataTile"_s), u"3 enregistrement(s)"_s);
    EXPECT_FALSE(message()->isVisible());
    EXPECT_FALSE(confirmationShown());

    click(u"backupNowButton"_s);
    // The file name carries the fixture's fixed time down to the second, 09:26:53, while the tile
    // below shows hours and minutes only.
    ASSERT_EQ(backupFiles(), QStringList{u"sauvegarde-2025-03-14-092653.json"_s});
    const QString path = backupFolder() + u"/sauvegarde-2025-03-14-092653.json";
    EXPECT_TRUE(message()->isVisible());
    EXPECT_EQ(message()->text(), u"Sauvegarde terminée : 3 enregistrement(s) dans « " + path + u" ».");
    EXPECT_EQ(message()->tone(), Tone::Success);
    EXPECT_EQ(tileValue(u"lastBackupTile"_s), u"14 mars 2025 à 09:26"_s);
    // The value changes from the warning colour to the primary one as soon as a backup exists.
    EXPECT_EQ(tileColour(u"lastBackupTile"_s), Theme::color(Theme::Color::Primary));
    EXPECT_TRUE(child<QPushButton>(u"backupNowButton"_s)->isEnabled());
}

TEST_F(BackupPanelTest, FailedBackupShowsItsReasonInRed)
{
    fill(smallContent());
    open();
    struct Case
    {
        std::function<void()> breakIt;
        QString expected;
    };
    const Case cases[] = {
        {[this] { m_platform.setRenameError(u"Disque plein"_s); },
         u"Sauvegarde impossible : Enregistrement de la sauvegarde : Disque plein"_s},
        {[this] { m_platform.setProfileFolder(std::nullopt); },
         u"Sauvegarde impossible : Dossier utilisateur introuvable"_s},
    };
    // The cases run one after the other on the same panel, and the test does not undo them. The
    // missing profile folder of the last case is still in force after the loop.
    for (const Case &c : cases) {
        c.breakIt();
        click(u"backupNowButton"_s);
        EXPECT_TRUE(message()->isVisible());
        EXPECT_EQ(message()->text(), c.expected);
        EXPECT_EQ(message()->tone(), Tone::Danger);
        // A failed backup must not be noted as the last one.
        EXPECT_EQ(tileValue(u"lastBackupTile"_s), u"Aucune sauvegarde"_s);
    }
    // One message at a time: the next one replaces it, a click closes it.
    click(u"openBackupFolderButton"_s);
    // The button needs the same profile folder, so its error takes the place of the backup's
    // message.
    EXPECT_EQ(message()->text(), u"Dossier utilisateur introuvable"_s);
    QTest::mouseClick(message(), Qt::LeftButton);
    EXPECT_FALSE(message()->isVisible());
    // A setting that is stored without trouble shows no message, so the closed one stays closed.
    child<QCheckBox>(u"autoBackupCheck"_s)->click();
    EXPECT_FALSE(message()->isVisible());
}

TEST_F(BackupPanelTest, ATamperedFileIsRefusedAndNothingChanges)
{
    fill(smallContent());
    QByteArray bytes = readFile(validFile());
    // Replacing one letter by another keeps the length and leaves the JSON readable, so only the
    // integrity check can notice the change.
    bytes.replace("Baaba", "Baabo");
    m_chosen = writeFile(u"modifiee.json"_s, bytes);
    const QMap<QString, QString> before = m_store.values();
    open();
    click(u"restoreBackupButton"_s);
    EXPECT_EQ(message()->text(), BackupTexts::integrityFailed);
    EXPECT_EQ(message()->tone(), Tone::Danger);
    EXPECT_FALSE(confirmationShown());
    EXPECT_EQ(m_store.values(), before);
    // The refusal comes before the safety copy, so no backup file is written either.
    EXPECT_TRUE(backupFiles().isEmpty());
}

TEST_F(BackupPanelTest, AValidFileIsConfirmedBeforeItReplacesTheData)
{
    // Two records now against three in the file: the different counts show which of the two each
    // text below speaks of.
    m_store.set(Keys::ventes, uR"([{"id":"v1"},{"id":"v2"}])"_s);
    open();
    int restarts = 0;
    // The signal stands for the restart of the program; counting it shows that the restore
    // announces itself exactly once.
    QObject::connect(&m_runner, &BackupRunner::restored, [&] { ++restarts; });

    // A cancelled file choice changes nothing.
    click(u"restoreBackupButton"_s);
    EXPECT_FALSE(confirmationShown());
    EXPECT_FALSE(message()->isVisible());

    m_chosen = validFile();
    click(u"restoreBackupButton"_s);
    ASSERT_TRUE(confirmationShown());
    // An accepted file opens the confirmation alone; the message is kept for the result.
    EXPECT_FALSE(message()->isVisible());
    EXPECT_EQ(child<QLabel>(u"restoreConfirmationTitle"_s)->text(), u"Restaurer cette sauvegarde ?"_s);
    const QStringList lines
        = {u"Logiciel : VELDRA Élevage Pro (version 1.0.5)"_s, u"Créée le : 14 mars 2025 à 09:26"_s,
           u"Contenu : 3 enregistrement(s) dans 2 registre(s)"_s,
           u"Contrôle d'intégrité : ✓ fichier complet et non modifié"_s};
    // The labels are numbered from 1, the list from 0.
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ(child<QLabel>(u"restoreConfirmationLine%1"_s.arg(i + 1))->text(), lines.at(i));
    QLabel *warning = child<QLabel>(u"restoreReplacementWarning"_s);
    // The accessible name holds the plain sentence, while the visible text carries bold markup, so
    // the two are checked apart.
    EXPECT_EQ(
        warning->accessibleName(),
        u"Toutes les données actuelles (2 enregistrement(s)) seront remplacées. Une copie de sécurité de "
        u"l'état actuel est d'abord enregistrée automatiquement (« avant-restauration »)."_s);
    EXPECT_TRUE(warning->text().contains(u"<b>remplacées</b>"_s));
    EXPECT_EQ(child<QPushButton>(u"cancelRestoreButton"_s)->text(), u"Annuler"_s);
    EXPECT_EQ(child<QPushButton>(u"confirmRestoreButton"_s)->text(),
              u"Remplacer mes données par cette sauvegarde"_s);

    click(u"cancelRestoreButton"_s);
    EXPECT_FALSE(confirmationShown());
    // Up to the confirmation the file has only been read, so cancelling leaves the data in place.
    EXPECT_TRUE(m_store.contains(Keys::ventes));

    // Cancelling ends the attempt: the file has to be chosen and checked again.
    click(u"restoreBackupButton"_s);
    ASSERT_TRUE(confirmationShown());
    click(u"confirmRestoreButton"_s);
    EXPECT_FALSE(confirmationShown());
    EXPECT_EQ(message()->text(),
              u"Restauration terminée. Le logiciel redémarre avec les données de la sauvegarde…"_s);
    EXPECT_EQ(message()->tone(), Tone::Success);
    EXPECT_EQ(restarts, 1);
    // The restore replaces instead of merging: the sales are not in the file, so their key
    // disappears.
    EXPECT_FALSE(m_store.contains(Keys::ventes));
    EXPECT_EQ(m_store.get(Keys::animaux), smallContent().value(Keys::animaux));
    // The only file in the backup folder is the copy of the former state, made before the data
    // were replaced.
    ASSERT_EQ(backupFiles().size(), 1);
    EXPECT_TRUE(backupFiles().first().startsWith(u"avant-restauration-"));
}

TEST_F(BackupPanelTest, AFailedRestoreSaysSoAndKeepsTheData)
{
    m_store.set(Keys::ventes, uR"([{"id":"v1"}])"_s);
    m_chosen = validFile();
    open();
    click(u"restoreBackupButton"_s);
    // Set only after the file has been accepted, so the failure falls in the replacement itself
    // and not in the check before it.
    m_store.failWritesOf({Keys::ventes});
    click(u"confirmRestoreButton"_s);
    EXPECT_EQ(message()->text(), BackupTexts::restoreFailed);
    EXPECT_EQ(message()->tone(), Tone::Danger);
    EXPECT_FALSE(confirmationShown());
    // The sales are absent from the file, so a restore that had gone through would have removed
    // them.
    EXPECT_TRUE(m_store.contains(Keys::ventes));
}

TEST_F(BackupPanelTest, TheAutomaticBackupBoxWritesAtOnce)
{
    open();
    auto *box = child<QCheckBox>(u"autoBackupCheck"_s);
    EXPECT_EQ(box->text(), u"Sauvegarde automatique"_s);
    EXPECT_EQ(child<QLabel>(u"autoBackupHint"_s)->text(), u"une par jour au démarrage, 14 jours conservés"_s);
    // Nothing is stored yet, so this is the default: automatic backups are on until the user turns
    // them off.
    EXPECT_TRUE(box->isChecked());
    box->click();
    // The choice is stored as the French word, "non" or "oui", at each click and without a
    // separate save.
    EXPECT_EQ(m_store.get(Keys::sauvegardeAutoActive), u"non"_s);
    box->click();
    EXPECT_EQ(m_store.get(Keys::sauvegardeAutoActive), u"oui"_s);
    // A refused write leaves the box as stored.
    m_store.failAllWrites(true);
    // The click alone would uncheck the box; the panel has to set it back to the stored "oui" when
    // the write fails.
    box->click();
    EXPECT_TRUE(box->isChecked());
}

TEST_F(BackupPanelTest, FixedTextsAndTheAdviceWithItsBoldParts)
{
    open();
    EXPECT_EQ(m_panel->accessibleName(), u"💾 Données et sauvegardes"_s);
    EXPECT_EQ(child<QPushButton>(u"backupNowButton"_s)->text(), u"💾 Sauvegarder maintenant"_s);
    EXPECT_EQ(child<QPushButton>(u"openBackupFolderButton"_s)->text(),
              u"📂 Ouvrir le dossier des sauvegardes"_s);
    EXPECT_EQ(child<QPushButton>(u"restoreBackupButton"_s)->text(), u"♻️ Restaurer une sauvegarde…"_s);
    QLabel *advice = child<QLabel>(u"backupAdvice"_s);
    // The bold parts are HTML tags in the label's text; the accessible name starts with the same
    // advice without them.
    EXPECT_TRUE(advice->text().contains(u"<b>Documents › VELDRA Sauvegardes</b>"_s));
    EXPECT_TRUE(advice->text().contains(u"<b>chaque semaine sur une clé USB</b>"_s));
    EXPECT_TRUE(advice->accessibleName().startsWith(u"Les sauvegardes sont enregistrées dans Documents"_s));
}

} // namespace
} // namespace veldra
