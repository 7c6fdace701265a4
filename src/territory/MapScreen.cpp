/*
 * Shows pastures, GPS contours and base-map packs on an offline map, with the switches, lists and
 * messages around it. The screen and its canvas share one MapView: a view command changes it,
 * calls the canvas's viewChanged(), then showViewState() to bring the texts up to date. Packs are
 * read and their paths made on detached worker threads, whose results come back through Relay as
 * queued calls on the interface thread. While that work runs, m_packBusy holds off other pack
 * commands; once it ends, showPacks() rebuilds the widgets that depend on the packs.
 */
#include "territory/MapScreen.h"

#include "core/Numbers.h"
#include "core/RecordStore.h"
#include "ui/Card.h"
#include "ui/FilterBar.h"
#include "ui/FlowLayout.h"
#include "ui/FormFlow.h"
#include "ui/HintLine.h"
#include "ui/IndicatorRow.h"
#include "ui/RecordTable.h"
#include "ui/RegisterPage.h"
#include "ui/ScreenMessage.h"
#include "ui/Theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <thread>

using namespace Qt::StringLiterals;

namespace veldra {

// Hands what a worker thread finds back to the screen on the interface
// thread, and nothing once the screen is gone.
struct MapScreen::Relay
{
    // Guards `screen`, which workers read in post() and the screen's destructor clears.
    QMutex mutex;
    MapScreen *screen = nullptr;

