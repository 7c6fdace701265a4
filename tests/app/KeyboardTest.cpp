// The window driven from the keyboard alone, and the names every control
// gives to screen readers.
#include "DemoData.h"

#include "app/MainWindow.h"
#include "app/MenuButton.h"
#include "app/Sidebar.h"
#include "core/ModuleCatalogue.h"
#include "core/Clock.h"
#include "core/Collections.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"
#include "host/FakePlatform.h"
#include "host/HostService.h"
#include "ui/ConfirmDialog.h"
#include "ui/FormDialog.h"
#include "ui/OverlayDialog.h"
#include "ui/RecordTable.h"
#include "ui/RegisterPage.h"
#include "ui/RegisterScreen.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace veldra;

namespace {

// Shows a real MainWindow over an in-memory store, with a fixed clock and a fake platform. The
// order of the members matters: m_host is built on m_platform, and m_window, declared last, is
// destroyed before the store, clock and host it was given.
class KeyboardWindow : public ::testing::Test
{
protected:
    KeyboardWindow()
        : m_clock(QDateTime(QDate(2026, 12, 15), QTime(10, 0), Qt::LocalTime))
        , m_host(m_platform)
    { }

    // Demo data goes in before the window is built. The window is then shown and activated before
    // start(), and the test waits for it to be active, because Qt gives keyboard focus only inside
    // an active window. A failed ASSERT here leaves this helper, not the calling test.
    void open(bool withDemo)
    {
        if (withDemo) {
            demo::Scale scale;
            scale.animals = 200;
            ASSERT_TRUE(demo::writeAll(*m_store, demo::generate(scale)));
        }
        m_window = std::make_unique<MainWindow>(*m_store, m_clock, m_host, ModuleScreens::standard());
        m_window->resize(1440, 900);
        m_window->show();
        m_window->activateWindow();
        m_window->start(false);
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }

    // Sends a key to whatever has the keyboard, as a user's key press does.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // With nothing focused the key goes to the window itself, so window-wide shortcuts still
        // work. Events are processed afterwards so that the next check sees the effect of the key,
        // such as a moved focus or an opened dialog.
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target ? target : m_window.get(), Qt::Key(key), modifiers);
        QApplication::processEvents();
    }

    void type(const QString &text)
    {
        // Text needs a field to land in, so unlike press() there is no fallback to the window.
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClicks(target, text);
    }

    // Dialogs can remain children of the window after closing, so visibility decides which one is
    // open; null means that no dialog of this type is showing.
    template<typename T>
    T *openDialog() const
    {
        for (T *dialog : m_window->findChildren<T *>())
            if (dialog->isVisible())
                return dialog;
        return nullptr;
    }

    std::unique_ptr<MemoryStore> m_store = std::make_unique<MemoryStore>();
    FixedClock m_clock;
    FakePlatform m_platform;
    HostService m_host;
    std::unique_ptr<MainWindow> m_window;
};

// The controls a user acts on, and the name a screen reader announces for
// them (a button's text, a field's accessible name).
QStringList unnamedControls(QWidget *root)
{
    QStringList unnamed;
    // findChildren() leaves out the root itself, so each widget visited has a parent and
    // parentWidget() can be used without a check.
    for (QWidget *w : root->findChildren<QWidget *>()) {
        // isVisibleTo() asks whether the widget would show if the root did. Widgets that refuse
        // focus are skipped because the keyboard cannot reach them.
        if (!w->isVisibleTo(root) || w->focusPolicy() == Qt::NoFocus)
            continue;
        const bool interactive = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)
            || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w)
            || qobject_cast<QAbstractItemView *>(w) || qobject_cast<QTextEdit *>(w)
            || qobject_cast<QPlainTextEdit *>(w);
        // The line edit of a combo box or of a date field is named by its owner.
        const bool owned = qobject_cast<QLineEdit *>(w)
            && (qobject_cast<QComboBox *>(w->parentWidget()) || w->parentWidget()->focusProxy() == w);
        if (!interactive || owned)
            continue;
        // A control without an accessible interface is treated as unnamed, and so is one whose
        // name is only spaces.
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(w);
        const QString name = face ? face->text(QAccessible::Name).trimmed() : QString();
        if (name.isEmpty())
            unnamed.append(QStringLiteral("%1 (%2) in %3")
                               .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()),
                                    w->parentWidget()->objectName()));
    }
    return unnamed;
}

} // namespace

