/*
 * Checks what the backup panel shows, without opening a window: texts, colours, states and
 * signals. The runner does the work on the store, and the model turns its outcome into a message
 * and a state. Choosing a valid file leads from Idle to PreviewPending; cancelling, or a restore
 * that fails, leads back to Idle. Results are checked right after each call, since the work is
 * finished when the call returns.
 */
#include "BackupFixture.h"

#include "reports/BackupPanelModel.h"
#include "reports/BackupRunner.h"
#include "reports/BackupTexts.h"

namespace veldra {
namespace {

class BackupPanelModelTest : public BackupFixture
{
protected:
    using Colour = BackupPanelModel::Colour;
    using State = BackupPanelModel::State;

    BackupRunner m_runner{m_store, m_host, m_clock};
    // Built over the runner, so it must be declared after it. It exists before a test body starts
    // and therefore opens on an empty store.
    BackupPanelModel m_panel{m_runner};
};

TEST_F(BackupPanelModelTest, LastBackupTurnsOrangeAfterSevenWholeDays)
{
    EXPECT_EQ(m_panel.lastBackup().text, QStringLiteral("Aucune sauvegarde"));
    EXPECT_EQ(m_panel.lastBackup().colour, Colour::Orange);

    // Exactly 8 days old is too old. One millisecond less is 7 days, 23:59:59.999, which counts as
    // 7 whole days and stays green.
    const QDateTime at(QDate(2025, 3, 6), QTime(9, 26, 53, 589)); // 8 days before the clock
    m_store.set(Keys::sauvegardeDerniere, isoTimestamp(at));
    EXPECT_EQ(m_panel.lastBackup().text, QStringLiteral("6 mars 2025 à 09:26"));
    EXPECT_EQ(m_panel.lastBackup().colour, Colour::Orange);
    m_store.set(Keys::sauvegardeDerniere, isoTimestamp(at.addMSecs(1))); // 7 whole days
    EXPECT_EQ(m_panel.lastBackup().colour, Colour::Green);
    // A stored value that is not a timestamp is treated as if there had been no backup.
    m_store.set(Keys::sauvegardeDerniere, QStringLiteral("hier"));
    EXPECT_EQ(m_panel.lastBackup().text, QStringLiteral("Aucune sauvegarde"));
}

TEST_F(BackupPanelModelTest, ManualBackupShowsItsMessage)
{
    fill(smallContent());
    BackupPanelModel panel{m_runner}; // counts the records it opens on
    // The count is taken when a panel is made: this one was built on the empty store and still
    // shows 0 after the fill.
    EXPECT_EQ(m_panel.currentData(), QStringLiteral("0 enregistrement(s)"));
    EXPECT_EQ(panel.currentData(), QStringLiteral("3 enregistrement(s)"));
    int changes = 0;
    // Connected before the call because both signals are sent while backupNow runs.
    QObject::connect(&panel, &BackupPanelModel::changed, [&] { ++changes; });
    panel.backupNow();
    ASSERT_TRUE(panel.message());
    EXPECT_TRUE(panel.message()->text.startsWith(u"Sauvegarde terminée : 3 enregistrement(s) dans « "));
    EXPECT_EQ(panel.message()->colour, Colour::Green);
    EXPECT_EQ(panel.state(), State::Idle);
    EXPECT_EQ(changes, 2); // busy, then done
    // The backup has stored its own date, which turns the colour from orange to green.
    EXPECT_EQ(panel.lastBackup().colour, Colour::Green);

    m_platform.setProfileFolder(std::nullopt);
    panel.backupNow();
    EXPECT_EQ(panel.message()->text,
              QStringLiteral("Sauvegarde impossible : Dossier utilisateur introuvable"));
    EXPECT_EQ(panel.message()->colour, Colour::Red);
    // The same cause is shown without "Sauvegarde impossible", as no backup was attempted.
    panel.openBackupFolder();
    EXPECT_EQ(panel.message()->text, QStringLiteral("Dossier utilisateur introuvable"));
}

TEST_F(BackupPanelModelTest, ChosenFileIsPreviewedThenRestoredOrDropped)
{
    // A separate store, so the file and the current data differ: 3 records to restore against 2 to
    // be replaced.
    MemoryStore source(smallContent());
    const QString file
        = writeFile(QStringLiteral("s.json"), BackupDocument::build(source, m_clock.now()).json);
    m_store.set(Keys::ventes, QStringLiteral(R"([{"id":"v1"},{"id":"v2"}])"));

    m_panel.chooseFile(writeFile(QStringLiteral("x.json"), "pas du JSON"));
    EXPECT_EQ(m_panel.state(), State::Idle);
    EXPECT_EQ(m_panel.message()->text,
              QStringLiteral("Ce fichier n'est pas une sauvegarde VELDRA (format illisible)."));
    EXPECT_EQ(m_panel.message()->colour, Colour::Red);

    m_panel.chooseFile(file);
    // Choosing a file only prepares the preview; the store changes when the restore is confirmed.
    EXPECT_EQ(m_panel.state(), State::PreviewPending);
    EXPECT_FALSE(m_panel.message()); // cleared by the choice
    EXPECT_EQ(m_panel.confirmationLines(),
              (QStringList{QStringLiteral("Logiciel : VELDRA Élevage Pro (version 1.0.5)"),
                           QStringLiteral("Créée le : 14 mars 2025 à 09:26"),
                           QStringLiteral("Contenu : 3 enregistrement(s) dans 2 registre(s)"),
                           QStringLiteral("Contrôle d'intégrité : ✓ fichier complet et non modifié")}));
    // Compared run by run, so the emphasis on the one word is checked along with the text. This
    // panel opened on an empty store, so the 2 shows that the count was taken again before the
    // warning.
    EXPECT_EQ(m_panel.replacementWarning(),
              (RichText{{QStringLiteral("Toutes les données actuelles (2 enregistrement(s)) seront ")},
                        {QStringLiteral("remplacées"), true},
                        {QStringLiteral(". Une copie de sécurité de l'état actuel est d'abord enregistrée "
                                        "automatiquement (« avant-restauration »).")}}));

    m_panel.cancelRestore();
    EXPECT_EQ(m_panel.state(), State::Idle);
    EXPECT_FALSE(m_panel.preview());
    EXPECT_TRUE(m_store.contains(Keys::ventes));

    // Cancelling dropped the preview, so the file has to be chosen again before it can be
    // confirmed.
    m_panel.chooseFile(file);
    int restarts = 0;
    // The program restarts on this signal, so it must come exactly once, and not at all when a
    // restore fails.
    QObject::connect(&m_runner, &BackupRunner::restored, [&] { ++restarts; });
    m_panel.confirmRestore();
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(
        m_panel.message()->text,
        QStringLiteral("Restauration terminée. Le logiciel redémarre avec les données de la sauvegarde…"));
    EXPECT_EQ(m_panel.message()->colour, Colour::Green);
    // The backup has no such key, so the restore removes it.
    EXPECT_FALSE(m_store.contains(Keys::ventes));
    EXPECT_EQ(backupFiles().size(), 1); // the safety copy
    EXPECT_TRUE(backupFiles().first().startsWith(u"avant-restauration-"));
}

TEST_F(BackupPanelModelTest, TextsOfTheFileAreShownWithoutTheirControlCharacters)
{
    m_panel.chooseFile(writeFile(QStringLiteral("f.json"), forgedBackup(smallContent())));
    ASSERT_EQ(m_panel.state(), State::PreviewPending) << m_panel.message()->text.toStdString();
    // Only the first two lines carry texts taken from the file; the others are made of counts and
    // fixed words.
    EXPECT_EQ(m_panel.confirmationLines().mid(0, 2), forgedLines());
}

TEST_F(BackupPanelModelTest, FailedRestoreIsShownInRedWithoutRestart)
{
    m_store.set(Keys::ventes, QStringLiteral(R"([{"id":"v1"}])"));
    MemoryStore source(smallContent());
    m_panel.chooseFile(
        writeFile(QStringLiteral("s.json"), BackupDocument::build(source, m_clock.now()).json));
    ASSERT_EQ(m_panel.state(), State::PreviewPending);
    // Set after the preview, so choosing the file works and the failure strikes during the
    // replacement. The key is one that the backup lacks and the restore would have to remove.
    m_store.failWritesOf({Keys::ventes});
    int restarts = 0;
    QObject::connect(&m_runner, &BackupRunner::restored, [&] { ++restarts; });
    m_panel.confirmRestore();
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(m_panel.message()->text, BackupTexts::restoreFailed);
    EXPECT_EQ(m_panel.message()->colour, Colour::Red);
    EXPECT_EQ(m_panel.state(), State::Idle);
    // The old data is still there: a failed restore must not leave the store half replaced.
    EXPECT_TRUE(m_store.contains(Keys::ventes));
}

TEST_F(BackupPanelModelTest, AutomaticSwitchAndFixedTexts)
{
    // Nothing is stored yet, so automatic backups are on by default; switching them off is what
    // writes a value.
    EXPECT_TRUE(m_panel.autoBackupEnabled());
    m_panel.setAutoBackupEnabled(false);
    EXPECT_EQ(m_store.get(Keys::sauvegardeAutoActive), QStringLiteral("non"));
    EXPECT_FALSE(m_panel.autoBackupEnabled());
    // Thousands are grouped from the right with a narrow no-break space, so a number does not
    // break across lines. 999 gets no separator, and 12500 starts with a group of two.
    EXPECT_EQ(BackupTexts::records(1234567), u"1\u202F234\u202F567 enregistrement(s)");
    EXPECT_EQ(BackupTexts::records(999), u"999 enregistrement(s)");
    EXPECT_EQ(BackupTexts::records(12500), u"12\u202F500 enregistrement(s)");
    QString closing;
    // The text comes in separately formatted runs. Joining them checks the wording and the spaces
    // between runs, but not the formatting.
    for (const TextRun &run : BackupTexts::closingText())
        closing += run.text;
    EXPECT_EQ(closing,
              QStringLiteral("Les sauvegardes sont enregistrées dans Documents › VELDRA Sauvegardes. Copiez "
                             "ce dossier chaque semaine sur une clé USB rangée hors du bureau : en cas de "
                             "panne, de vol ou de changement d'ordinateur, il suffit d'installer le logiciel "
                             "et de restaurer la dernière sauvegarde."));
}

} // namespace
} // namespace veldra