    // Called on a worker thread. The lock is held until the call is queued, so the screen cannot
    // be destroyed between the test and the queuing. If the screen goes while the call is still
    // waiting, Qt discards the call with its receiver; that is why a plain pointer in the lambda
    // is enough.
    void post(std::function<void(MapScreen *)> work)
    {
        QMutexLocker lock(&mutex);
        if (!screen)
            return;
        MapScreen *target = screen;
        QMetaObject::invokeMethod(
            target, [target, work = std::move(work)] { work(target); }, Qt::QueuedConnection);
    }
};

namespace {

const RecordKey kId(u"id");
const RecordKey kCode(u"code");
const RecordKey kNom(u"nom");
const RecordKey kType(u"type");
const RecordKey kSuperficie(u"superficie");
const RecordKey kLatitude(u"latitude");
const RecordKey kLongitude(u"longitude");
const RecordKey kName(u"name");

// A coordinate of the table: the number read, or "—".
QString coordinateText(const Record &pasture, const RecordKey &key)
{
    // Only the text is judged here, not its range: a latitude of 95 is shown as a number although
    // pastureLocation() refuses it and the pasture counts as not placed.
    if (!pasture.isText(key) || pasture.text(key).trimmed().isEmpty())
        return u"—"_s;
    const std::optional<double> value = readNumber(pasture.text(key));
    return value ? numberText(*value) : u"—"_s;
}

// The same rule as MapPastures uses to place a pasture, so the "show" action appears for the rows
// that selectPasture() accepts.
bool isPlaced(const Record &pasture)
{
    return MapGeometry::pastureLocation(pasture).has_value();
}

// Describes the cards and the table to RegisterScreen. The order of the cards is the order in
// which showPastureFigures() passes its values. In the last column, placed pastures get the "show"
// action, which the constructor connects to selectPasture(). The no-match title repeats the one
// for an empty collection, since this screen hides the filter bar.
RegisterDeclaration declaration()
{
    return {
        .objectName = u"mapScreen"_s,
        .heading = {u"GESTION PASTORALE · HORS LIGNE"_s, u"Carte SIG"_s,
                    u"Visualisation des pâturages, enclos et points d’eau géolocalisés, sans connexion Internet."_s,
                    u"↻ Actualiser les pâturages"_s},
        .cards = {{u"Pâturages & enclos"_s, u"dans le registre"_s, u"mapPasturesCard"_s},
                  {u"Géolocalisées"_s, u"positions GPS valides"_s, u"mapPlacedCard"_s},
                  {u"Sans GPS"_s, u"à compléter dans Pâturages"_s, u"mapUnplacedCard"_s},
                  {u"Superficie géolocalisée"_s, u"superficie déclarée, non mesurée"_s, u"mapAreaCard"_s}},
        .table = {u"mapPasturesTable"_s, u"Pâturages et coordonnées"_s},
        .columns = {
            TableColumn{u"Code"_s, [](const Record &r) { return CellContent::strong(r.text(kCode)); }, 90}
                .showingWhole(WholeCell::code(u"PAT")),
            {u"Pâturage"_s, [](const Record &r) { return CellContent::text(r.text(kNom)); }, 180, true},
            {u"Superficie"_s,
             [](const Record &r) { return CellContent::text(formatNumber(r, kSuperficie) + u" ha"_s); }, 100},
            {u"Latitude"_s, [](const Record &r) { return CellContent::text(coordinateText(r, kLatitude)); }, 100},
            {u"Longitude"_s, [](const Record &r) { return CellContent::text(coordinateText(r, kLongitude)); },
             100},
            TableColumn{u"État GPS"_s,
                        [](const Record &) { return CellContent::text(u"À renseigner dans Pâturages"_s); }, 190,
                        false, Qt::AlignLeft | Qt::AlignVCenter,
                        RowAction(u"show"_s, u"Voir le point"_s).shownWhen(isPlaced)}
                .showingWhole(CellContent::text(u"À renseigner dans Pâturages"_s)),
        },
        .emptyCollection = {u"🗺️"_s, u"Aucun pâturage enregistré."_s,
                            u"Créez vos pâturages dans le module Pâturages, avec leur latitude et leur longitude."_s,
                            {}},
        .noMatch = {u"🗺️"_s, u"Aucun pâturage enregistré."_s, {}, {}},
        .reporting = RegisterDeclaration::Reporting::ScreenMessage,
    };
}

// Starts hidden. The hidden state is also what packError() and contourError() read to tell whether
// there is an error, so a text must be set and shown together.
QLabel *errorLabel(const QString &objectName)
{
    auto *label = Theme::label({}, Theme::Text::Body);
    label->setObjectName(objectName);
    label->setStyleSheet(u"color: %1; font-weight: 600;"_s.arg(Theme::color(Theme::Color::Danger).name()));
    label->setWordWrap(true);
    label->hide();
    return label;
}

// Answers the frame and hands its layout back through `layout`, for the caller to fill. The style
// is tied to the object name because QLabel is itself a QFrame: a rule on QFrame alone would draw
// a border around each label inside. The name given must therefore be usable in a style selector.
QFrame *box(const QString &objectName, const QString &title, QVBoxLayout *&layout)
{
    auto *frame = new QFrame;
    frame->setObjectName(objectName);
    frame->setStyleSheet(u"QFrame#%1 { border: 1px solid %2; border-radius: %3px; background: %4; }"_s.arg(
        objectName, Theme::color(Theme::Color::Border).name(), QString::number(Theme::RadiusSmall),
        Theme::color(Theme::Color::SurfaceAlt).name()));
    layout = new QVBoxLayout(frame);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(8);
    if (!title.isEmpty())
        layout->addWidget(Theme::label(title, Theme::Text::Strong));
    return frame;
}

// The box is checked before the caller connects it, so building the panel does not run
// takeLayers(). All boxes starting checked also matches the defaults of MapCanvas::Layers, which
// is why the canvas needs no first call.
QCheckBox *switchBox(const QString &text, const QString &objectName)
{
    auto *check = new QCheckBox(text);
    check->setObjectName(objectName);
    check->setAccessibleName(text);
    check->setChecked(true);
    return check;
}

} // namespace

MapScreen::MapScreen(const ScreenContext &context, QWidget *parent)
    : RegisterScreen(context, declaration(), RegisterIndex([](const Record &, SearchText &) {}), parent)
    , m_store(BaseMapStore::open(context.dataFolder))
    , m_relay(std::make_shared<Relay>())
    , m_pastures(MapPastures::read(*context.store))
    , m_contours(ContourRegister::read(*context.store))
    , m_packs(m_store)
{
    // Must come before loadPack() starts a worker below: a post made while this pointer is null is
    // dropped, and the pack controls would then stay disabled.
    m_relay->screen = this;
    page()->indicators()->wrapCaptions();
    page()->filterBar()->hide(); // the table has no search and no filter
    // Creates the canvas and the labels that the calls further down fill in, so it precedes all of
    // them.
    page()->insertAboveFilters(buildPanel());
    auto *tableTitle = Theme::label(u"Pâturages et coordonnées"_s, Theme::Text::SectionTitle);
    tableTitle->setObjectName(u"mapTableTitle"_s);
    page()->insertAboveFilters(tableTitle);
    // The register's create command is used here to read the pastures again; nothing is created
    // from this screen.
    onCreate([this] { refreshPastures(); });
    onAction(u"show"_s, [this](const QString &id) { selectPasture(id); });

    // The list at once; the reserved record, when there is one, is read on
    // the worker thread.
    if (m_packs.openList()
        && std::any_of(m_packs.list().cbegin(), m_packs.list().cend(),
                       [](const auto &entry) { return entry.key == BaseMapStore::reservedKey(); })) {
        // Returns at once with the pack controls disabled. showPacks() below then lists the packs
        // without waiting, and the callback shows the record when it arrives, passing false so
        // that a view the user has moved in the meantime is kept.
        loadPack(BaseMapStore::reservedKey(), [this](const BaseMapPacks::Loaded &loaded) {
            m_packs.takeReserved(loaded);
            afterPackCommand(false);
        });
    }
    showPacks();
    showContours();
    showPastureFigures();
    setRecords(m_pastures.records());
    // One message at a time: a failure to read the pastures is shown in preference to one about
    // the contours.
    if (!m_pastures.readError().isEmpty())
        page()->message()->showMessage(m_pastures.readError(), Tone::Danger);
    else if (!m_contours.error.isEmpty())
        page()->message()->showMessage(m_contours.error, Tone::Danger);
    showViewState();
}

// Waits for a post in progress, then makes later ones do nothing. The worker threads are not
// stopped: they finish on their own shared references to the store and the relay, which therefore
// outlive the screen when needed.
MapScreen::~MapScreen()
{
    QMutexLocker lock(&m_relay->mutex);
    m_relay->screen = nullptr;
}

// Builds the panel from top to bottom and keeps in members the widgets that later calls fill in.
// The builders called first connect switches to takeLayers(), which uses m_canvas; the canvas is
// made after them, so no connected switch may be toggled in between.
QWidget *MapScreen::buildPanel()
{
    auto *card = new Card({}, u"Carte géographique hors ligne"_s);
    card->setObjectName(u"mapPanel"_s);
    QVBoxLayout *body = card->bodyLayout();
    body->setSpacing(12);

    // 1. Title text and view buttons.
    body->addWidget(
        Theme::label(u"Fond GeoJSON local facultatif (routes, localités, limites) · aucun accès Internet."_s,
                     Theme::Text::Muted));
    auto *viewButtons = new QWidget;
    auto *viewFlow = new FlowLayout(viewButtons);
    viewFlow->setContentsMargins(0, 0, 0, 0);
    m_showNiger = Theme::button(u"Voir tout le Niger"_s, Theme::Button::Secondary);
    m_showNiger->setObjectName(u"showNigerButton"_s);
    m_showPastures = Theme::button(u"Voir les pâturages"_s, Theme::Button::Secondary);
    m_showPastures->setObjectName(u"showPasturesButton"_s);
    auto *recentre = Theme::button(u"Recentrer et réinitialiser"_s, Theme::Button::Secondary);
    recentre->setObjectName(u"recentreButton"_s);
    viewFlow->addWidget(m_showNiger);
    viewFlow->addWidget(m_showPastures);
    viewFlow->addWidget(recentre);
    body->addWidget(viewButtons);
    connect(m_showNiger, &QPushButton::clicked, this, &MapScreen::showAllOfNiger);
    connect(m_showPastures, &QPushButton::clicked, this, &MapScreen::showPastures);
    connect(recentre, &QPushButton::clicked, this, [this] {
        m_view.reset();
        m_canvas->viewChanged();
        showViewState();
    });

    // 2 to 4.
    body->addWidget(buildLocalitySearch());
    body->addWidget(buildContoursBox());
    body->addWidget(buildLayersBox());

    // 5. Navigation hint, 6. the map.
    body->addWidget(
        new HintLine(u"Navigation : cliquer-glisser pour déplacer · molette à sensibilité réduite · "
                     u"boutons +, − et recentrage dans la carte · double-clic pour agrandir."_s));
    // The canvas holds a reference to m_view, not a copy. The screen's commands write to the view
    // directly and then call viewChanged() so that the canvas takes note.
    m_canvas = new MapCanvas(m_view);
    body->addWidget(m_canvas);
    connect(m_canvas, &MapCanvas::markerActivated, this, &MapScreen::selectPasture);
    connect(m_canvas, &MapCanvas::localityChosen, this, &MapScreen::chooseLocality);
    // Here the canvas has already changed the view itself, so only the texts around it need
    // refreshing.
    connect(m_canvas, &MapCanvas::viewMoved, this, &MapScreen::showViewState);

    // 7. Pack row, 8. active view, 9. pack error, 10. hint.
    body->addWidget(buildPackRow());
    m_activeView = Theme::label({}, Theme::Text::Body);
    m_activeView->setObjectName(u"activeViewLine"_s);
    body->addWidget(m_activeView);
    m_packError = errorLabel(u"packError"_s);
    body->addWidget(m_packError);
    body->addWidget(new HintLine(u"Les données du fond proviennent uniquement du fichier GeoJSON importé. "
                                 u"Distances, surfaces et limites "
                                 u"foncières non certifiées. Un point représente les coordonnées déclarées, "
                                 u"pas le périmètre du pâturage. "
                                 u"Les points d’eau sont affichés en bleu."_s));

    // 11. Chosen locality.
    QVBoxLayout *localityLayout = nullptr;
    auto *localityPanel = box(u"localityPanel"_s, {}, localityLayout);
    m_localityPanel = localityPanel;
    m_localityName = Theme::label({}, Theme::Text::Strong);
    // The name comes from an imported file. As plain text it is shown as written, where a QLabel
    // would otherwise interpret anything that looks like markup.
    m_localityName->setTextFormat(Qt::PlainText);
    m_localityGps = Theme::label({}, Theme::Text::Body);
    auto *back = Theme::button(u"Retour à la vue générale"_s, Theme::Button::Secondary);
    back->setObjectName(u"backToOverviewButton"_s);
    connect(back, &QPushButton::clicked, this, &MapScreen::backToOverview);
    localityLayout->addWidget(m_localityName);
    localityLayout->addWidget(m_localityGps);
    localityLayout->addWidget(back, 0, Qt::AlignLeft);
    m_localityPanel->hide();
    body->addWidget(m_localityPanel);

    // 12. Selected pasture.
    QVBoxLayout *selectionLayout = nullptr;
    m_selectionPanel = box(u"selectionPanel"_s, {}, selectionLayout);
    m_selectionTitle = Theme::label({}, Theme::Text::Strong);
    m_selectionTitle->setTextFormat(Qt::PlainText);
    m_selectionDetail = Theme::label({}, Theme::Text::Body);
    m_selectionDetail->setTextFormat(Qt::PlainText);
    m_selectionGps = Theme::label({}, Theme::Text::Body);
    m_selectionGps->setTextFormat(Qt::PlainText);
    selectionLayout->addWidget(m_selectionTitle);
    selectionLayout->addWidget(m_selectionDetail);
    selectionLayout->addWidget(m_selectionGps);
    m_selectionPanel->hide();
    body->addWidget(m_selectionPanel);
    return card;
}

QWidget *MapScreen::buildLocalitySearch()
{
    auto *block = new QWidget;
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *label = Theme::label(u"Rechercher une localité"_s, Theme::Text::Strong);
    m_localitySearch = new QLineEdit;
    m_localitySearch->setObjectName(u"localitySearch"_s);
    m_localitySearch->setAccessibleName(u"Rechercher un village ou une localité"_s);
    m_localitySearch->setPlaceholderText(u"Nom du village..."_s);
    m_localitySearch->setClearButtonEnabled(true);
    label->setBuddy(m_localitySearch);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(m_localitySearch, 1);
    m_localityNames = switchBox(u"Afficher les noms sur la carte"_s, u"localityNamesSwitch"_s);
    row->addWidget(m_localityNames);
    layout->addWidget(label);
    layout->addLayout(row);
    m_localityCount = Theme::label({}, Theme::Text::Caption);
    m_localityCount->setObjectName(u"localityCount"_s);
    layout->addWidget(m_localityCount);

    m_localityResults = new QWidget;
    m_localityResults->setObjectName(u"localityResults"_s);
    auto *flow = new FlowLayout(m_localityResults, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    // The buttons of the list are made once and given their texts as the
    // search changes.
    for (int i = 0; i < MapLabels::kMaxListed; ++i) {
        auto *button = Theme::button({}, Theme::Button::Small);
        button->hide();
        // A button knows its slot, not a locality. The slot is looked up at the moment of the
        // click, so it follows the latest search, and the test covers a slot beyond the current
        // results.
        connect(button, &QPushButton::clicked, this, [this, i] {
            if (i < m_localityFound.size())
                chooseLocality(m_localityFound.at(i));
        });
        flow->addWidget(button);
        m_localityButtons.append(button);
    }
    m_noLocality
        = Theme::label(u"Aucune localité correspondante dans le fond importé."_s, Theme::Text::Muted);
    m_noLocality->setObjectName(u"noLocalityLabel"_s);
    m_noLocality->hide();
    m_localityResults->hide();
    layout->addWidget(m_localityResults);
    layout->addWidget(m_noLocality);
    connect(m_localitySearch, &QLineEdit::textChanged, this, [this] { showLocalities(); });
    connect(m_localityNames, &QCheckBox::toggled, this, [this] { takeLayers(); });
    return block;
}

QWidget *MapScreen::buildContoursBox()
{
    QVBoxLayout *layout = nullptr;
    QFrame *frame = box(u"contoursBox"_s, u"Contours GPS des pâturages"_s, layout);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    auto *import = Theme::button(u"Importer un contour de pâturage (GeoJSON)"_s, Theme::Button::Secondary);
    import->setObjectName(u"importContourButton"_s);
    connect(import, &QPushButton::clicked, this, [this] {
        openFileChooser(u"Importer un contour de pâturage (GeoJSON)"_s,
                        u"GeoJSON (*.geojson *.json);;Tous les fichiers (*)"_s,
                        &MapScreen::importContourFile);
    });
    m_showContours = switchBox(u"Afficher les contours"_s, u"contoursSwitch"_s);
    connect(m_showContours, &QCheckBox::toggled, this, [this] { takeLayers(); });
    row->addWidget(import);
    row->addWidget(m_showContours);
    row->addStretch(1);
    layout->addLayout(row);

    m_contourTable = new RecordTable;
    m_contourTable->setObjectName(u"contoursTable"_s);
    m_contourTable->setAccessibleName(u"Contours GPS des pâturages"_s);
    // With the code as row key, the actions below receive the contour's code, which is what
    // centreOnContour() and askContourRemoval() look up.
    m_contourTable->setRowKey(u"code"_s);
    m_contourTable->setColumns({TableColumn{
        u"Contour"_s,
        [](const Record &r) {
            const Contour contour = Contour::of(r);
            return CellContent::text(contour.name + u" · "_s + contour.code
                                     + u" · superficie calculée du polygone : "_s
                                     + MapGeometry::areaText(contour.hectares) + u" ha (indicative). "_s);
        },
        320, true}});
    m_contourTable->setActions(
        {RowAction(u"centre"_s, u"Centrer PAT-000000"_s).labelledBy([](const Record &r) -> QString {
             return u"Centrer "_s + r.text(kCode);
         }),
         RowAction(u"remove"_s, u"Retirer ce contour"_s, RowAction::Danger)});
    connect(m_contourTable, &RecordTable::actionTriggered, this,
            [this](const QString &action, const QString &code) {
                if (action == u"centre")
                    centreOnContour(code);
                else if (action == u"remove")
                    askContourRemoval(code);
            });
    layout->addWidget(m_contourTable);
    m_contourError = errorLabel(u"contourError"_s);
    layout->addWidget(m_contourError);
    layout->addWidget(new HintLine(u"Un fichier GeoJSON par pâturage, avec un seul polygone et la propriété "
                                   u"« code » (ex. PAT-0001). Mesure "
                                   u"indicative non cadastrale ; superficie du registre non modifiée."_s));
    return frame;
}

QWidget *MapScreen::buildLayersBox()
{
    QVBoxLayout *layout = nullptr;
    QFrame *frame = box(u"layersBox"_s, u"Régions et départements"_s, layout);
    layout->addWidget(
        Theme::label(u"Cochez un pack pour le superposer au pack actif, sans supprimer ni remplacer "
                     u"les données enregistrées."_s,
                     Theme::Text::Muted));
    auto *overlays = new QWidget;
    // Empty until showPacks() runs, and refilled each time it does.
    m_overlayBoxes = new QVBoxLayout(overlays);
    m_overlayBoxes->setContentsMargins(0, 0, 0, 0);
    m_overlayBoxes->setSpacing(4);
    layout->addWidget(overlays);
    auto *switches = new QWidget;
    auto *flow = new FlowLayout(switches, 14, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    // The order is a contract with takeLayers(), which reads these boxes by position, from the
    // regions at 0 to the pastures at 6. A box inserted in the middle would shift the meaning of
    // those after it.
    const QList<std::pair<QString, QString>> names{
        {u"Régions et limites"_s, u"regionsSwitch"_s},
        {u"Noms des régions"_s, u"regionNamesSwitch"_s},
        {u"Départements (ADM2)"_s, u"departmentsSwitch"_s},
        {u"Noms des départements (zoom)"_s, u"departmentNamesSwitch"_s},
        {u"Routes"_s, u"roadsSwitch"_s},
        {u"Villages"_s, u"villagesSwitch"_s},
        {u"Pâturages"_s, u"pasturesSwitch"_s},
    };
    for (const auto &[text, name] : names) {
        QCheckBox *check = switchBox(text, name);
        connect(check, &QCheckBox::toggled, this, [this] { takeLayers(); });
        flow->addWidget(check);
        m_switches.append(check);
    }
    layout->addWidget(switches);
    m_layerCounts = Theme::label({}, Theme::Text::Caption);
    m_layerCounts->setObjectName(u"layerCounts"_s);
    layout->addWidget(m_layerCounts);
    return frame;
}

QWidget *MapScreen::buildPackRow()
{
    auto *row = new QWidget;
    auto *flow = new FlowLayout(row, 12, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    m_importPack = Theme::button(u"Ajouter un pack GeoJSON local"_s, Theme::Button::Secondary);
    m_importPack->setObjectName(u"importPackButton"_s);
    connect(m_importPack, &QPushButton::clicked, this, [this] {
        openFileChooser(u"Ajouter un pack GeoJSON local"_s,
                        u"GeoJSON (*.geojson *.json);;Tous les fichiers (*)"_s, &MapScreen::importPackFile);
    });
    flow->addWidget(m_importPack);
    m_importProgress = new QProgressBar;
    m_importProgress->setObjectName(u"packImportProgress"_s);
    m_importProgress->setAccessibleName(u"Import du pack en cours"_s);
    m_importProgress->setRange(0, 100);
    m_importProgress->setFormat(u"Import en cours… %p %"_s);
    m_importProgress->setFixedWidth(220);
    m_importProgress->hide();
    flow->addWidget(m_importProgress);
    m_packChoiceLabel = Theme::label(u"Pack actif"_s, Theme::Text::Strong);
    m_packChoice = new QComboBox;
    m_packChoice->setObjectName(u"packChoice"_s);
    m_packChoice->setAccessibleName(u"Choisir un pack cartographique"_s);
    m_packChoice->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_packChoice->setMaximumWidth(360);
    m_packChoiceLabel->setBuddy(m_packChoice);
    // `activated` is sent only when the user picks an entry. showPacks() clears and refills this
    // list, and with currentIndexChanged each refill would start loading a pack again. The entry's
    // data carries the key, as the text is only the shown name.
    connect(m_packChoice, &QComboBox::activated, this,
            [this](int index) { choosePack(m_packChoice->itemData(index).toString()); });
    flow->addWidget(m_packChoiceLabel);
    flow->addWidget(m_packChoice);
    m_removePack = Theme::button(u"Retirer ce pack"_s, Theme::Button::Secondary);
    m_removePack->setObjectName(u"removePackButton"_s);
    connect(m_removePack, &QPushButton::clicked, this, &MapScreen::askPackRemoval);
    flow->addWidget(m_removePack);
    m_packStatus = Theme::label({}, Theme::Text::Muted);
    m_packStatus->setObjectName(u"packStatus"_s);
    m_packStatus->setTextFormat(Qt::PlainText);
    m_packStatus->setWordWrap(false);
    flow->addWidget(m_packStatus);
    return row;
}

void MapScreen::openFileChooser(const QString &title, const QString &filter,
                                void (MapScreen::*take)(const QString &))
{
    // open() returns at once and the dialog deletes itself when closed. The path therefore arrives
    // later, through `take`, and a cancelled dialog does not call it.
    auto *chooser = new QFileDialog(this, title, {}, filter);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setFileMode(QFileDialog::ExistingFile);
    chooser->setMimeTypeFilters({});
    // Set after the MIME filters, because setting those replaces the list of name filters, even
    // when the MIME list is empty.
    chooser->setNameFilter(filter);
    connect(chooser, &QFileDialog::fileSelected, this, take);
    chooser->open();
}

QString MapScreen::packError() const
{
    // isHidden() tells whether the label itself was hidden. isVisible() would also be false while
    // the screen as a whole is not on display, and a real error would then read as none.
    return m_packError->isHidden() ? QString() : m_packError->text();
}

QString MapScreen::contourError() const
{
    return m_contourError->isHidden() ? QString() : m_contourError->text();
}

QString MapScreen::activeViewText() const
{
    return m_activeView->text();
}

void MapScreen::showPastureFigures()
{
    setCardValues({QString::number(m_pastures.count()), QString::number(m_pastures.placedCount()),
                   QString::number(m_pastures.unplacedCount()),
                   m_pastures.placedArea().toFrench() + u" ha"_s});
    QList<MapCanvas::Marker> markers;
    markers.reserve(m_pastures.placedCount());
    // Only indexes from placed() are used, so the optional position dereferenced below is set for
    // each of them.
    for (const qsizetype index : m_pastures.placed()) {
        const Record &pasture = m_pastures.records().at(index);
        markers.append({pasture.text(kId), pasture.text(kCode), pasture.text(kNom),
                        *m_pastures.location(index), pasture.textEquals(kType, u"Point d'eau")});
    }
    m_canvas->setExtent(m_pastures.spread(), m_packs.combinedBounds());
    m_canvas->setMarkers(markers);
}

// Brings the canvas, the pack list, the overlay boxes, the counts and the error line in step with
// m_packs. It reads the state afresh rather than applying a change, so it serves equally after a
// success and after a refusal, when it puts the controls back to what is really in force.
void MapScreen::showPacks()
{
    m_canvas->setExtent(m_pastures.spread(), m_packs.combinedBounds());
    // The canvas and the search receive the same list, so an index coming from either means the
    // same locality. Results found before this point refer to the old list, which is why
    // showLocalities() has to run again below.
    m_localities = m_packs.localities();
    m_canvas->setPacks(m_packs.active(), m_packs.overlaysDrawn(), m_localities, m_packs.labels());

    // "Pack actif", shown once a pack exists.
    m_packChoice->clear();
    // Stays at -1, which leaves the box without a selection, when the active key is not in the
    // list. If the second of three packs is active, the count is 2 after adding it and the index
    // becomes 1.
    int current = -1;
    for (const BaseMapStore::Entry &entry : m_packs.list()) {
        m_packChoice->addItem(BaseMapPacks::shownName(entry), entry.key);
        if (entry.key == m_packs.activeKey())
            current = m_packChoice->count() - 1;
    }
    m_packChoice->setCurrentIndex(current);
    m_packChoice->setVisible(!m_packs.list().isEmpty());
    m_packChoiceLabel->setVisible(!m_packs.list().isEmpty());
    m_removePack->setVisible(m_packs.activeRemovable());
    m_packStatus->setText(m_packs.status());
    // There may be no active pack, and one without any position has no area to show; in both cases
    // the button would lead nowhere.
    m_showNiger->setEnabled(m_packs.active() && !m_packs.active()->bounds.empty);

    // One check box per pack other than the active one.
    // The box just clicked may be among them: they go once its signal is over.
    for (QCheckBox *check : std::as_const(m_overlayChecks)) {
        check->hide();
        m_overlayBoxes->removeWidget(check);
        check->deleteLater();
    }
    m_overlayChecks.clear();
    for (const BaseMapStore::Entry &entry : m_packs.list()) {
        if (entry.key == m_packs.activeKey())
            continue;
        // Qt takes a single "&" in the text of a check box as a shortcut sign, so "A & B" is
        // written "A && B" to appear as intended. The accessible name keeps the plain form.
        auto *check = new QCheckBox(QString(BaseMapPacks::shownName(entry)).replace(u'&', u"&&"_s));
        check->setAccessibleName(BaseMapPacks::shownName(entry));
        // Checked before the signal is connected. In the other order, each rebuild of the list
        // would call setOverlay() as if the user had clicked.
        check->setChecked(m_packs.isLaidOver(entry.key));
        // The list may be rebuilt while a worker is running, as the constructor does, and new
        // boxes must then start disabled like the other pack controls.
        check->setEnabled(!m_packBusy);
        connect(check, &QCheckBox::toggled, this, [this, key = entry.key](bool on) { setOverlay(key, on); });
        m_overlayBoxes->addWidget(check);
        m_overlayChecks.append(check);
    }
    m_layerCounts->setText(QString::number(m_packs.overlaysDrawn().size()) + u" pack(s) superposé(s) · "_s
                           + QString::number(m_packs.regionCount()) + u" région(s) · "_s
                           + QString::number(m_packs.departmentCount())
                           + u" département(s) dans les packs visibles. Les limites sont indicatives, non "
                             u"cadastrales."_s);
    m_localityCount->setText(QString::number(m_localities.size())
                             + u" localités nommées dans le fond importé"_s);
    showLocalities();
    showPackError();
    showViewState();
}

void MapScreen::showPackError()
{
    m_packError->setText(m_packs.error());
    m_packError->setVisible(!m_packs.error().isEmpty());
}

// An empty text removes the error, hiding the line as well.
void MapScreen::setContourError(const QString &text)
{
    m_contourError->setText(text);
    m_contourError->setVisible(!text.isEmpty());
}

// Shows m_contours as it stands, in the table and on the map, without reading the store. The
// callers that import or remove a contour therefore update m_contours first.
void MapScreen::showContours()
{
    RecordList records;
    records.reserve(m_contours.contours.size());
    for (const Contour &contour : m_contours.contours)
        records.append(contour.record);
    m_contourTable->setRecords(records);
    // The table grows with its content up to five rows: two contours give it room for two, and
    // eight give it the same height as five. With none it is hidden.
    const int rows = int(std::min<qsizetype>(records.size(), 5));
    m_contourTable->setVisible(!records.isEmpty());
    m_contourTable->setFixedHeight(48 + rows * Theme::RowHeight);
    m_canvas->setContours(m_contours.contours);
    m_canvas->update();
}

// Runs the search again and spreads its results over the fixed set of buttons. With three results
// the first three buttons are filled and shown and the others hidden. Both the typed text and the
// locality list can make earlier results stale, so it is called when either changes.
void MapScreen::showLocalities()
{
    const QString text = m_localitySearch->text();
    m_localityFound = MapLabels::search(m_localities, text);
    // Separates "nothing typed" from "nothing found", since both give an empty result. A blank
    // text hides the list and the notice; only a real search without results shows the notice.
    const bool searching = !text.trimmed().isEmpty();
    for (int i = 0; i < m_localityButtons.size(); ++i) {
        QPushButton *button = m_localityButtons.at(i);
        if (i < m_localityFound.size()) {
            const Locality &locality = m_localities.at(m_localityFound.at(i));
            // Names from the file are plain text: "&" is no shortcut sign.
            button->setText(QString(locality.name + u" · "_s + locality.kind).replace(u'&', u"&&"_s));
            button->setAccessibleName(locality.name + u" · "_s + locality.kind);
            button->show();
        } else {
            button->hide();
        }
    }
    m_localityResults->setVisible(searching && !m_localityFound.isEmpty());
    m_noLocality->setVisible(searching && m_localityFound.isEmpty());
}

// Refreshes the texts and buttons that depend on the view. It takes the frame from the canvas, so
// the canvas must already have its extent and, after a change, have been told through
// viewChanged().
void MapScreen::showViewState()
{
    const MapFrame frame = m_canvas->frame();
    m_activeView->setText(
        u"Vue active : "_s + (frame.baseView ? u"fond du Niger"_s : u"pâturages"_s)
        + u". Les coordonnées GPS sont affichées selon leur position déclarée ; les points hors "
          u"cadre ne sont pas déplacés artificiellement."_s);
    m_showPastures->setEnabled(m_pastures.placedCount() > 0);
    m_showNiger->setEnabled(m_packs.active() && !m_packs.active()->bounds.empty);
    showSelection();
}

void MapScreen::showSelection()
{
    // The selection is kept as an id, so it is looked up again in the current list. An id that is
    // no longer there, or whose pasture has no valid position, closes the panel rather than
    // showing old details.
    const qsizetype at = m_view.selected().isEmpty() ? -1 : m_pastures.indexOf(m_view.selected());
    if (at < 0 || !m_pastures.location(at)) {
        m_selectionPanel->hide();
        return;
    }
    const Record &pasture = m_pastures.records().at(at);
    m_selectionTitle->setText(pasture.text(kCode) + u" · "_s + pasture.text(kNom));
    m_selectionDetail->setText(MapPastures::detailLine(pasture));
    // The texts as recorded, not the numbers read from them.
    m_selectionGps->setText(u"GPS : "_s + pasture.text(kLatitude) + u", "_s + pasture.text(kLongitude));
    m_selectionPanel->show();
}

// Reads all the switches again whichever one was toggled, so the canvas receives a complete set
// each time. The positions used here follow the list in buildLayersBox().
void MapScreen::takeLayers()
{
    MapCanvas::Layers layers;
    layers.regions = m_switches.at(0)->isChecked();
    layers.regionNames = m_switches.at(1)->isChecked();
    layers.departments = m_switches.at(2)->isChecked();
    layers.departmentNames = m_switches.at(3)->isChecked();
    layers.roads = m_switches.at(4)->isChecked();
    layers.villages = m_switches.at(5)->isChecked();
    layers.pastures = m_switches.at(6)->isChecked();
    layers.contours = m_showContours->isChecked();
    layers.localityNames = m_localityNames->isChecked();
    m_canvas->setLayers(layers);
}

// Marks the start or end of work on a worker thread. The flag is what the pack commands test
// before they begin, and disabling the controls keeps the user from trying. With `measured` the
// bar runs from 0 to 100; otherwise its range is 0 to 0, which makes QProgressBar show activity
// without a percentage.
void MapScreen::setPackBusy(bool busy, bool measured)
{
    m_packBusy = busy;
    m_importPack->setEnabled(!busy);
    m_packChoice->setEnabled(!busy);
    m_removePack->setEnabled(!busy);
    for (QCheckBox *check : std::as_const(m_overlayChecks))
        check->setEnabled(!busy);
    if (!busy) {
        m_importProgress->hide();
        return;
    }
    // An import counts its steps; reading a pack only shows that it works.
    m_importProgress->setRange(0, measured ? 100 : 0);
    m_importProgress->setValue(0);
    m_importProgress->setFormat(measured ? u"Import en cours… %p %"_s : u"Chargement du pack…"_s);
    m_importProgress->setAccessibleName(measured ? u"Import du pack en cours"_s
                                                 : u"Chargement du pack en cours"_s);
    m_importProgress->show();
}

// The common end of the pack commands. With `resetView` the map goes back to the base map and the
// chosen locality is closed, as its index belongs to the previous list of localities; without it
// the user keeps the view, as when an overlay is added or taken away. The view is changed first so
// that the refresh that follows already describes the new one.
void MapScreen::afterPackCommand(bool resetView)
{
    if (resetView) {
        m_view.show(MapView::Mode::Fond);
        m_chosenLocality.reset();
        m_localityPanel->hide();
    }
    showPacks();
    m_canvas->viewChanged();
    showViewState();
}

// Reads a pack and makes its paths on a worker thread, then runs `done` on the interface thread.
// It does not test m_packBusy itself; that is for the caller. If the screen is destroyed in the
// meantime `done` is not called, so it may safely capture `this`.
void MapScreen::loadPack(const QString &key, std::function<void(const BaseMapPacks::Loaded &)> done)
{
    setPackBusy(true);
    // The thread captures shared references and copies, not `this`. Being detached, it can go on
    // after the screen is gone and must not touch its members except through the relay.
    std::thread([store = m_store, relay = m_relay, key, done = std::move(done)] {
        const BaseMapPacks::Loaded loaded = BaseMapPacks::load(*store, key);
        // A pack that could not be read is null and has no paths; `loaded` still goes back so that
        // the callback can deal with the failure.
        const PathsPtr paths = loaded.pack ? MapCanvas::makePaths(*loaded.pack) : nullptr;
        relay->post([loaded, paths, done](MapScreen *screen) {
            // Comes before `done`, which usually leads to showPacks(): that gives the new overlay
            // boxes their enabled state from m_packBusy, and they would remain disabled if it were
            // still set.
            screen->setPackBusy(false);
            done(loaded);
            // Follows `done`, through which the canvas is given the pack itself. Handing over the
            // ready-made paths spares the interface thread from making them at the first drawing.
            screen->m_canvas->adoptPaths(loaded.pack, paths);
            emit screen->packWorkFinished();
        });
    }).detach();
}

// Starts an import and returns; finishPackImport() completes it. An error left by an earlier
// command is cleared first, so what shows afterwards belongs to this file. Nothing is started for
// an empty path or while other pack work is running.
void MapScreen::importPackFile(const QString &path)
{
    if (m_packBusy || path.isEmpty())
        return;
    m_packs.clearError();
    showPackError();
    setPackBusy(true, true);
    const QString fileName = QFileInfo(path).fileName();
    std::thread([store = m_store, relay = m_relay, path, fileName] {
        const BaseMapPacks::Imported imported
            = BaseMapPacks::importFile(*store, path, fileName, [relay](int done) {
                  // Progress takes the same route as the result. Calls queued to the screen from
                  // one thread run in the order they were posted, so a late progress value does
                  // not arrive after finishPackImport().
                  relay->post([done](MapScreen *screen) { screen->m_importProgress->setValue(done); });
              });
        const PathsPtr paths = imported.pack ? MapCanvas::makePaths(*imported.pack) : nullptr;
        relay->post([imported, paths](MapScreen *screen) { screen->finishPackImport(imported, paths); });
    }).detach();
}

// Runs on the interface thread. The busy state ends first because the refresh reads it;
// takeImport() then records the result and answers whether the view should go back to the base
// map. A refused import also passes here, and the refresh displays its error.
void MapScreen::finishPackImport(const BaseMapPacks::Imported &imported, const PathsPtr &paths)
{
    setPackBusy(false);
    afterPackCommand(m_packs.takeImport(imported));
    m_canvas->adoptPaths(imported.pack, paths);
    emit packWorkFinished();
}

void MapScreen::choosePack(const QString &key)
{
    if (m_packBusy)
        return;
    // A key that cannot be chosen needs no reading, so no worker is started. The refresh shows the
    // error and puts the list back on the pack that is really active.
    if (!m_packs.isChoosable(key)) {
        m_packs.choose(key); // refused: "Pack introuvable."
        afterPackCommand(true);
        return;
    }
    loadPack(key, [this, key](const BaseMapPacks::Loaded &loaded) {
        m_packs.choose(key, loaded);
        afterPackCommand(true);
    });
}

// Reacts to the box of one pack. Removing an overlay, or asking for one that is already laid over,
// needs no file and takes effect at once. Only a new overlay is read on a worker, during which the
// boxes are disabled.
void MapScreen::setOverlay(const QString &key, bool on)
{
    if (m_packBusy)
        return;
    if (!on || m_packs.isLaidOver(key)) {
        m_packs.layOver(key, on);
        afterPackCommand(false);
        return;
    }
    loadPack(key, [this, key](const BaseMapPacks::Loaded &loaded) {
        m_packs.layOver(key, loaded);
        // Rebuilds the boxes from what m_packs now holds, so if the pack was not laid over its box
        // comes back unchecked.
        afterPackCommand(false);
    });
}

// Removal takes two steps. The first function given to the dialog removes the pack and reports
// success or refusal; the second refreshes the screen from that outcome and, if another pack has
// become active, has it read.
void MapScreen::askPackRemoval()
{
    if (m_packBusy)
        return;
    m_confirm = FormFlow::confirm(
        this, u"packRemoveDialog"_s, u"Retirer ce pack"_s,
        u"Retirer uniquement ce pack cartographique ? Les pâturages et leurs contours ne seront pas supprimés."_s,
        [this] {
            const bool removed = m_packs.removeActive(false);
            return removed ? Outcome::success({}) : Outcome::refusal(m_packs.error());
        },
        [this](const Outcome &outcome) {
            // Refreshes before the next pack is read, so the removed one leaves the map and the
            // list immediately. A second refresh follows when the reading ends.
            afterPackCommand(true);
            // The pack that takes its place is read on the worker thread.
            if (outcome.isDone() && !m_packs.activeKey().isEmpty()) {
                const QString next = m_packs.activeKey();
                // `next` is captured by value because the callback runs later, when the local
                // variable no longer exists.
                loadPack(next, [this, next](const BaseMapPacks::Loaded &loaded) {
                    m_packs.choose(next, loaded);
                    afterPackCommand(true);
                });
            }
        },
        u"Retirer ce pack"_s);
}

// Imports one contour, entirely on the interface thread. A failure leaves the table and the map as
// they are and only sets the error line. On success the records that came back with the outcome
// replace the list, without a further read of the store.
void MapScreen::importContourFile(const QString &path)
{
    if (path.isEmpty())
        return;
    setContourError({});
    // The contours are read again: what another screen wrote is kept.
    m_contours = ContourRegister::read(*context().store);
    QFile file(path);
    // The size is given separately and the content through a function, so the file is not opened
    // until the import asks for its bytes. The function refers to the local `file`, which is fine
    // because the import is finished when the call returns.
    const Outcome outcome = ContourRegister::importFile(*context().store, m_contours, m_pastures.records(),
                                                        QFileInfo(path).size(), [&file]() -> QByteArray {
                                                            if (!file.open(QIODevice::ReadOnly))
                                                                return {};
                                                            // One byte beyond the limit is enough to tell a file
                                                            // that is too long from one that just fits, without
                                                            // reading the rest. It also covers a file that has
                                                            // grown since its size was taken.
                                                            return file.read(ContourRegister::kMaxBytes + 1);
                                                        });
    if (!outcome.isDone()) {
        setContourError(outcome.message.isEmpty() ? u"Import impossible."_s : outcome.message);
        return;
    }
    m_contours.contours = ContourRegister::contoursOf(outcome.records);
    showContours();
    // A contour just imported should be seen: if the layer was off, this turns it on, and the
    // toggled signal passes the change to the canvas through takeLayers().
    m_showContours->setChecked(true);
    // For a contour the record's id is its code. The call must follow the update of m_contours,
    // where the code is looked up.
    centreOnContour(outcome.recordId);
}

void MapScreen::askContourRemoval(const QString &code)
{
    m_confirm = FormFlow::confirm(
        this, u"contourRemoveDialog"_s, u"Retirer ce contour"_s,
        u"Retirer le contour GPS de "_s + code + u" ? Le registre Pâturages ne sera pas modifié."_s,
        [this, code] {
            setContourError({});
            // The contours are read when the user confirms, not when the dialog opens, so a change
            // made in between is taken into account.
            return ContourRegister::remove(*context().store, ContourRegister::read(*context().store), code);
        },
        [this](const Outcome &outcome) {
            if (!outcome.isDone()) {
                setContourError(outcome.message);
                return;
            }
            m_contours.contours = ContourRegister::contoursOf(outcome.records);
            // The map may be centred on the contour that has just gone, so that focus is given up
            // before the view is worked out again.
            m_view.clearContourFocus();
            showContours();
            m_canvas->viewChanged();
            showViewState();
        },
        u"Retirer ce contour"_s);
}

// Moves the view to the contour with this code. A code that is not in the list changes nothing,
// neither the view nor the chosen locality.
void MapScreen::centreOnContour(const QString &code)
{
    for (const Contour &contour : m_contours.contours) {
        if (contour.code == code) {
            m_view.focusContour(contour.ring);
            m_chosenLocality.reset();
            m_canvas->viewChanged();
            showViewState();
            return;
        }
    }
}

// Reached from the result buttons and from a label on the map, both giving an index in
// m_localities. An index outside the list is ignored. The place is brought into view, its panel
// filled and its name copied into the search field.
void MapScreen::chooseLocality(qsizetype index)
{
    if (index < 0 || index >= m_localities.size())
        return;
    const Locality &locality = m_localities.at(index);
    m_chosenLocality = index;
    m_view.focusPlace(locality.at);
    m_localityName->setText(u"Localité : "_s + locality.name);
    // Latitude comes first here, unlike in GeoPoint, always with six decimals: 13.5 and 2.1 read
    // "13.500000, 2.100000".
    m_localityGps->setText(u"GPS : "_s + QString::number(locality.at.lat, 'f', 6) + u", "_s
                           + QString::number(locality.at.lon, 'f', 6));
    m_localityPanel->show();
    {
        // Without it, setText() would send textChanged and run the search from inside this method.
        // The blocker ends with the braces, and showLocalities() is then called once, openly.
        const QSignalBlocker quiet(m_localitySearch);
        m_localitySearch->setText(locality.name);
    }
    showLocalities();
    m_canvas->viewChanged();
    showViewState();
}

// Serves both the table's "show" action and a marker on the map. An unknown id, or a pasture
// without a valid position, leaves the current selection untouched.
void MapScreen::selectPasture(const QString &id)
{
    const qsizetype at = m_pastures.indexOf(id);
    if (at < 0 || !m_pastures.location(at))
        return;
    m_view.select(id);
    m_canvas->viewChanged();
    showViewState();
}

void MapScreen::showAllOfNiger()
{
    m_view.show(MapView::Mode::Fond);
    m_canvas->viewChanged();
    showViewState();
}

void MapScreen::showPastures()
{
    m_view.show(MapView::Mode::Paturages);
    m_canvas->viewChanged();
    showViewState();
}

// Does what showAllOfNiger() does and also closes the locality, whose panel holds the button that
// leads here.
void MapScreen::backToOverview()
{
    m_chosenLocality.reset();
    m_localityPanel->hide();
    m_view.show(MapView::Mode::Fond);
    m_canvas->viewChanged();
    showViewState();
}

// Reads the pastures again and starts from a neutral view. Packs and contours are not read again.
// If the store fails, the message is shown and the table and cards display whatever records came
// back with the error.
void MapScreen::refreshPastures()
{
    m_pastures = MapPastures::read(*context().store);
    // Dropped before anything is displayed, since the selected pasture may have been removed or
    // have lost its position.
    m_view.clearSelection();
    m_view.reset();
    // Gives the canvas the new spread and markers, so it has to precede viewChanged() and
    // showViewState(), which work from them.
    showPastureFigures();
    setRecords(m_pastures.records());
    if (!m_pastures.readError().isEmpty())
        page()->message()->showMessage(m_pastures.readError(), Tone::Danger);
    m_canvas->viewChanged();
    showViewState();
}

// The entry point for code that knows only QWidget. The new screen belongs to `parent` when there
// is one, and to the caller otherwise.
QWidget *createMapScreen(const ScreenContext &context, QWidget *parent)
{
    return new MapScreen(context, parent);
}

} // namespace veldra
