/*
 * Drives the map screen through its buttons, fields and import calls, then checks what it shows,
 * what it holds and what reaches the store. The fixture supplies an in-memory store with three
 * pastures, a fixed clock and a temporary data folder, into which the tests write the GeoJSON
 * files they import. Packs are read on a worker thread, so a test waits for the end of that work
 * before it looks at the screen, while contour imports are checked right after the call. Removals
 * pass through a confirmation dialog, after which the tests call settle() before checking the
 * result.
 */
#include "../TerritoryTestData.h"

#include "ScreenTesting.h"
#include "core/Clock.h"
#include "core/MemoryStore.h"
#include "territory/MapScreen.h"
#include "ui/ConfirmDialog.h"
#include "ui/IndicatorCard.h"
#include "ui/RecordTable.h"
#include "ui/RecordTableModel.h"
#include "ui/RegisterPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace veldra;
using namespace veldra::territory_test;
using namespace Qt::StringLiterals;

namespace {

// Two placed pastures (one a water point), one without a position.
const QString kMapPastures = uR"([
    {"id":"p1","code":"PAT-0001","nom":"Bas-fond de Tagriss","type":"Pâturage naturel","superficie":120.5,
     "statut":"Actif","village":"Tagriss","commune":"Dakoro","region":"Maradi","latitude":"13.5","longitude":"2.1"},
    {"id":"p2","code":"PAT-0002","nom":"Forage de Bermo","type":"Point d'eau","superficie":"2",
     "statut":"Actif","latitude":"13.6","longitude":"2.3"},
    {"id":"p3","code":"PAT-0003","nom":"Enclos nord","type":"Enclos","superficie":5,"statut":"Inactif",
     "latitude":"","longitude":""}])"_s;

// Five features, four of which are loaded: the empty GeometryCollection is not counted. The two
// points are the localities. The polygon counts as a region when the file is named NER-ADM1 but
// not under the name "Routes & villages", so the level does not come from this text.
const QByteArray kRegions = R"({"type":"FeatureCollection","features":[
    {"type":"Feature","properties":{"name":"Tillabéri"},
     "geometry":{"type":"Polygon","coordinates":[[[0.5,12.5],[3.5,12.5],[3.5,15.5],[0.5,15.5],[0.5,12.5]]]}},
    {"type":"Feature","properties":{"name":"Niamey","place":"city"},"geometry":{"type":"Point","coordinates":[2.11,13.51]}},
    {"type":"Feature","properties":{"name":"Say","place":"town"},"geometry":{"type":"Point","coordinates":[2.36,13.1]}},
    {"type":"Feature","properties":{},"geometry":{"type":"LineString","coordinates":[[2.1,13.5],[2.3,13.1]]}},
    {"type":"Feature","properties":{},"geometry":{"type":"GeometryCollection","geometries":[]}}]})";

// The ring starts and ends at 2.09, 13.49, which closes it; the test of refused imports alters
// that last point. The code ties the contour to pasture p1.
const QByteArray kContour = R"({"type":"FeatureCollection","features":[{"type":"Feature",
    "properties":{"code":"PAT-0001","name":"Parcelle est"},
    "geometry":{"type":"Polygon","coordinates":[[[2.09,13.49],[2.11,13.49],[2.11,13.51],[2.09,13.49]]]}}]})";

// Prepares the data and services but leaves opening the screen to each test. The helpers look
// widgets up by object name or type, so renaming an object in the screen breaks them at run time
// and not when compiling.
class MapScreenTest : public ::testing::Test
{
protected:
    // Runs before each test. The pastures have to be in the store before the screen opens on it,
    // and the context keeps plain pointers to members of this fixture.
    void SetUp() override
    {
        store.set(Keys::paturages, kMapPastures);
        context.store = &store;
        context.clock = &clock;
        context.dataFolder = folder.path();
    }

    // Has to come first in a test: `screen` is null until this call, and the helpers below
    // dereference it.
    MapScreen *openScreen() { return veldra::testing::showScreen(screen, context); }

