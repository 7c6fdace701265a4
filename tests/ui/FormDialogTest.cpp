/*
 * Builds FormDialog forms from lists of FieldSpec, fills them by typing, by setText() on the child
 * edits or through setValue() and setValues(), then checks what submit() announces and what
 * value(), values() and fieldError() return. The fixture tests start from a fresh form whose nom
 * field is required, so a test that expects a submit to pass must fill nom first. Tests that need
 * other fields build their own host and form. Child widgets are found by object name: the field
 * key followed by a suffix such as Edit, Combo, Date or Check.
 */
#include "ui/FormDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace veldra;

namespace {

// The fields of the fixture's form, one of each kind. The case tables below depend on these
// limits: superficie from 0 in steps of 0.01, montant from 0 to 1000000, dateNaissance up to 30
// June 2025. Only nom is required. The first choice of mereId has an empty string as its value,
// which is a valid choice and not a missing one.
QList<FieldSpec> fields()
{
    return {
        FieldSpec::text(QStringLiteral("nom"), QStringLiteral("Nom de l’élevage")).asRequired(),
        FieldSpec::choice(
            QStringLiteral("mereId"), QStringLiteral("Mère"),
            QList<FieldChoice>{{QStringLiteral("Inconnue / extérieure"), QString()},
                               {QStringLiteral("NE-0452-0931 · Hadiza"), QStringLiteral("a7")}}),
        FieldSpec::suggest(QStringLiteral("race"), QStringLiteral("Race"), {QStringLiteral("Azawak")}),
        FieldSpec::decimal(QStringLiteral("superficie"), QStringLiteral("Surface pastorale (ha)"))
            .withMinimum(0)
            .withStep(0.01),
        FieldSpec::integer(QStringLiteral("montant"), QStringLiteral("Montant (FCFA)"))
            .withMinimum(0)
            .withMaximum(1000000),
        FieldSpec::date(QStringLiteral("dateNaissance"), QStringLiteral("Date de naissance"))
            .withMaximumDate(QStringLiteral("2025-06-30")),
        FieldSpec::check(QStringLiteral("naissanceEstimee"), QStringLiteral("Date de naissance estimée")),
        FieldSpec::multiLine(QStringLiteral("observations"), QStringLiteral("Observations")).asFullWidth(),
    };
}

} // namespace

// GoogleTest makes a new fixture object for each test, so nothing typed or set in one test reaches
// the next.
class FormDialogTest : public ::testing::Test
{
protected:
    // The host gets its size and is shown first, so the form opens over a window that already has
    // its geometry.
    void SetUp() override
    {
        host.resize(1200, 800);
        host.show();
        form = new FormDialog(&host, fields());
        form->open();
    }
    // Takes the full object name, suffix included. It also finds date fields, which are line edits
    // named with Date instead of Edit, and returns null when the form has no such child.
    QLineEdit *edit(const char *name) { return form->findChild<QLineEdit *>(QString::fromLatin1(name)); }

    QWidget host;
    FormDialog *form = nullptr;
};

TEST_F(FormDialogTest, WidgetsAreNamedByPurposeAndLabelled)
{
    ASSERT_TRUE(edit("nomEdit"));
    EXPECT_EQ(edit("nomEdit")->accessibleName(), QStringLiteral("Nom de l’élevage"));
    // The name keeps the whole key: mereId gives mereIdCombo, never a shortened mereCombo.
    EXPECT_TRUE(form->findChild<QComboBox *>(QStringLiteral("mereCombo")) == nullptr);
    EXPECT_TRUE(form->findChild<QComboBox *>(QStringLiteral("mereIdCombo")));
    EXPECT_TRUE(form->findChild<QComboBox *>(QStringLiteral("raceCombo")));
    EXPECT_TRUE(edit("dateNaissanceDate"));
    EXPECT_EQ(form->findChild<QCheckBox *>(QStringLiteral("naissanceEstimeeCheck"))->accessibleName(),
              QStringLiteral("Date de naissance estimée"));
    EXPECT_TRUE(form->findChild<QPlainTextEdit *>(QStringLiteral("observationsEdit")));
}

