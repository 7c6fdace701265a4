// Renders the animals screen to PNG files when VELDRA_SCREENSHOT_DIR is set.
#include "../AnimalTestData.h"

#include "DemoData.h"
#include "core/ShellState.h"
#include "register/AnimalsScreen.h"
#include "ui/OverlayDialog.h"
#include "ui/PageHeader.h"
#include "ui/RegisterPage.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace veldra;
using namespace veldra::testing;

namespace {

// Target folder of the pictures; the caller creates it before the first save.
struct Shots
{
    QDir dir;

    void save(QWidget *widget, const QString &name) const
    {
        // Several passes, since handling layout events can queue further ones that must be done
        // before the widget is grabbed. A failed save is reported but does not stop the later
        // pictures.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        EXPECT_TRUE(widget->grab().save(dir.filePath(name))) << qPrintable(name);
    }
};

// The animal with the most weighings among those with a known mother.
QString richestAnimal(const demo::Collections &data)
{
    // Weighings are counted once up front, so the loop below needs only a lookup for each animal.
    QHash<QString, int> counts;
    for (const Record &w : data.value(Keys::pesees))
        ++counts[w.value(u"animalId"_s).toString()];
    QString best;
    // Starting below zero lets an animal without weighings be chosen when no other qualifies. The
    // result is empty only if no animal passes the filter.
    int most = -1;
    for (const Record &a : data.value(Keys::animaux)) {
        const QString id = a.value(u"id"_s).toString();
        // Besides a known mother, the animal must still be present.
        if (a.value(u"mereId"_s).toString().isEmpty() || a.value(u"statut"_s).toString() != u"Présent"_s)
            continue;
        // A strict comparison: on a tie the first animal in stored order stays.
        if (counts.value(id) > most) {
            most = counts.value(id);
            best = id;
        }
    }
    return best;
}

// The animal that is the parent of the most others.
QString mostDescendants(const demo::Collections &data)
{
    // Counts mothers and fathers in one table, keyed by the parent's id. An empty link is skipped,
    // so no empty id can become the winner.
    QHash<QString, int> counts;
    for (const Record &a : data.value(Keys::animaux)) {
        for (const QString &field : {u"mereId"_s, u"pereId"_s}) {
            const QString parent = a.value(field).toString();
            if (!parent.isEmpty())
                ++counts[parent];
        }
    }
    QString best;
    // On a tie the winner depends on the hash's iteration order, which may differ between runs.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (best.isEmpty() || it.value() > counts.value(best))
            best = it.key();
    }
    return best;
}

} // namespace

// Skipped unless the folder variable is set, so an ordinary test run writes no pictures. Each
// window size gives one picture of the empty screen and up to five with demo data.
TEST(AnimalsScreenShots, RenderToPng)
{
    const QString folder = qEnvironmentVariable("VELDRA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "VELDRA_SCREENSHOT_DIR is not set";
    // The cast holds only if the test program created a QApplication and not a plain
    // QCoreApplication.
    Theme::apply(*static_cast<QApplication *>(QCoreApplication::instance()));
    Shots shots{QDir(folder)};
    // Creates the folder itself with its missing parents, and succeeds if it already exists.
    shots.dir.mkpath(u"."_s);
    // The demo data are dated up to 1 December 2026.
    FixedClock clock(QDateTime(QDate(2026, 12, 1), QTime(10, 0)));

    const QSize sizes[] = {{1440, 900}, {1000, 700}};
    // Ends the file name with the size, such as "1440x900.png", so the two sizes do not overwrite
    // each other.
    const auto suffix = [](QSize size) {
        return u"%1x%2.png"_s.arg(size.width()).arg(size.height());
    };

    {
        // The empty state has its own store and shell in this block, with a farm but no animals.
        // They are gone before the demo data are loaded.
        MemoryStore store;
        writeCollection(store, Keys::elevages, {farm(u"farm-1"_s, u"Élevage Maïga 1"_s)});
        ShellState shell(store, clock);
        shell.start();
        ScreenContext context{&store, &clock, &shell, nullptr, {}, {}, {}};
        for (QSize size : sizes) {
            AnimalsScreen screen(context);
            screen.resize(size);
            screen.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
            shots.save(&screen, u"animaux_vide_"_s + suffix(size));
        }
    }

    demo::Scale scale;
    scale.animals = 600;
    const demo::Collections data = demo::generate(scale);
    MemoryStore store;
    ASSERT_TRUE(demo::writeAll(store, data));
    ShellState shell(store, clock);
    shell.start();
    ScreenContext context{&store, &clock, &shell, nullptr, {}, {}, {}};
    const QString fileOf = richestAnimal(data);
    for (QSize size : sizes) {
        // A new screen for each size, so no dialog, scroll position or selection carries over from
        // the previous one.
        AnimalsScreen screen(context);
        screen.resize(size);
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
        shots.save(&screen, u"animaux_demo_"_s + suffix(size));

        screen.openFile(fileOf);
        shots.save(&screen, u"animaux_fiche_"_s + suffix(size));
        // The picture of the lower part is taken only if the file has a scroll area.
        if (auto *scroll = screen.findChild<OverlayDialog *>()->findChild<QScrollArea *>()) {
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            shots.save(&screen, u"animaux_fiche_bas_"_s + suffix(size));
        }
        // The open file is closed before the next one, so that it does not cover the later
        // pictures.
        for (OverlayDialog *dialog : screen.findChildren<OverlayDialog *>())
            dialog->close();

        screen.openFile(mostDescendants(data));
        shots.save(&screen, u"animaux_fiche_parent_"_s + suffix(size));
        for (OverlayDialog *dialog : screen.findChildren<OverlayDialog *>())
            dialog->close();

        // Goes through the header's button, as a user would, to show the form for a new animal.
        QTest::mouseClick(screen.page()->header()->actionButton(), Qt::LeftButton);
        shots.save(&screen, u"animaux_formulaire_"_s + suffix(size));
        for (OverlayDialog *dialog : screen.findChildren<OverlayDialog *>())
            dialog->close();
    }
}