    // Writing a name again replaces the earlier content. The file is closed when the function
    // returns, so the caller can import the path at once.
    QString write(const QString &name, const QByteArray &text) const
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return path;
    }
    // Counts cards in the order findChildren() gives them, so a card added before others shifts
    // the numbers used in the tests.
    QString card(int i) const { return screen->findChildren<IndicatorCard *>().at(i)->value(); }
    template <class W = QWidget> W *child(const QString &name) const { return screen->findChild<W *>(name); }
    QString labelText(const QString &name) const { return child<QLabel>(name)->text(); }
    // Reads the text from the model, so the row need not be scrolled into view.
    QString cell(int row, int column) const
    {
        RecordTable *table = screen->page()->table();
        return table->recordModel()->data(table->recordModel()->index(row, column)).toString();
    }
    // True means that the work ended in time, not that the pack was accepted: a refused file also
    // returns true, and packError() tells the two apart.
    bool importPack(const QString &path)
    {
        // The spy has to exist before the import starts. wait() runs the event loop and counts
        // signals that arrive during it, which suits work that ends on another thread.
        QSignalSpy finished(screen.get(), &MapScreen::packWorkFinished);
        screen->importPackFile(path);
        return finished.wait(10'000);
    }
    // Waits for the pack being read on the worker thread.
    bool packRead()
    {
        QSignalSpy finished(screen.get(), &MapScreen::packWorkFinished);
        // When the work is already over no signal will come, and wait() would use up its ten
        // seconds and return false; hence the question first.
        return !screen->packWorkRunning() || finished.wait(10'000);
    }

    QTemporaryDir folder;
    MemoryStore store;
    FixedClock clock{noonOfToday()};
    ScreenContext context;
    // Declared last and so destroyed first, while the store, clock, folder and context it was
    // opened with still exist.
    std::unique_ptr<MapScreen> screen;
};

} // namespace