TEST_F(FormDialogTest, AnEmptyRequiredFieldBlocksTheSubmitAndIsPointedAt)
{
    // One spy covers both clicks, so its count must stay at 0 after the refused one and reach 1
    // after the accepted one. The refusal shows in two places, the text from fieldError() and the
    // "invalid" property on the edit.
    QSignalSpy submitted(form, &FormDialog::submitted);
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    EXPECT_EQ(submitted.count(), 0);
    EXPECT_EQ(form->fieldError(QStringLiteral("nom")), QStringLiteral("Ce champ est obligatoire."));
    EXPECT_TRUE(edit("nomEdit")->property("invalid").toBool());

    QTest::keyClicks(edit("nomEdit"), QStringLiteral("Campement de Dakoro"));
    EXPECT_TRUE(form->fieldError(QStringLiteral("nom")).isEmpty()); // typing clears the mark
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    EXPECT_EQ(submitted.count(), 1);
    EXPECT_TRUE(form->isVisible()); // the screen decides when to close
}

// A field whose emptiness the module's rules refuse with their own text: it
// carries the star but an empty value reaches the rules.
TEST(FormDialogRules, ARequiredFieldLeftToTheRulesIsMarkedButSubmitsEmpty)
{
    QWidget host;
    host.resize(1200, 800);
    host.show();
    // The star is recognised by its accessible name, so the count does not depend on the character
    // drawn or on the label's position.
    const auto stars = [](const FormDialog &dialog) {
        int count = 0;
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            count += label->accessibleName() == QStringLiteral("obligatoire");
        return count;
    };
    FormDialog form(
        &host,
        {FieldSpec::text(QStringLiteral("identifiant"), QStringLiteral("Identifiant")).asRequiredByRules(),
         FieldSpec::date(QStringLiteral("date"), QStringLiteral("Date")).asRequiredByRules()});
    form.open();
    EXPECT_EQ(stars(form), 2);
    QSignalSpy submitted(&form, &FormDialog::submitted);
    // Both fields are empty, yet the submit goes through without an error. The same submit on a
    // field marked with asRequired() is stopped by the form itself, as the test above shows for
    // nom.
    form.submit();
    EXPECT_EQ(submitted.count(), 1);
    EXPECT_TRUE(form.fieldError(QStringLiteral("identifiant")).isEmpty());
    EXPECT_TRUE(form.fieldError(QStringLiteral("date")).isEmpty());
}

TEST_F(FormDialogTest, NumbersAreCheckedInDecimalAgainstMinimumAndStep)
{
    edit("nomEdit")->setText(QStringLiteral("x"));
    struct Case
    {
        const char *field;
        const char *typed;
        bool accepted;
        double value;
    };
    // 12.345 falls between two steps of 0.01 and is refused. 0.07 must pass although neither 0.07
    // nor 0.01 has an exact binary form, which a step check done in doubles could trip over. Comma
    // and point both separate decimals, an exponent is refused, and the maximum itself, 1000000,
    // is accepted. The value column is read only for accepted cases with some text.
    const Case cases[] = {
        {"superficie", "12.345", false, 0},   {"superficie", "12.34", true, 12.34},
        {"superficie", "12,34", true, 12.34}, {"superficie", "0.07", true, 0.07},
        {"superficie", "-0.01", false, 0},    {"superficie", "1e3", false, 0},
        {"superficie", "abc", false, 0},      {"superficie", "", true, 0},
        {"montant", "1500", true, 1500},      {"montant", "12.5", false, 0},
        {"montant", "-1", false, 0},          {"montant", "1000000", true, 1000000},
        {"montant", "1000000.5", false, 0},   {"montant", "1000001", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.typed);
        const QString key = QString::fromLatin1(c.field);
        // Both fields are emptied so that a refused text left in the other one cannot block this
        // case, whatever the order of the table.
        edit("superficieEdit")->clear();
        edit("montantEdit")->clear();
        edit((c.field + std::string("Edit")).c_str())->setText(QString::fromLatin1(c.typed));
        // A new spy for each case starts counting from zero.
        QSignalSpy submitted(form, &FormDialog::submitted);
        form->submit();
        EXPECT_EQ(submitted.count(), c.accepted ? 1 : 0);
        EXPECT_EQ(form->fieldError(key).isEmpty(), c.accepted);
        // An accepted empty field reads as null and not as 0, so "no surface given" stays distinct
        // from a surface of zero.
        if (c.accepted && *c.typed) {
            EXPECT_EQ(form->value(key), QJsonValue(c.value));
        } else if (c.accepted) {
            EXPECT_TRUE(form->value(key).isNull());
        }
    }
}

