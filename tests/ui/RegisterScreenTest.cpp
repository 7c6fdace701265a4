/*
 * Tests a register screen that is built from a declaration, then the form, confirmation and rich
 * text helpers that go with it. A small LotsScreen supplies the declaration and a search index,
 * and the tests drive it through its filter bar and table signals, then read back which records
 * are shown. Outcome objects are the thread between the parts: a save or a deletion returns one,
 * and it decides whether a dialog closes, which message appears and where. The fixtures record
 * callbacks in plain lists, so the checks can tell what was called, how often and with what text.
 */
#include "ui/RegisterScreen.h"
#include "ui/ConfirmDialog.h"
#include "ui/FilterBar.h"
#include "ui/FormDialog.h"
#include "ui/FormFlow.h"
#include "ui/IndicatorRow.h"
#include "ui/RecordTable.h"
#include "ui/RegisterPage.h"
#include "ui/RichLabel.h"
#include "ui/ScreenMessage.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace veldra;
using namespace Qt::StringLiterals;

namespace {

Record lot(const QString &id, const QString &name, const QString &status)
{
    return Record{{u"id"_s, id}, {u"nom"_s, name}, {u"statut"_s, status}};
}

// The smallest register: one column, one filter, one action.
class LotsScreen : public RegisterScreen
{
public:
    // declaration() and index() are static because they are called to build the arguments of the
    // base class, before this object's own members exist.
    LotsScreen(const ScreenContext &context, RegisterDeclaration::Reporting reporting)
        : RegisterScreen(context, declaration(reporting), index())
    {
        onCreate([this] { ++created; });
        onAction(u"edit"_s, [this](const QString &id) { edited.append(id); });
    }

    using RegisterScreen::prepareSearchInBackground;
    using RegisterScreen::setCardValues;
    using RegisterScreen::setRecords;
    using RegisterScreen::updateRecords;

    // These start empty and change only through the callbacks registered in the constructor, so
    // they show exactly what the screen passed on.
    int created = 0;
    QStringList edited;

private:
    static RegisterDeclaration declaration(RegisterDeclaration::Reporting reporting)
    {
        // Designated initialisers must follow the order in which the members are declared. The
        // second card has an object name so that the test can look it up with findChild.
        return {
            .objectName = u"lotsScreen"_s,
            .heading = {{}, u"Lots"_s, {}, u"+ Nouveau lot"_s},
            .cards = {{u"Total"_s, u"lots"_s}, {u"Actifs"_s, {}, u"activeCard"_s}},
            .filters = {{u"statut"_s, u"Filtrer par statut"_s}},
            .columns = {{u"Nom"_s,
                         [](const Record &r) {
                             return CellContent::text(r.text(u"nom"));
                         }}},
            .actions = {RowAction(u"edit"_s, u"Modifier"_s)},
            .emptyCollection = {u"🐄"_s, u"Aucun lot"_s, {}, u"+ Nouveau lot"_s},
            .noMatch = {u"🐄"_s, u"Aucun résultat"_s, {}, {}},
            .reporting = reporting,
        };
    }
    static RegisterIndex index()
    {
        // Only "nom" goes into the search text, so typing a status in the search field finds
        // nothing by itself.
        RegisterIndex index([](const Record &r, SearchText &text) { text.add(r, u"nom"); });
        // "Tous" keeps the whole list; "Actif" keeps the records whose "statut" holds that same
        // text.
        index.addFilter(
            u"statut"_s,
            {RegisterIndex::Choice::all(u"Tous"_s), RegisterIndex::Choice::whereText(u"Actif"_s, u"statut")});
        return index;
    }
};

} // namespace