// As a user does: the cards and the table, a marker chosen with the keyboard,
// a pack imported and searched, the view buttons, a contour imported then
// removed after its confirmation.
TEST_F(MapScreenTest, PasturesPacksLocalitiesAndContours)
{
    openScreen();
    veldra::testing::screenshots(screen.get(), u"carte"_s, u"sans-fond"_s);
    EXPECT_EQ(card(0), u"3"_s);
    EXPECT_EQ(card(1), u"2"_s);
    EXPECT_EQ(card(2), u"1"_s);
    // 120.5 + 2 = 122.5: the area stored as the text "2" is counted, and the 5 ha of the inactive,
    // unplaced p3 are not.
    EXPECT_EQ(card(3), u"122,5 ha"_s);
    EXPECT_EQ(screen->page()->table()->recordCount(), 3);
    EXPECT_EQ(cell(0, 3), u"13.5"_s);
    // p3 has an empty latitude, shown as a dash; it stays in the table although it gets no marker.
    EXPECT_EQ(cell(2, 3), u"—"_s);
    EXPECT_EQ(labelText(u"packStatus"_s), u"Aucun fond cartographique installé"_s);
    EXPECT_FALSE(child<QComboBox>(u"packChoice"_s)->isVisible());
    // Without a pack there is no background to show, whereas the pastures can be centred from
    // their own positions.
    EXPECT_FALSE(child<QPushButton>(u"showNigerButton"_s)->isEnabled());
    EXPECT_TRUE(child<QPushButton>(u"showPasturesButton"_s)->isEnabled());
    EXPECT_TRUE(screen->activeViewText().startsWith(u"Vue active : pâturages."_s));

    // Markers take the keyboard and are named for screen readers.
    const QList<MapMarker *> markers = screen->canvas()->markerButtons();
    ASSERT_EQ(markers.size(), 2);
    EXPECT_EQ(markers.at(1)->accessibleName(), u"Sélectionner Forage de Bermo"_s);
    markers.at(1)->setFocus();
    // Return is tried on this marker and Space on the other, since both keys have to select.
    QTest::keyClick(markers.at(1), Qt::Key_Return);
    EXPECT_EQ(screen->view().selected(), u"p2"_s);
    QWidget *selection = child(u"selectionPanel"_s);
    ASSERT_TRUE(selection->isVisible());
    const QList<QLabel *> lines = selection->findChildren<QLabel *>();
    EXPECT_EQ(lines.at(0)->text(), u"PAT-0002 · Forage de Bermo"_s);
    // p2 has no village, commune or region, which gives the closing words.
    EXPECT_EQ(lines.at(1)->text(), u"Point d'eau · 2 ha · Actif · Localisation non précisée"_s);
    EXPECT_EQ(lines.at(2)->text(), u"GPS : 13.6, 2.3"_s);
    markers.at(0)->setFocus();
    QTest::keyClick(markers.at(0), Qt::Key_Space);
    EXPECT_EQ(screen->view().selected(), u"p1"_s);

    // The map's own buttons.
    EXPECT_EQ(screen->canvas()->zoomInButton()->accessibleName(), u"Agrandir la carte"_s);
    EXPECT_EQ(screen->canvas()->zoomOutButton()->accessibleName(), u"Réduire la carte"_s);
    EXPECT_EQ(screen->canvas()->recentreButton()->accessibleName(), u"Recentrer la carte"_s);
    QTest::mouseClick(screen->canvas()->zoomInButton(), Qt::LeftButton);
    // One click multiplies the zoom by 1.2. The department test below counts on this step to reach
    // zoom 3.
    EXPECT_DOUBLE_EQ(screen->view().zoom(), 1.2);
    QTest::mouseClick(screen->canvas()->recentreButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(screen->view().zoom(), 1);

    // A pack of regions with two localities.
    ASSERT_TRUE(importPack(write(u"NER-ADM1.geojson"_s, kRegions)));
    EXPECT_TRUE(screen->packError().isEmpty());
    // The count is that of the features kept, 4 of the 5 in the file.
    EXPECT_EQ(labelText(u"packStatus"_s), u"4 objets cartographiques chargés · NER-ADM1.geojson"_s);
    EXPECT_TRUE(child<QComboBox>(u"packChoice"_s)->isVisible());
    EXPECT_EQ(child<QComboBox>(u"packChoice"_s)->currentText(), u"NER-ADM1.geojson"_s);
    EXPECT_TRUE(child<QPushButton>(u"removePackButton"_s)->isVisible());
    EXPECT_TRUE(child<QPushButton>(u"showNigerButton"_s)->isEnabled());
    EXPECT_TRUE(screen->activeViewText().startsWith(u"Vue active : fond du Niger."_s));
    EXPECT_EQ(labelText(u"localityCount"_s), u"2 localités nommées dans le fond importé"_s);
    // The first 46 characters end inside "département(s)", which leaves the rest of the line free
    // to change. The active pack is not counted as laid over, though its polygon is counted as a
    // region.
    EXPECT_EQ(labelText(u"layerCounts"_s).left(46), u"0 pack(s) superposé(s) · 1 région(s) · 0 dépar"_s);

    auto *search = child<QLineEdit>(u"localitySearch"_s);
    EXPECT_EQ(search->accessibleName(), u"Rechercher un village ou une localité"_s);
    // Capitals on purpose: "SA" has to find "Say".
    QTest::keyClicks(search, u"SA"_s);
    QPushButton *found = child(u"localityResults"_s)->findChildren<QPushButton *>().at(0);
    ASSERT_TRUE(found->isVisible());
    EXPECT_EQ(found->text(), u"Say · town"_s);
    // The field now holds "SAx", which matches nothing.
    QTest::keyClicks(search, u"x"_s);
    EXPECT_TRUE(child(u"noLocalityLabel"_s)->isVisible());
    search->clear();
    QTest::keyClicks(search, u"nia"_s);
    QTest::mouseClick(child(u"localityResults"_s)->findChildren<QPushButton *>().at(0), Qt::LeftButton);
    EXPECT_TRUE(child(u"localityPanel"_s)->isVisible());
    // Choosing a result replaces the three typed letters with the full name.
    EXPECT_EQ(search->text(), u"Niamey"_s);
    const QList<QLabel *> place = child(u"localityPanel"_s)->findChildren<QLabel *>();
    EXPECT_EQ(place.at(0)->text(), u"Localité : Niamey"_s);
    // GeoJSON gives longitude first, [2.11,13.51], while the panel shows latitude first and always
    // six decimals, so swapped coordinates would show here.
    EXPECT_EQ(place.at(1)->text(), u"GPS : 13.510000, 2.110000"_s);
    EXPECT_TRUE(screen->activeViewText().startsWith(u"Vue active : pâturages."_s)); // a place focus
    QTest::mouseClick(child<QPushButton>(u"backToOverviewButton"_s), Qt::LeftButton);
    EXPECT_FALSE(child(u"localityPanel"_s)->isVisible());
    EXPECT_TRUE(screen->activeViewText().startsWith(u"Vue active : fond du Niger."_s));

    // The wheel zooms around the pointer and the page does not scroll.
    QWheelEvent wheel(QPointF(200, 100), screen->canvas()->mapToGlobal(QPointF(200, 100)), {}, QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent() delivers the event before it returns, so the zoom can be read at once. The delta
    // of 120 is one notch of an ordinary wheel, turned away from the user.
    QApplication::sendEvent(screen->canvas(), &wheel);
    EXPECT_GT(screen->view().zoom(), 1);
    // An ignored wheel event would be passed on to the parent widgets and could scroll the page.
    EXPECT_TRUE(wheel.isAccepted());
    veldra::testing::screenshots(screen.get(), u"carte"_s, u"fond"_s);

    // A contour: listed with its area, centred, then removed.
    screen->importContourFile(write(u"contour.geojson"_s, kContour));
    EXPECT_TRUE(screen->contourError().isEmpty());
    ASSERT_EQ(screen->contours().size(), 1);
    EXPECT_EQ(screen->contours().at(0).name, u"Parcelle est"_s);
    // An import also centres the map on the new contour; this focus has to go when the contour is
    // removed.
    EXPECT_TRUE(screen->view().contourFocus().has_value());
    EXPECT_TRUE(store.get(Keys::contoursSig).value_or(QString()).contains(u"Parcelle est"_s));
    auto *contours = child<RecordTable>(u"contoursTable"_s);
    EXPECT_TRUE(contours->recordModel()
                    ->data(contours->recordModel()->index(0, 0))
                    .toString()
                    .startsWith(u"Parcelle est · PAT-0001 · superficie calculée du polygone : "_s));
    // Emits the table's signal directly instead of clicking in the row. The second argument is the
    // pasture's code, which identifies the contour to remove.
    emit contours->actionTriggered(u"remove"_s, u"PAT-0001"_s);
    ConfirmDialog *confirm = screen->confirmDialog();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->text(),
              u"Retirer le contour GPS de PAT-0001 ? Le registre Pâturages ne sera pas modifié."_s);
    confirm->confirm();
    veldra::testing::settle();
    EXPECT_TRUE(screen->contours().isEmpty());
    EXPECT_FALSE(screen->view().contourFocus().has_value());
    // Removing the last contour stores an empty list and does not delete the key, unlike the state
    // before a first import, where the key is absent.
    EXPECT_EQ(store.get(Keys::contoursSig), std::optional<QString>(u"[]"_s));

    // The pack is removed after its confirmation.
    QTest::mouseClick(child<QPushButton>(u"removePackButton"_s), Qt::LeftButton);
    ASSERT_TRUE(screen->confirmDialog());
    screen->confirmDialog()->confirm();
    veldra::testing::settle();
    EXPECT_EQ(labelText(u"packStatus"_s), u"Aucun fond cartographique installé"_s);
    EXPECT_TRUE(screen->packs().list().isEmpty());
}

// A file that is not GeoJSON, a contour that is not closed and a contour the
// store refuses: each shows its error in red and changes nothing.
TEST_F(MapScreenTest, RefusedImportsChangeNothing)
{
    openScreen();
    // The text stops inside the features array, so it fails as JSON; the next file is valid JSON
    // with no feature in it and gives another error.
    ASSERT_TRUE(importPack(write(u"cassé.geojson"_s, R"({"type":"FeatureCollection","features":[)")));
    EXPECT_TRUE(screen->packError().startsWith(u"JSON illisible : "_s)) << screen->packError().toStdString();
    EXPECT_TRUE(child<QLabel>(u"packError"_s)->isVisible());
    EXPECT_EQ(labelText(u"packStatus"_s), u"Aucun fond cartographique installé"_s);
    EXPECT_TRUE(screen->packs().list().isEmpty());
    ASSERT_TRUE(importPack(write(u"vide.geojson"_s, R"({"type":"FeatureCollection","features":[]})")));
    EXPECT_EQ(screen->packError(), u"Aucun objet géographique valide dans ce fichier."_s);
    // Opens the folder's pack store anew, so the check covers what is on disk and not just what
    // the screen holds.
    EXPECT_TRUE(BaseMapStore::open(folder.path())->list()->isEmpty());

    QByteArray open = kContour;
    // Works on a copy. The pattern with three brackets matches the last point alone, so the ring
    // starts at 13.49 and ends at 13.5.
    open.replace("[2.09,13.49]]]", "[2.09,13.5]]]");
    screen->importContourFile(write(u"ouvert.geojson"_s, open));
    EXPECT_EQ(screen->contourError(), u"Le polygone doit être fermé."_s);
    EXPECT_FALSE(store.get(Keys::contoursSig).has_value());

    store.failWritesOf({Keys::contoursSig});
    // The same contour is accepted in the other test, so this refusal comes from the store.
    screen->importContourFile(write(u"contour.geojson"_s, kContour));
    EXPECT_EQ(screen->contourError(), u"Erreur : impossible de sauvegarder."_s);
    EXPECT_TRUE(screen->contours().isEmpty());
    EXPECT_FALSE(store.get(Keys::contoursSig).has_value());
    // Nothing is selected, although the contour names an existing pasture.
    EXPECT_TRUE(screen->view().selected().isEmpty());

    // A removal the store refuses keeps the contour, stored and listed.
    store.clearFailures();
    screen->importContourFile(write(u"contour.geojson"_s, kContour));
    ASSERT_EQ(screen->contours().size(), 1);
    // Kept to compare the whole stored text, since a count would miss a changed contour.
    const std::optional<QString> stored = store.get(Keys::contoursSig);
    store.failWritesOf({Keys::contoursSig});
    emit child<RecordTable>(u"contoursTable"_s)->actionTriggered(u"remove"_s, u"PAT-0001"_s);
    ASSERT_TRUE(screen->confirmDialog());
    screen->confirmDialog()->confirm();
    veldra::testing::settle();
    // The dialog was confirmed, so the refusal shows only here, after the write was tried.
    EXPECT_EQ(screen->contourError(), u"Erreur : impossible de sauvegarder."_s);
    EXPECT_EQ(screen->contours().size(), 1);
    EXPECT_EQ(store.get(Keys::contoursSig), stored);
}

// Department names from zoom 3 and with both department switches on; a pack
// laid over the active one counts in the line of the layers box; names from
// files stay plain text.
TEST_F(MapScreenTest, DepartmentNamesOverlaysAndPlainNames)
{
    openScreen();
    // Two triangles side by side between the markers at 2.1 and 2.3, named by `shapeName` rather
    // than `name`. The file name used for the import carries ADM2.
    const QByteArray departments = R"({"type":"FeatureCollection","features":[
        {"type":"Feature","properties":{"shapeName":"Dakoro"},
         "geometry":{"type":"Polygon","coordinates":[[[2.2,13.4],[2.24,13.4],[2.24,13.6],[2.2,13.4]]]}},
        {"type":"Feature","properties":{"shapeName":"Keita"},
         "geometry":{"type":"Polygon","coordinates":[[[2.26,13.4],[2.3,13.4],[2.3,13.6],[2.26,13.4]]]}}]})";
    ASSERT_TRUE(importPack(write(u"NER_ADM2.geojson"_s, departments)));
    MapCanvas *canvas = screen->canvas();
    QImage image(canvas->size(), QImage::Format_ARGB32_Premultiplied);
    // Draws into an image on each call, so the count belongs to the present zoom and switches
    // without waiting for the window to repaint.
    const auto drawnLabels = [&] {
        QPainter painter(&image);
        canvas->render(painter);
        return canvas->drawnAdminLabels();
    };
    EXPECT_EQ(drawnLabels(), 0); // zoom 1
    // Six clicks give 1.2^6 = 2.99, just under 3; the seventh gives 3.58 and the names appear.
    for (int i = 0; i < 6; ++i)
        QTest::mouseClick(canvas->zoomInButton(), Qt::LeftButton); // 1.2^6 < 3
    EXPECT_EQ(drawnLabels(), 0);
    QTest::mouseClick(canvas->zoomInButton(), Qt::LeftButton);
    EXPECT_GE(screen->view().zoom(), 3);
    EXPECT_EQ(drawnLabels(), 2);
    // Each switch is turned off with the other one on, which shows that either alone is enough to
    // hide the names.
    child<QCheckBox>(u"departmentNamesSwitch"_s)->setChecked(false);
    EXPECT_EQ(drawnLabels(), 0);
    child<QCheckBox>(u"departmentNamesSwitch"_s)->setChecked(true);
    child<QCheckBox>(u"departmentsSwitch"_s)->setChecked(false);
    EXPECT_EQ(drawnLabels(), 0);
    child<QCheckBox>(u"departmentsSwitch"_s)->setChecked(true);
    EXPECT_EQ(drawnLabels(), 2);

    // A second pack, of no administrative level: its polygon gives no
    // label. The first is then offered as an overlay.
    ASSERT_TRUE(importPack(write(u"Routes & villages.geojson"_s, kRegions)));
    // The switches of the layers box are told apart by their accessible name, which for an overlay
    // is the pack's file name.
    QCheckBox *overlay = nullptr;
    for (QCheckBox *check : child(u"layersBox"_s)->findChildren<QCheckBox *>()) {
        if (check->accessibleName() == u"NER_ADM2.geojson")
            overlay = check;
    }
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(
        labelText(u"layerCounts"_s).startsWith(u"0 pack(s) superposé(s) · 0 région(s) · 0 département(s)"_s));
    overlay->setChecked(true);
    // Ticking the box has already started the reading; the counts hold the new pack only once
    // packRead() returns.
    EXPECT_TRUE(screen->packWorkRunning());
    ASSERT_TRUE(packRead());
    EXPECT_TRUE(
        labelText(u"layerCounts"_s).startsWith(u"1 pack(s) superposé(s) · 0 région(s) · 2 département(s)"_s))
        << labelText(u"layerCounts"_s).toStdString();
    // The status line keeps to the active pack: its 4 objects, without the 2 of the overlay.
    EXPECT_EQ(labelText(u"packStatus"_s), u"4 objets cartographiques chargés · Routes & villages.geojson"_s);
    // As plain text, a name taken from a file cannot be interpreted as markup.
    EXPECT_EQ(child<QLabel>(u"packStatus"_s)->textFormat(), Qt::PlainText);

    // Choosing the first pack in "Pack actif" takes it off the overlays drawn.
    auto *choice = child<QComboBox>(u"packChoice"_s);
    EXPECT_EQ(choice->count(), 2);
    // Packs are chosen by the identifier in the item's data, not by the file name shown. Item 0 is
    // the department pack, still ticked as an overlay at this point.
    screen->choosePack(choice->itemData(0).toString());
    ASSERT_TRUE(packRead());
    EXPECT_EQ(labelText(u"packStatus"_s), u"2 objets cartographiques chargés · NER_ADM2.geojson"_s);
    // The departments stay at 2 and do not become 4: a pack that is active is no longer drawn a
    // second time as an overlay.
    EXPECT_TRUE(
        labelText(u"layerCounts"_s).startsWith(u"0 pack(s) superposé(s) · 0 région(s) · 2 département(s)"_s))
        << labelText(u"layerCounts"_s).toStdString();
    // An unknown identifier is refused within the call, so there is nothing to wait for, and the
    // active pack stays in place.
    screen->choosePack(u"pack:inconnu"_s);
    EXPECT_EQ(screen->packError(), u"Pack introuvable."_s);
    EXPECT_EQ(labelText(u"packStatus"_s), u"2 objets cartographiques chargés · NER_ADM2.geojson"_s);
}
