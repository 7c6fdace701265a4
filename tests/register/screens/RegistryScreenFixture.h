#pragma once

#include "core/Clock.h"
#include "core/Collections.h"
#include "core/MemoryStore.h"
#include "core/ShellState.h"
#include "ui/OverlayDialog.h"
#include "ui/RecordTable.h"
#include "ui/RecordTableModel.h"
#include "ui/ScreenContext.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace veldra::test {

// A window standing for the shell's main area, with a shell over a memory
// store and the notices and module openings the screens ask for.
class RegistryScreenFixture : public ::testing::Test
{
protected:
    RegistryScreenFixture()
        : clock(QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53, 589), Qt::UTC))
        , shell(store, clock)
    {
        static bool themed = false;
        if (!themed) {
            Theme::apply(*qApp);
            themed = true;
        }
        window.resize(1440, 900);
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
    }

    ScreenContext context()
    {
        ScreenContext c;
        c.store = &store;
        c.clock = &clock;
        c.shell = &shell;
        c.showNotice = [this](const QString &text) {
            notices.append(text);
        };
        c.openModule = [this](const QString &id) {
            openedModules.append(id);
        };
        c.openStructureDialog = [] {
        };
        return c;
    }

    // Puts collections in the store, then starts the shell as the program does.
    void startWith(const QHash<QString, RecordList> &collections)
    {
        for (auto it = collections.begin(); it != collections.end(); ++it)
            ASSERT_TRUE(writeCollection(store, it.key(), it.value()));
        shell.start();
    }

    void showScreen(QWidget *screen)
    {
        window.layout()->addWidget(screen);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The page takes the window's width once its scroll area is laid out.
        settle();
        settle();
    }

    static void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // The dialog of that type open over the window, or nullptr.
    template <class Dialog> Dialog *openDialog()
    {
        settle();
        for (Dialog *d : window.findChildren<Dialog *>()) {
            if (d->isVisible())
                return d;
        }
        return nullptr;
    }

    static void type(QWidget *parent, const QString &editName, const QString &text)
    {
        auto *edit = parent->findChild<QLineEdit *>(editName);
        ASSERT_NE(edit, nullptr) << editName.toStdString();
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    static void clickAction(RecordTable *table, const QString &recordId, const QString &action)
    {
        const QRect button = table->actionButtonRect(recordId, action);
        ASSERT_TRUE(button.isValid()) << action.toStdString();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, button.center());
    }

    // The text of a cell as screen readers get it (lines joined by line breaks).
    static QString cell(RecordTable *table, int row, int column)
    {
        return table->recordModel()->index(row, column).data().toString();
    }

    QString lastNotice() const { return notices.isEmpty() ? QString() : notices.constLast(); }

    MemoryStore store;
    FixedClock clock;
    ShellState shell;
    QWidget window;
    QStringList notices;
    QStringList openedModules;
};

} // namespace veldra::test