TEST_F(FormDialogTest, ANumberAboveTheMaximumSaysTheLargestAccepted)
{
    edit("nomEdit")->setText(QStringLiteral("x"));
    // Twice the maximum. The message quotes the limit in plain digits, without grouping or
    // exponent.
    edit("montantEdit")->setText(QStringLiteral("2000000"));
    form->submit();
    EXPECT_EQ(form->fieldError(QStringLiteral("montant")),
              QStringLiteral("La valeur doit être inférieure ou égale à 1000000."));
}

TEST_F(FormDialogTest, ANumberWithTooManyDecimalsIsRefusedAsANumber)
{
    edit("nomEdit")->setText(QStringLiteral("x"));
    // The value also misses the 0.01 step, but the expected error is the one for text that is not
    // a number: the refusal happens while reading the digits, ahead of the step.
    edit("superficieEdit")->setText(QStringLiteral("0,0000000000000000001"));
    QSignalSpy submitted(form, &FormDialog::submitted);
    form->submit();
    EXPECT_EQ(submitted.count(), 0);
    EXPECT_EQ(form->fieldError(QStringLiteral("superficie")), QStringLiteral("Saisissez un nombre."));
}

// Stored numbers are shown in plain digits that the field accepts back, and
// an unchanged form writes the same numbers.
TEST(FormDialogNumbers, LargeAndSmallStoredNumbersSurviveAnUnchangedSubmit)
{
    QWidget host;
    host.resize(1200, 800);
    host.show();
    // No field here has a step or a maximum, so the test depends on how digits are read and
    // written, not on limits.
    auto *form = new FormDialog(&host, {
        FieldSpec::decimal(QStringLiteral("quantite"), QStringLiteral("Quantité")),
        FieldSpec::integer(QStringLiteral("montant"), QStringLiteral("Montant (FCFA)")).withMinimum(0),
        FieldSpec::integer(QStringLiteral("grand"), QStringLiteral("Grand montant")),
        FieldSpec::decimal(QStringLiteral("exact"), QStringLiteral("Au-delà d’un double")),
    });
    form->open();
    // The last number is above 2^53, where doubles are 2 apart: as a double it would become
    // 12345678901234568. Its final 7 survives only if the digits are carried without passing
    // through a double. The 1e15 checks the other way round, an exponent that has to be written
    // out because the field refuses one when typed.
    const QByteArray stored
        = R"({"quantite":0.000001,"montant":1e15,"grand":1234567890123456,"exact":12345678901234567})";
    form->setValues(*Record::fromJson(stored));
    const auto shown = [form](const char *key) {
        return form->findChild<QLineEdit *>(QString::fromLatin1(key) + u"Edit")->text();
    };
    EXPECT_EQ(shown("quantite"), QStringLiteral("0,000001"));
    EXPECT_EQ(shown("montant"), QStringLiteral("1000000000000000"));
    EXPECT_EQ(shown("grand"), QStringLiteral("1234567890123456"));
    EXPECT_EQ(shown("exact"), QStringLiteral("12345678901234567"));

    QSignalSpy submitted(form, &FormDialog::submitted);
    form->submit();
    // When the submit is refused, the failure output includes the error on montant, the field
    // stored with an exponent.
    ASSERT_EQ(submitted.count(), 1) << form->fieldError(QStringLiteral("montant")).toStdString();
    // The comparison is on text, so the order of the keys and each digit count. 1e15 comes back as
    // 1000000000000000, the same number in another notation.
    EXPECT_EQ(form->values().toJson(),
              R"({"quantite":0.000001,"montant":1000000000000000,"grand":1234567890123456,"exact":12345678901234567})");

    // A number given as a QJsonValue, and not read from stored text, must also be shown without an
    // exponent and with a decimal comma.
    form->setValue(QStringLiteral("montant"), QJsonValue(1e15));
    EXPECT_EQ(shown("montant"), QStringLiteral("1000000000000000"));
    form->setValue(QStringLiteral("quantite"), QJsonValue(-2.5));
    EXPECT_EQ(shown("quantite"), QStringLiteral("-2,5"));
}

