/*
 * Checks the widgets around a register: the page that swaps its table for an empty state, the
 * empty state's wrapped text, and a section's subtitle. The page test feeds one page three lists
 * in turn and looks at which part shows and with which wording. The other two tests compare real
 * geometry, so they show the widget and let the layout run before they measure.
 */
#include "ui/RegisterPage.h"
#include "ui/EmptyState.h"
#include "ui/PageHeader.h"
#include "ui/RecordTable.h"
#include "ui/Section.h"

#include <QApplication>
#include <QLabel>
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
    // The first wording is for a register with no records, the second for a search without a
    // match. The second has no button label, which is what hides the button later.
    page.setEmptyWordings({QStringLiteral("🧑🏾"), QStringLiteral("Votre registre est vide"),
                           QStringLiteral("Enregistrez votre premier éleveur pour commencer."),
                           QStringLiteral("Ajouter un éleveur")},
                          {QStringLiteral("🧑🏾"), QStringLiteral("Aucun résultat"),
                           QStringLiteral("Modifiez les critères de recherche."), QString()});
    page.show();
    QSignalSpy create(&page, &RegisterPage::createRequested);
    QPushButton *emptyButton
        = page.emptyState()->findChild<QPushButton *>(QStringLiteral("emptyStateButton"));

    // The second argument decides the wording when no rows are given: 0 means the register itself
    // is empty, 12 means records exist but none matches.
    page.setRecords({}, 0);
    EXPECT_TRUE(page.showsEmptyState());
    EXPECT_EQ(page.emptyState()->title(), QStringLiteral("Votre registre est vide"));
    ASSERT_TRUE(emptyButton->isVisible());
    QTest::mouseClick(emptyButton, Qt::LeftButton);
    QTest::mouseClick(page.header()->actionButton(), Qt::LeftButton);
    // The header button and the empty state button lead to the same signal, so one click on each
    // gives 2.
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

TEST(EmptyState, AWrappedTextKeepsEveryLine)
{
    EmptyState empty;
    empty.resize(900, 400);
    empty.setContent(
        QStringLiteral("🐄"), QStringLiteral("Aucun troupeau"),
        QStringLiteral("Ajoutez votre premier troupeau ou lot, ou modifiez les filtres de recherche."),
        QStringLiteral("+ Nouveau troupeau"));
    empty.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&empty));
    QLabel *wrapped = nullptr;
    // The label has no name to search by here, so it is found by the text it shows.
    for (QLabel *label : empty.findChildren<QLabel *>())
        if (label->text() == empty.text())
            wrapped = label;
    ASSERT_NE(wrapped, nullptr);
    EXPECT_GE(wrapped->height(), 2 * wrapped->fontMetrics().lineSpacing());
    // Equal heights mean the wrapped text is neither cut nor given spare room at its current
    // width.
    EXPECT_EQ(wrapped->height(), wrapped->heightForWidth(wrapped->width()));
}

// A block's subtitle sits on its title's line; without one nothing shows.
TEST(Section, ASubtitleOnTheTitleLine)
{
    Section section(QStringLiteral("Mises bas attendues"));
    section.resize(600, 200);
    section.show();
    auto *subtitle = section.findChild<QLabel *>(QStringLiteral("sectionSubtitle"));
    ASSERT_NE(subtitle, nullptr);
    // The label exists from the start but takes part only once it has a text.
    EXPECT_FALSE(subtitle->isVisible());
    section.setSubtitle(QStringLiteral("30 prochains jours"));
    // The layout runs from the event loop, so the geometry below would be stale without this.
    QApplication::processEvents();
    EXPECT_TRUE(subtitle->isVisible());
    EXPECT_EQ(section.subtitle(), QStringLiteral("30 prochains jours"));
    QLabel *title = nullptr;
    for (QLabel *label : section.findChildren<QLabel *>()) {
        if (label->text() == QStringLiteral("Mises bas attendues"))
            title = label;
    }
    ASSERT_NE(title, nullptr);
    EXPECT_GT(subtitle->geometry().left(), title->geometry().right());
    // A top edge above the title's bottom edge, together with the check before it, means side by
    // side and not underneath.
    EXPECT_LT(subtitle->geometry().top(), title->geometry().bottom());
}