TEST(RegisterScreen, TheDeclarationDrivesFiltersActionsAndTheEmptyState)
{
    LotsScreen screen({}, RegisterDeclaration::Reporting::ScreenMessage);
    screen.resize(1200, 800);
    screen.show();
    FilterBar *bar = screen.page()->filterBar();
    EXPECT_EQ(screen.objectName(), u"lotsScreen"_s);
    ASSERT_NE(bar->filter(u"statut"_s), nullptr);
    EXPECT_NE(screen.findChild<QWidget *>(u"activeCard"_s), nullptr);

    screen.setRecords({});
    EXPECT_TRUE(screen.page()->showsEmptyState());
    screen.setRecords({lot(u"a"_s, u"Zébus"_s, u"Actif"_s), lot(u"b"_s, u"Moutons"_s, u"Dissous"_s)});
    screen.setCardValues({u"2"_s, u"1"_s});
    EXPECT_EQ(screen.shownRecords().size(), 2);

    bar->setFilterValue(u"statut"_s, u"Actif"_s);
    EXPECT_EQ(screen.shownRecords(), RecordList{screen.records().at(0)});
    // The "Actif" filter is still on, and "Moutons" is "Dissous". The query and the filter must
    // both hold, so nothing is left.
    bar->setQuery(u"moutons"_s);
    EXPECT_TRUE(screen.page()->showsEmptyState());
    // The reset must clear the query and the filter together; clearing just one of them would not
    // bring back both records.
    bar->reset();
    EXPECT_EQ(screen.shownRecords().size(), 2);

    emit screen.page()->table()->actionTriggered(u"edit"_s, u"b"_s);
    // An action without a registered handler is ignored, so the list of edited ids holds "b"
    // alone.
    emit screen.page()->table()->actionTriggered(u"unknown"_s, u"a"_s);
    EXPECT_EQ(screen.edited, QStringList{u"b"_s});
    emit screen.page()->createRequested();
    EXPECT_EQ(screen.created, 1);
}

// A register searched by its filters alone shows no search field; a note
// of the declaration takes the room after the filters.
TEST(RegisterScreen, ANoteInPlaceOfTheSearch)
{
    // The two screens differ only in the placeholder. An empty one means that no search field is
    // shown.
    const auto declared = [](const QString &placeholder) {
        return RegisterDeclaration{
            .heading = {{}, u"Saillies"_s, {}, {}},
            .search = {placeholder},
            .filters = {{u"statut"_s, u"Filtrer par statut"_s}},
            .filterNote = u"Durées de gestation indicatives : bovin 283 j"_s,
        };
    };
    RegisterIndex index;
    index.addFilter(u"statut"_s, {RegisterIndex::Choice::all(u"Tous"_s)});
    RegisterScreen noted({}, declared({}), index);
    noted.resize(1000, 600);
    noted.show();
    FilterBar *bar = noted.page()->filterBar();
    EXPECT_FALSE(bar->searchEdit()->isVisible());
    auto *note = bar->findChild<QLabel *>(u"filterNote"_s);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), u"Durées de gestation indicatives : bovin 283 j"_s);
    // The note starts to the right of the filter's right edge, in the room the search field would
    // have taken.
    EXPECT_GT(note->geometry().left(), bar->filter(u"statut"_s)->geometry().right());

    RegisterScreen searched({}, declared(u"Rechercher…"_s), index);
    searched.resize(1000, 600);
    searched.show();
    EXPECT_TRUE(searched.page()->filterBar()->searchEdit()->isVisible());
}

// A large register makes its search texts on a worker thread: a search then
// finds what it would have found, a change of the list refuses texts made for
// the one before, and a screen closed meanwhile stops the work first.
TEST(RegisterScreen, SearchTextsMadeBehindTheScenes)
{
    // The list is long enough for the work to still be running when the next calls arrive.
    RecordList lots;
    for (int i = 0; i < 30000; ++i)
        lots.append(lot(u"l%1"_s.arg(i), u"Lot %1"_s.arg(i), u"Actif"_s));
    {
        // The inner block destroys the screen right after the work starts, so its destructor may
        // run while the worker is still busy with the records.
        LotsScreen closedAtOnce({}, RegisterDeclaration::Reporting::ScreenMessage);
        closedAtOnce.setRecords(lots);
        closedAtOnce.prepareSearchInBackground();
    }
    LotsScreen screen({}, RegisterDeclaration::Reporting::ScreenMessage);
    screen.setRecords(lots);
    screen.prepareSearchInBackground();
    // Waits at most 400 times 10 ms, about four seconds, and keeps the event loop running
    // meanwhile. The base class name is needed because the private static index() of LotsScreen
    // hides the inherited one.
    for (int i = 0; i < 400 && !screen.RegisterScreen::index().hasSearchTexts(); ++i) {
        QTest::qWait(10);
    }
    ASSERT_TRUE(screen.RegisterScreen::index().hasSearchTexts());
    // Numbers stop at 29999, so this query can match only one name.
    screen.page()->filterBar()->searchEdit()->setText(u"lot 29999"_s);
    ASSERT_EQ(screen.shownRecords().size(), 1);
    EXPECT_EQ(screen.shownRecords().at(0).text(u"id"), u"l29999"_s);

    RecordList changed = lots;
    // "Lot 29999 bis" also contains the query still in the search field, so two records must now
    // be found, including one that was not in the list the texts were made for.
    changed.prepend(lot(u"n"_s, u"Lot 29999 bis"_s, u"Actif"_s));
    screen.updateRecords(changed);
    EXPECT_EQ(screen.shownRecords().size(), 2);
    screen.setRecords(lots.mid(0, 20000));
    screen.prepareSearchInBackground();
    screen.updateRecords(lots.mid(0, 20001)); // texts being made for the list before are refused
    // Half a second gives late texts the time to arrive, so that their refusal is really put to
    // the test.
    for (int i = 0; i < 50; ++i)
        QTest::qWait(10);
    // The query is still "lot 29999", while the list now ends at "Lot 20000".
    EXPECT_EQ(screen.shownRecords().size(), 0);
    // This record is the one that the updated list has and the list before it lacks, so texts
    // taken over from the earlier list would not cover it.
    screen.page()->filterBar()->searchEdit()->setText(u"lot 20000"_s);
    EXPECT_EQ(screen.shownRecords().size(), 1);
}

