/*
 * Opens the breeder and farm forms over a plain widget that stands for the dashboard, and checks
 * that they save through the shared context alone. The steps build on each other: the breeder
 * created first is then edited and becomes the owner of the new farm.
 */
#include "RegistryScreenFixture.h"

#include "core/Keys.h"
#include "register/BreederDialogs.h"
#include "register/FarmDialogs.h"
#include "ui/FormDialog.h"

#include <QComboBox>
#include <QPushButton>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

using DashboardCalls = test::RegistryScreenFixture;

// The dashboard opens these forms over itself, with no breeders or farms screen.
TEST_F(DashboardCalls, FormsOpenOverAnyScreen)
{
    startWith({});
    auto *dashboard = new QWidget;
    showScreen(dashboard);

    FormDialog *form = openNewBreederDialog(context(), dashboard);
    ASSERT_NE(form, nullptr);
    // The form belongs to the window and not to the widget passed in, so it can cover the whole
    // window.
    EXPECT_EQ(form->parentWidget(), &window);
    EXPECT_TRUE(form->isVisible());
    type(form, u"prenomEdit"_s, u"Awa"_s);
    type(form, u"nomEdit"_s, u"Diallo"_s);
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    EXPECT_EQ(lastNotice(), u"Éleveur enregistré"_s);
    ASSERT_EQ(shell.list(Keys::eleveurs).size(), 1);
    const QString id = shell.list(Keys::eleveurs).constFirst().value("id"_L1).toString();

    form = openEditBreederDialog(context(), dashboard, id);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->title(), u"Modifier l’éleveur"_s);
    EXPECT_EQ(form->value(u"prenom"_s).toString(), u"Awa"_s);
    form->cancel();
    // An id that no breeder has opens nothing and gives null.
    EXPECT_EQ(openEditBreederDialog(context(), dashboard, u"gone"_s), nullptr);

    form = openNewFarmDialog(context(), dashboard);
    ASSERT_NE(form, nullptr);
    // The first breeder is chosen in advance, so a name is all this farm needs.
    EXPECT_EQ(form->value(u"eleveurId"_s).toString(), id);
    EXPECT_TRUE(form->submitButton()->isEnabled());
    type(form, u"nomEdit"_s, u"Campement de Dakoro"_s);
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    EXPECT_EQ(lastNotice(), u"Élevage enregistré"_s);
    EXPECT_EQ(shell.list(Keys::elevages).size(), 1);
}

} // namespace
