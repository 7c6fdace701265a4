#include "ui/RegisterPage.h"
#include "ui/EmptyState.h"
#include "ui/PageHeader.h"
#include "ui/RecordTable.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace veldra;

TEST(RegisterPage, ShowsTheTableOrTheEmptyStateWordingThatFits)
{
    RegisterPage page;
    page.setHeader(QStringLiteral("REGISTRE MÉTIER"), QStringLiteral("Éleveurs"), QStringLiteral("…"),
                   QStringLiteral("+ Ajouter un éleveur"));
    page.table()->setColumns({{QStringLiteral("Code"), [](const Record &r) {
                                   return CellContent::text(r[QStringLiteral("code")].toString());
                               }}});
    page.setEmptyWordings({QStringLiteral("🧑🏾"), QStringLiteral("Votre registre est vide"),
                           QStringLiteral("Enregistrez votre premier éleveur pour commencer."),
                           QStringLiteral("Ajouter un éleveur")},
                          {QStringLiteral("🧑🏾"), QStringLiteral("Aucun résultat"),
                           QStringLiteral("Modifiez les critères de recherche."), QString()});
    page.show();
    QSignalSpy create(&page, &RegisterPage::createRequested);
    QPushButton *emptyButton
        = page.emptyState()->findChild<QPushButton *>(QStringLiteral("emptyStateButton"));

    page.setRecords({}, 0);
    EXPECT_TRUE(page.showsEmptyState());
    EXPECT_EQ(page.emptyState()->title(), QStringLiteral("Votre registre est vide"));
    ASSERT_TRUE(emptyButton->isVisible());
    QTest::mouseClick(emptyButton, Qt::LeftButton);
    QTest::mouseClick(page.header()->actionButton(), Qt::LeftButton);
    EXPECT_EQ(create.count(), 2);

    page.setRecords({}, 12);
    EXPECT_EQ(page.emptyState()->title(), QStringLiteral("Aucun résultat"));
    EXPECT_FALSE(emptyButton->isVisible());

    page.setRecords({Record{{QStringLiteral("id"), QStringLiteral("e1")},
                            {QStringLiteral("code"), QStringLiteral("ELV-0001")}}},
                    12);
    EXPECT_FALSE(page.showsEmptyState());
    EXPECT_EQ(page.table()->recordCount(), 1);
}