TEST_F(FormDialogTest, DatesMayBeEmptyButNotInvalidNorAfterTheLatestDay)
{
    edit("nomEdit")->setText(QStringLiteral("x"));
    // The latest day itself is accepted and the day after it is not. 31/02/2024 has the right
    // shape but no such day exists, and "demain" is no date at all. Empty passes because the field
    // is not required.
    const std::pair<const char *, bool> cases[]
        = {{"", true}, {"30/06/2025", true}, {"01/07/2025", false}, {"31/02/2024", false}, {"demain", false}};
    for (const auto &[typed, accepted] : cases) {
        SCOPED_TRACE(typed);
        edit("dateNaissanceDate")->setText(QString::fromLatin1(typed));
        QSignalSpy submitted(form, &FormDialog::submitted);
        form->submit();
        EXPECT_EQ(submitted.count(), accepted ? 1 : 0);
    }
    // Typed day first, returned year first: 07/05/2024 is 7 May, so the value is 2024-05-07 and
    // not 2024-07-05.
    edit("dateNaissanceDate")->setText(QStringLiteral("07/05/2024"));
    EXPECT_EQ(form->value(QStringLiteral("dateNaissance")).toString(), QStringLiteral("2024-05-07"));
}

TEST_F(FormDialogTest, ValuesRoundTripAsJson)
{
    // The values are picked to catch silent changes: spaces around nom, a line break and a
    // trailing space in observations, and a race that is not among the suggestions, since a
    // suggest field also takes free text.
    const QJsonObject values{
        {QStringLiteral("nom"), QStringLiteral("  Campement de Dakoro ")},
        {QStringLiteral("mereId"), QStringLiteral("a7")},
        {QStringLiteral("race"), QStringLiteral("Goudali croisé")},
        {QStringLiteral("superficie"), 12.5},
        {QStringLiteral("montant"), 250000},
        {QStringLiteral("dateNaissance"), QStringLiteral("2024-05-07")},
        {QStringLiteral("naissanceEstimee"), true},
        {QStringLiteral("observations"), QStringLiteral("ligne 1\nligne 2 ")},
    };
    form->setValues(values);
    EXPECT_EQ(form->values(), values);
    // Numbers and ticks must keep their JSON type and not come back as strings.
    EXPECT_TRUE(form->value(QStringLiteral("superficie")).isDouble());
    EXPECT_TRUE(form->value(QStringLiteral("naissanceEstimee")).isBool());

    // Setting null empties a number field, which then reads as null again.
    form->setValue(QStringLiteral("superficie"), QJsonValue());
    EXPECT_TRUE(form->value(QStringLiteral("superficie")).isNull());
}

