#pragma once

// Filling a form dialog as a person does, for the screen tests: fields are
// found by the names the dialog gives them ("<key>Edit", "<key>Combo").

#include "ui/FormDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace veldra::testing {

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