TEST(RegisterScreen, OutcomesAreReportedTheDeclaredWay)
{
    QStringList notices;
    ScreenContext context;
    // The callback keeps a reference to the list, which therefore has to be declared before the
    // screens that use the context and outlive them.
    context.showNotice = [&notices](const QString &text) {
        notices.append(text);
    };

    LotsScreen hosted(context, RegisterDeclaration::Reporting::ShellNotice);
    hosted.setRecords({lot(u"a"_s, u"Zébus"_s, u"Actif"_s), lot(u"b"_s, u"Moutons"_s, u"Actif"_s)});
    // The last argument is the id of the saved record. The screen selects that row as well as
    // passing the text on, and leaves its own message area empty.
    EXPECT_TRUE(hosted.report(Outcome::success(u"Lot enregistré."_s, {}, u"b"_s)));
    EXPECT_EQ(notices, QStringList{u"Lot enregistré."_s});
    EXPECT_EQ(hosted.page()->table()->selectedId(), u"b"_s);
    EXPECT_TRUE(hosted.page()->message()->text().isEmpty());

    // This screen gets the same context with a working notice callback, so it is the declaration
    // that must keep messages on the screen.
    LotsScreen own(context, RegisterDeclaration::Reporting::ScreenMessage);
    const struct
    {
        Outcome outcome;
        Tone tone;
    } cases[] = {
        {Outcome::success(u"Lot enregistré."_s), Tone::Success},
        {Outcome::refusal(u"Suppression refusée."_s), Tone::Warning},
        {Outcome::writeFailure(Outcome::saveErrorMessage()), Tone::Danger},
    };
    for (const auto &c : cases) {
        // report() hands back whether the outcome was a success, so a caller can go on or stop
        // with the same call.
        EXPECT_EQ(own.report(c.outcome), c.outcome.isDone());
        EXPECT_EQ(own.page()->message()->text(), c.outcome.message);
        EXPECT_EQ(own.page()->message()->tone(), c.tone);
    }
    // Still the single notice of the first screen: none of the three cases reached the callback.
    EXPECT_EQ(notices.size(), 1);
}

class FormFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.resize(1000, 700);
        host.show();
    }
    // Opens a creation form already filled with "Zébus". The save callback notes what was typed
    // and returns the given answer, so a test picks the result of a save without a store behind
    // it.
    FormDialog *openForm(Outcome answer,
                         FormFlow::OnWriteFailure onFailure = FormFlow::OnWriteFailure::KeepOpen)
    {
        const FormDeclaration form{u"lotDialog"_s,
                                   u"MODULE LOTS"_s,
                                   u"Nouveau lot"_s,
                                   u"Modifier le lot"_s,
                                   u"Créer le lot"_s,
                                   u"Enregistrer les modifications"_s,
                                   {FieldSpec::text(u"nom"_s, u"Nom"_s).asRequired()}};
        return FormFlow::open(
            &host, form, Record{{u"nom"_s, u"Zébus"_s}}, false,
            [this, answer](const Record &typed) {
                saved.append(typed.text(u"nom"));
                return answer;
            },
            [this](const Outcome &outcome) { reported.append(outcome.message); }, onFailure);
    }
    // Clicks the real button, found by its object name. The tests check the result straight after,
    // so saving and reporting must be finished when the click returns.
    static void submit(FormDialog *dialog)
    {
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"submitButton"_s), Qt::LeftButton);
    }

    QWidget host;
    QStringList saved;
    QStringList reported;
};

