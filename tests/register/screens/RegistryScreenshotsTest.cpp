/*
 * Saves PNG grabs of the breeder and farm screens and of dialogs opened over them. Each test
 * writes its collections and starts the shell through startWith, then builds one screen at a time,
 * shows it and calls shoot for each state to keep. The breeder screen is deleted before the farm
 * screen is added, because showScreen adds to the same window layout and the two would otherwise
 * share the window.
 */
#include "RegistryScreenFixture.h"

#include "DemoData.h"
#include "core/Keys.h"
#include "register/BreederDialogs.h"
#include "register/BreedersScreen.h"
#include "register/FarmDialogs.h"
#include "register/FarmsScreen.h"
#include "ui/ConfirmDialog.h"
#include "ui/FormDialog.h"

#include <QDir>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

// Renders both screens, empty and with demo data, at the two reference
// window sizes, for a person to look at. Runs only when
// VELDRA_SCREENSHOT_DIR names the folder to write into.
class RegistryScreenshots : public test::RegistryScreenFixture
{
protected:
    void SetUp() override
    {
        m_dir = qEnvironmentVariable("VELDRA_SCREENSHOT_DIR");
        // GTEST_SKIP returns from SetUp, so no folder is made, and GoogleTest then leaves out the
        // test body.
        if (m_dir.isEmpty())
            GTEST_SKIP() << "VELDRA_SCREENSHOT_DIR is not set";
        QDir().mkpath(m_dir);
    }

    void shoot(const QString &name)
    {
        for (const QSize size : {QSize(1440, 900), QSize(1000, 700)}) {
            window.resize(size);
            // Lets the events queued by the resize, or by a dialog just closed, run before the
            // grab.
            settle();
            const QString path
                = QDir(m_dir).filePath(u"%1_%2x%3.png"_s.arg(name).arg(size.width()).arg(size.height()));
            // A failed save returns from shoot only; the test goes on to its next picture.
            ASSERT_TRUE(window.grab().save(path)) << path.toStdString();
        }
    }

    QString m_dir;
};

TEST_F(RegistryScreenshots, EmptyRegisters)
{
    startWith({});
    QWidget *breeders = createBreedersScreen(context());
    showScreen(breeders);
    shoot(u"eleveurs_vide"_s);
    delete breeders;

    QWidget *farms = createFarmsScreen(context());
    showScreen(farms);
    shoot(u"elevages_vide"_s);
    FormDialog *form = openNewFarmDialog(context(), farms);
    shoot(u"elevage_formulaire_sans_eleveur"_s);
    form->close();
}

TEST_F(RegistryScreenshots, DemoData)
{
    demo::Scale scale;
    scale.animals = 2000;
    const demo::Collections data = demo::generate(scale);
    startWith(QHash<QString, RecordList>(data.begin(), data.end()));

    QWidget *breeders = createBreedersScreen(context());
    showScreen(breeders);
    shoot(u"eleveurs_demo"_s);
    // constFirst needs a non-empty list, so the demo data must hold at least one breeder.
    const QString breederId = shell.list(Keys::eleveurs).constFirst().value("id"_L1).toString();
    FormDialog *form = openEditBreederDialog(context(), breeders, breederId);
    shoot(u"eleveur_formulaire"_s);
    form->close();
    ConfirmDialog *confirm = openBreederDeletion(context(), breeders, breederId);
    shoot(u"eleveur_confirmation"_s);
    confirm->close();
    delete breeders;

    QWidget *farms = createFarmsScreen(context());
    showScreen(farms);
    shoot(u"elevages_demo"_s);
    form = openNewFarmDialog(context(), farms);
    type(form, u"superficieEdit"_s, u"12,345"_s);
    form->submit();
    shoot(u"elevage_formulaire"_s);
    form->close();
}

} // namespace