TEST_F(KeyboardWindow, ARegisterIsDrivenFromOpeningToSavingAndDeletionWithKeysOnly)
{
    open(false);
    // F6 puts the keyboard on the menu; the arrows walk it, Enter opens.
    press(Qt::Key_F6);
    auto *entry = qobject_cast<MenuButton *>(QApplication::focusWidget());
    ASSERT_NE(entry, nullptr);
    // The walk does not depend on the order of the menu. If the focus leaves the menu buttons the
    // cast gives null, the loop ends and the assertion below fails.
    while (entry && entry->moduleId() != QLatin1String("eleveurs")) {
        press(Qt::Key_Down);
        entry = qobject_cast<MenuButton *>(QApplication::focusWidget());
    }
    ASSERT_NE(entry, nullptr);
    press(Qt::Key_Return);
    ASSERT_EQ(m_window->activeModule(), QStringLiteral("eleveurs"));
    auto *screen = qobject_cast<RegisterScreen *>(m_window->currentScreen());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("searchEdit"));

    // Ctrl+N opens the form; Tab walks it; Enter saves.
    press(Qt::Key_N, Qt::ControlModifier);
    FormDialog *form = openDialog<FormDialog>();
    ASSERT_NE(form, nullptr);
    // Typing starts without a Tab or a click, which requires the form to focus its first field on
    // opening. One Tab must then reach the family name: "Diallo" under `nom` proves both.
    type(QStringLiteral("Awa"));
    press(Qt::Key_Tab);
    type(QStringLiteral("Diallo"));
    press(Qt::Key_Return);
    // form->error() is evaluated only if the assertion fails, that is when a form is still
    // showing.
    ASSERT_EQ(openDialog<FormDialog>(), nullptr) << form->error().toStdString();
    const RecordList breeders = readCollection(*m_store, Keys::eleveurs);
    ASSERT_EQ(breeders.size(), 1);
    EXPECT_EQ(breeders.first().text(u"nom"), QStringLiteral("Diallo"));

    // Ctrl+F from the menu goes back to the search; Tab reaches the table.
    press(Qt::Key_F6);
    ASSERT_NE(qobject_cast<MenuButton *>(QApplication::focusWidget()), nullptr);
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("searchEdit"));
    RecordTable *table = screen->page()->table();
    // The limit of ten turns a table that Tab cannot reach into a failed assertion instead of an
    // endless loop.
    for (int i = 0; i < 10 && QApplication::focusWidget() != table; ++i)
        press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), table);
    // Makes the one saved row current, which is the row the Enter and Delete keys below act on.
    press(Qt::Key_Down);
    ASSERT_TRUE(table->currentIndex().isValid());

    // Enter opens the row's form, Escape leaves it unsaved.
    press(Qt::Key_Return);
    ASSERT_NE(openDialog<FormDialog>(), nullptr);
    press(Qt::Key_Escape);
    ASSERT_EQ(openDialog<FormDialog>(), nullptr);

    // Delete asks first; Escape keeps the record, the confirm button deletes it.
    press(Qt::Key_Delete);
    ConfirmDialog *confirm = openDialog<ConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    press(Qt::Key_Escape);
    EXPECT_EQ(readCollection(*m_store, Keys::eleveurs).size(), 1);
    press(Qt::Key_Delete);
    // Looked up again because Escape closed the earlier dialog, and the second Delete may have
    // created another one.
    confirm = openDialog<ConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    // The deletion requires moving to the confirm button first. The casts let the focused widget
    // and the button be compared as the same pointer type.
    for (int i = 0; i < 6 && QApplication::focusWidget() != static_cast<QWidget *>(confirm->confirmButton()); ++i)
        press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(confirm->confirmButton()));
    press(Qt::Key_Return);
    EXPECT_TRUE(readCollection(*m_store, Keys::eleveurs).isEmpty());
}

// Notes every window shown other than the main one: a widget made visible
// before it has a parent opens as a window of its own and takes the keyboard.
class StrayWindows : public QObject
{
public:
    explicit StrayWindows(const QWidget *main)
        : m_main(main)
    {
        // A filter on the application sees the events of every object in its thread, including
        // widgets created later. Qt removes it when this object is destroyed.
        qApp->installEventFilter(this);
    }
    QStringList seen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && watched != m_main) {
            auto *w = static_cast<QWidget *>(watched);
            // Show events arrive for child widgets too, hence the isWindow() test. Menus and
            // tooltips are rightly windows of their own and are not noted.
            if (w->isWindow() && !qobject_cast<QMenu *>(w) && !w->inherits("QTipLabel"))
                seen.append(QString::fromLatin1(w->metaObject()->className()));
        }
        // The event is only observed; returning true would stop it from reaching the widget.
        return false;
    }

private:
    const QWidget *m_main;
};

TEST_F(KeyboardWindow, EveryScreenTakesTheKeyboardAndNamesEveryControlOfItAndOfItsNewRecordForm)
{
    for (const bool withDemo : {false, true}) {
        SCOPED_TRACE(withDemo ? "demo data" : "empty");
        // Replaces the store while no window exists: the first pass has not opened one yet, and
        // the end of each pass destroys its own. A window must not outlive the store it refers to.
        m_store = std::make_unique<MemoryStore>();
        open(withDemo);
        StrayWindows strays(m_window.get());
        for (const ModuleEntry &entry : ModuleCatalogue::entries()) {
            SCOPED_TRACE(entry.id.toStdString());
            m_window->openModule(entry.id);
            QApplication::processEvents();
            QWidget *screen = m_window->currentScreen();
            // Comparing with an empty list, rather than testing isEmpty(), makes a failure print
            // the controls at fault.
            EXPECT_EQ(unnamedControls(screen), QStringList());
            EXPECT_NE(QApplication::focusWidget(), nullptr);
            if (!qobject_cast<RegisterScreen *>(screen))
                continue;
            press(Qt::Key_N, Qt::ControlModifier);
            // A register that shows no dialog on Ctrl+N has no form to check. Otherwise the dialog
            // is cancelled, so the next module starts without one over it.
            if (OverlayDialog *dialog = openDialog<OverlayDialog>()) {
                EXPECT_EQ(unnamedControls(dialog), QStringList());
                dialog->cancel();
                QApplication::processEvents();
            }
        }
        EXPECT_EQ(strays.seen, QStringList());
        m_window.reset();
        QApplication::processEvents();
    }
}
