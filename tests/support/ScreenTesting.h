#pragma once

// What the screen tests share: letting the events settle, screenshots at
// the reference window sizes, and filling a form dialog as a person does
// (fields found by the names the dialog gives them, "<key>Edit", "<key>Combo").

#include "ui/FormDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace veldra::testing {

// Runs what the last steps posted, widgets deleted later included.
inline void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Writes PNGs of the widget at the two reference window sizes when
// VELDRA_SCREENSHOT_DIR names a folder: "<screen>-<name>-<width>x<height>.png".
inline void screenshots(QWidget *widget, const QString &screen, const QString &name)
{
    const QString dir = qEnvironmentVariable("VELDRA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    for (const QSize size : {QSize(1440, 900), QSize(1000, 700)}) {
        widget->resize(size);
        for (int i = 0; i < 3; ++i)
            settle();
        widget->grab().save(QDir(dir).filePath(
            QStringLiteral("%1-%2-%3x%4.png").arg(screen, name).arg(size.width()).arg(size.height())));
    }
    widget->resize(1440, 900);
}

// Makes a screen, shows it at the reference size and waits until it is on
// screen.
template <class Screen, class Context>
Screen *showScreen(std::unique_ptr<Screen> &held, const Context &context)
{
    held = std::make_unique<Screen>(context);
    held->resize(1440, 900);
    held->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(held.get()));
    return held.get();
}

// Replaces the text of a field by typing.
inline void type(FormDialog *dialog, const QString &key, const QString &text)
{
    auto *edit = dialog->findChild<QLineEdit *>(key + QStringLiteral("Edit"));
    ASSERT_NE(edit, nullptr) << key.toStdString();
    edit->clear();
    QTest::keyClicks(edit, text);
}

// Chooses an entry of a drop-down with the keyboard: the dialog hears of the
// change as it does from a person.
inline void choose(FormDialog *dialog, const QString &key, const QString &entry)
{
    auto *combo = dialog->findChild<QComboBox *>(key + QStringLiteral("Combo"));
    ASSERT_NE(combo, nullptr) << key.toStdString();
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    while (combo->currentText() != entry && combo->currentIndex() < combo->count() - 1)
        QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentText(), entry);
}

} // namespace veldra::testing