TEST_F(FormDialogTest, ChoicesMapLabelsToValuesIncludingTheEmptyOne)
{
    auto *mere = form->findChild<QComboBox *>(QStringLiteral("mereIdCombo"));
    EXPECT_EQ(mere->currentText(), QStringLiteral("Inconnue / extérieure"));
    // With nothing set, the first entry is selected and its value is an empty string, not null.
    EXPECT_EQ(form->value(QStringLiteral("mereId")), QJsonValue(QString()));

    form->setValue(QStringLiteral("mereId"), QStringLiteral("a7"));
    EXPECT_EQ(mere->currentText(), QStringLiteral("NE-0452-0931 · Hadiza"));

    // New lists keep the chosen value when still offered, else go back to the first entry.
    form->setChoices(QStringLiteral("mereId"),
                     {{QStringLiteral("Inconnue / extérieure"), QString()},
                      {QStringLiteral("NE-0452-0931 · Hadiza"), QStringLiteral("a7")},
                      {QStringLiteral("OV-2231"), QStringLiteral("a9")}});
    EXPECT_EQ(form->value(QStringLiteral("mereId")).toString(), QStringLiteral("a7"));
    // This list no longer offers a7, so the field returns to its first entry, whose value is
    // empty.
    form->setChoices(QStringLiteral("mereId"), {{QStringLiteral("Inconnue / extérieure"), QString()}});
    EXPECT_EQ(form->value(QStringLiteral("mereId")).toString(), QString());

    // A stored value missing from the list is kept rather than silently replaced.
    form->setValue(QStringLiteral("mereId"), QStringLiteral("disparue"));
    EXPECT_EQ(form->value(QStringLiteral("mereId")).toString(), QStringLiteral("disparue"));
}

// A long list's labels are made only for the rows shown; its values are
// found and kept like those of any list.
TEST_F(FormDialogTest, LongListsAreReadRowByRow)
{
    int made = 0;
    const qsizetype count = 50000;
    // Rows are described by a count and two functions from row index to label and to value. Only
    // the label function counts its calls, because the test limits how many labels are built, not
    // how many values are looked at.
    const ChoiceRows rows{count,
                          [&made](qsizetype i) {
                              ++made;
                              return QStringLiteral("NE-%1").arg(i);
                          },
                          [](qsizetype i) { return QStringLiteral("a%1").arg(i); }};
    const QString key = QStringLiteral("mereId");
    form->setChoices(key, {{QStringLiteral("Inconnue / extérieure"), QString()}}, rows);
    auto *mere = form->findChild<QComboBox *>(QStringLiteral("mereIdCombo"));
    // The fixed entry comes ahead of the rows, so row i sits at combo index i + 1. That is why
    // index 40000 further down shows NE-39999.
    EXPECT_EQ(mere->count(), count + 1);
    EXPECT_EQ(mere->currentText(), QStringLiteral("Inconnue / extérieure"));
    // The bound leaves room for the rows a combo box may ask for on its own, yet is far below the
    // 50000 calls of a list built whole.
    EXPECT_LT(made, 100);

    // The row has to be found by its value: a search through the labels would push the count past
    // the bound checked again below.
    form->setValue(key, QStringLiteral("a1234"));
    EXPECT_EQ(mere->currentText(), QStringLiteral("NE-1234"));
    EXPECT_EQ(mere->itemText(40000), QStringLiteral("NE-39999"));
    EXPECT_EQ(form->values().text(key), QStringLiteral("a1234"));
    EXPECT_LT(made, 100);
    // Still offered in a new list, the value stays; a value not offered is kept after the rows.
    form->setChoices(key, {{QStringLiteral("Inconnue / extérieure"), QString()}}, rows);
    EXPECT_EQ(form->value(key).toString(), QStringLiteral("a1234"));
    form->setValue(key, QStringLiteral("disparue"));
    // One fixed entry, 50000 rows and the kept value at the end.
    EXPECT_EQ(mere->count(), count + 2);
    EXPECT_EQ(form->value(key).toString(), QStringLiteral("disparue"));
}

TEST_F(FormDialogTest, OnlyTheUsersEditsAnnounceAFieldChange)
{
    // The spy listens before the calls made from code, so that a signal from any of the three
    // setters would be counted.
    QSignalSpy changed(form, &FormDialog::fieldChanged);
    form->setValue(QStringLiteral("mereId"), QStringLiteral("a7"));
    form->setValues({{QStringLiteral("nom"), QStringLiteral("x")}});
    form->setSuggestions(QStringLiteral("race"), {QStringLiteral("Balami"), QStringLiteral("Oudah")});
    EXPECT_EQ(changed.count(), 0);

    auto *mere = form->findChild<QComboBox *>(QStringLiteral("mereIdCombo"));
    // This is a change only because mereId still stands on a7: setValues() with nom alone leaves
    // the other fields as they were.
    mere->setCurrentIndex(0); // as a choice in the list does
    // Asserted, not just expected, because reading at(0) of an empty spy would be out of range.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("mereId"));
    QTest::mouseClick(form->findChild<QCheckBox *>(QStringLiteral("naissanceEstimeeCheck")), Qt::LeftButton);
    EXPECT_EQ(changed.at(1).at(0).toString(), QStringLiteral("naissanceEstimee"));
    EXPECT_EQ(form->value(QStringLiteral("naissanceEstimee")), QJsonValue(true));
}