TEST_F(FormFlowTest, DoneClosesAndReports)
{
    // A closed dialog may already be deleted. QPointer then turns null, which is why the last
    // check accepts either a null pointer or a hidden dialog.
    QPointer<FormDialog> dialog = openForm(Outcome::success(u"Lot enregistré."_s));
    EXPECT_EQ(dialog->title(), u"Nouveau lot"_s);
    EXPECT_EQ(dialog->objectName(), u"lotDialog"_s);
    submit(dialog);
    EXPECT_EQ(saved, QStringList{u"Zébus"_s});
    EXPECT_EQ(reported, QStringList{u"Lot enregistré."_s});
    EXPECT_TRUE(!dialog || !dialog->isVisible());
}

TEST_F(FormFlowTest, RefusalsAndFailuresKeepWhatWasTyped)
{
    // A refusal about a field stays under that field and is not reported.
    FormDialog *dialog = openForm(Outcome::refusal(u"Ce nom est déjà pris."_s, u"nom"_s));
    submit(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->fieldError(u"nom"_s), u"Ce nom est déjà pris."_s);
    EXPECT_TRUE(reported.isEmpty());
    dialog->close();

    // Other refusals and failed writes show in the dialog and are reported.
    for (const Outcome &answer : {Outcome::refusal(u"Lecture des données impossible : disque"_s),
                                  Outcome::writeFailure(u"Erreur"_s)}) {
        // The list is emptied for each answer so that the comparison below sees the messages of
        // this round only.
        reported.clear();
        dialog = openForm(answer);
        submit(dialog);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->error(), answer.message);
        EXPECT_EQ(reported, QStringList{answer.message});
        EXPECT_EQ(dialog->value(u"nom"_s).toString(), u"Zébus"_s);
        dialog->close();
    }

    // Modules whose rules close the form on a failed write.
    QPointer<FormDialog> closing
        = openForm(Outcome::writeFailure(u"Erreur"_s), FormFlow::OnWriteFailure::Close);
    // The same failed write that kept the form open above now closes it, because of the option
    // passed on opening.
    submit(closing);
    EXPECT_TRUE(!closing || !closing->isVisible());
}

TEST_F(FormFlowTest, TheConfirmationRunsTheDeletionOnlyWhenConfirmed)
{
    int removed = 0;
    const auto remove = [&removed] {
        ++removed;
        return Outcome::success(u"Lot supprimé."_s);
    };
    const auto report = [this](const Outcome &outcome) {
        reported.append(outcome.message);
    };
    // Both dialogs share the same callbacks. After the cancelled one the counter must still be 0,
    // and after the confirmed one exactly 1, with one message reported.
    ConfirmDialog *cancelled
        = FormFlow::confirm(&host, u"lotDeletion"_s, u"Supprimer ce lot ?"_s, u"…"_s, remove, report);
    cancelled->cancel();
    EXPECT_EQ(removed, 0);
    ConfirmDialog *confirmed
        = FormFlow::confirm(&host, u"lotDeletion"_s, u"Supprimer ce lot ?"_s, u"…"_s, remove, report);
    confirmed->confirm();
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(reported, QStringList{u"Lot supprimé."_s});
}

TEST(RichLabel, RunsAreEscapedAndBoldOnlyWhereDeclared)
{
    QLabel label;
    // The second value of a run makes it bold. The "<b>" inside the text is data and must come out
    // escaped, while the accessible name keeps the plain characters.
    setRichText(&label, {{u"Restaurer "_s}, {u"<b>GIE</b> & Co"_s, true}, {u" ?"_s}});
    EXPECT_EQ(label.text(), u"Restaurer <b>&lt;b&gt;GIE&lt;/b&gt; &amp; Co</b> ?"_s);
    EXPECT_EQ(label.accessibleName(), u"Restaurer <b>GIE</b> & Co ?"_s);
    // The third value puts the run in a muted colour instead. The run after it has no flag, so its
    // "<i>" stays visible as text.
    setRichText(&label, {{u"Nom : "_s, false, true}, {u"<i>Kori</i>"_s}});
    EXPECT_EQ(label.text(), u"<span style=\"color:#66736a\">Nom : </span>&lt;i&gt;Kori&lt;/i&gt;"_s);
}
