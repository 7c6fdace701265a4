// Renders the reproduction screen and its dialogs to PNG files when
// VELDRA_SCREENSHOT_DIR is set.
#include "DemoData.h"
#include "core/Clock.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"
#include "followup/ReproductionRegister.h"
#include "followup/ReproductionScreen.h"
#include "ui/FormDialog.h"
#include "ui/OverlayDialog.h"
#include "ui/PageHeader.h"
#include "ui/RegisterPage.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace veldra;
using namespace Qt::StringLiterals;

// Mostly produces pictures to look at; the assertions just guard the steps needed to get there.
TEST(ReproductionScreenShots, RenderToPng)
{
    const QString folder = qEnvironmentVariable("VELDRA_SCREENSHOT_DIR");
    // Skipping ends the test here, so an ordinary run builds no demo data and writes no images.
    if (folder.isEmpty())
        GTEST_SKIP() << "VELDRA_SCREENSHOT_DIR is not set";
    Theme::apply(*static_cast<QApplication *>(QCoreApplication::instance()));
    QDir dir(folder);
    dir.mkpath(u"."_s);
    // Several rounds of event processing let layout and repaint work that triggers further events
    // finish before the widget is grabbed. A picture that cannot be saved is reported by name and
    // the remaining ones are still attempted.
    const auto save = [&dir](QWidget *widget, const QString &name) {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        EXPECT_TRUE(widget->grab().save(dir.filePath(name))) << qPrintable(name);
    };
    // The demo data are dated up to 1 December 2026.
    FixedClock clock(QDateTime(QDate(2026, 12, 1), QTime(10, 0)));
    demo::Scale scale;
    scale.animals = 3000;
    MemoryStore store;
    ASSERT_TRUE(demo::writeAll(store, demo::generate(scale)));
    // Members are filled by position, store and clock first, so this list has to follow the
    // declaration order of the context.
    ScreenContext context{&store, &clock, nullptr, nullptr, {}, {}, {}};

    // Each size gets a new screen but the same store, so a birth saved during the first pass is
    // part of the second pass's data.
    for (const QSize size : {QSize(1440, 900), QSize(1000, 700)}) {
        // The size becomes the end of the file name, for example "1440x900.png", which keeps the
        // two sets of pictures apart.
        const QString suffix = u"%1x%2.png"_s.arg(size.width()).arg(size.height());
        ReproductionScreen screen(context);
        screen.resize(size);
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
        save(&screen, u"reproduction_demo_"_s + suffix);

        QTest::mouseClick(screen.page()->header()->actionButton(), Qt::LeftButton);
        save(&screen, u"reproduction_saillie_"_s + suffix);
        screen.matingDialog()->close();

        // Stops here when no birth is expected, because first() must not be called on an empty
        // list.
        ASSERT_FALSE(screen.data().figures().expected.isEmpty());
        screen.openBirthForm(screen.data().figures().expected.first().text(u"id"));
        FormDialog *birth = screen.birthDialog();
        // Three born and three alive make the form show its rows for the young.
        qobject_cast<QLineEdit *>(birth->fieldWidget(u"nbNes"_s))->setText(u"3"_s);
        qobject_cast<QLineEdit *>(birth->fieldWidget(u"nbVivants"_s))->setText(u"3"_s);
        save(&screen, u"reproduction_mise_bas_"_s + suffix);
        birth->submit(); // the proposed identifiers may be taken: the refusal shows
        save(&screen, u"reproduction_mise_bas_envoyee_"_s + suffix);
        // An accepted birth closes its own dialog; a refused one is still open and is closed here
        // before the next size.
        if (birth->isVisible())
            birth->close();
    }
}