TEST_F(FormDialogTest, ADisabledSubmitButtonSubmitsNothingAndShowsTheWarning)
{
    // With the required field filled, only the disabled button can hold the submit back.
    edit("nomEdit")->setText(QStringLiteral("x"));
    form->setWarning(QStringLiteral("Créez au moins un éleveur avant d’enregistrer un élevage."));
    form->setSubmitEnabled(false);
    QSignalSpy submitted(form, &FormDialog::submitted);
    QTest::mouseClick(form->submitButton(), Qt::LeftButton);
    // Return in a field is a second way to submit and must respect the disabled state too.
    QTest::keyClick(edit("nomEdit"), Qt::Key_Return);
    EXPECT_EQ(submitted.count(), 0);
    // isHidden() asks about the warning's own state, whether or not its parents are on screen.
    EXPECT_FALSE(form->findChild<QWidget *>(QStringLiteral("dialogWarning"))->isHidden());
}

// Two fields in one place, one shown at a time: the hidden one keeps its
// value and is not checked; a read-only amount cannot be typed over.
TEST(FormDialogPlaces, AHiddenFieldIsNotCheckedAndSharesItsPlace)
{
    QWidget host;
    host.resize(1200, 800);
    host.show();
    FormDialog form(&host, {FieldSpec::text(QStringLiteral("animalId"), QStringLiteral("Animal")).asRequired(),
                            FieldSpec::text(QStringLiteral("troupeauId"), QStringLiteral("Troupeau"))
                                .asRequired()
                                .inPlaceOfPrevious(),
                            FieldSpec::integer(QStringLiteral("cout"), QStringLiteral("Coût"))});
    // animalId gets no value although it is required, so the first submit can pass only if hidden
    // fields are skipped.
    form.setValues(Record{{QStringLiteral("troupeauId"), QStringLiteral("h1")}, {QStringLiteral("cout"), 500}});
    form.setFieldVisible(QStringLiteral("animalId"), false);
    form.setFieldReadOnly(QStringLiteral("cout"), true);
    form.open();
    EXPECT_FALSE(form.isFieldVisible(QStringLiteral("animalId")));
    // The cost sits beside them: the two targets take one place.
    const QWidget *costBox = form.fieldWidget(QStringLiteral("cout"))->parentWidget();
    const QWidget *herdBox = form.fieldWidget(QStringLiteral("troupeauId"))->parentWidget();
    // The cost starts 16 px after the right edge of the herd's box, so it is the very next place
    // in the same row.
    EXPECT_EQ(costBox->x(), herdBox->x() + herdBox->width() + 16);
    QSignalSpy submitted(&form, &FormDialog::submitted);
    form.submit();
    EXPECT_EQ(submitted.count(), 1);

    // Key events are used because a read-only QLineEdit ignores them, while setText() would still
    // change its text.
    auto *cost = qobject_cast<QLineEdit *>(form.fieldWidget(QStringLiteral("cout")));
    QTest::keyClicks(cost, QStringLiteral("9"));
    EXPECT_EQ(form.value(QStringLiteral("cout")).toDouble(), 500);

    // Once shown again, the empty field is checked: the second submit is refused, so the count
    // stays at 1.
    form.setFieldVisible(QStringLiteral("animalId"), true);
    form.submit();
    EXPECT_EQ(submitted.count(), 1);
    EXPECT_EQ(form.fieldError(QStringLiteral("animalId")), QStringLiteral("Ce champ est obligatoire."));
}
