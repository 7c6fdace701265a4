#pragma once

#include "territory/BaseMapPacks.h"
#include "territory/ContourRegister.h"
#include "territory/MapCanvas.h"
#include "territory/MapPastures.h"
#include "territory/MapView.h"
#include "ui/ConfirmDialog.h"
#include "ui/RegisterScreen.h"

#include <QPointer>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace veldra {

class RecordTable;

// The screen "Carte SIG" (module `carte`): the four cards, the map panel
// (view buttons, locality search, contours, layers, the map, the pack row
// and the panels of the chosen locality and the selected pasture) and the
// table "Pâturages et coordonnées". Self-contained: it reads the pastures
// and the contours from the record store and the packs from the pack
// store; pack imports run on a worker thread.
class MapScreen : public RegisterScreen
{
    Q_OBJECT
public:
    explicit MapScreen(const ScreenContext &context, QWidget *parent = nullptr);
    ~MapScreen() override;

    MapCanvas *canvas() const { return m_canvas; }
    const MapView &view() const { return m_view; }
    const BaseMapPacks &packs() const { return m_packs; }
    const MapPastures &pastures() const { return m_pastures; }
    const QList<Contour> &contours() const { return m_contours.contours; }
    QString packError() const;
    QString contourError() const;
    // A pack being imported or read on the worker thread.
    bool packWorkRunning() const { return m_packBusy; }
    ConfirmDialog *confirmDialog() const { return m_confirm; }
    // The line "Vue active : …".
    QString activeViewText() const;

public slots:
    // A file chosen in the pack row: checked and stored on a worker thread.
    void importPackFile(const QString &path);
    // A file chosen in the contours box.
    void importContourFile(const QString &path);
    // "↻ Actualiser les pâturages".
    void refreshPastures();
    void choosePack(const QString &key);
    void setOverlay(const QString &key, bool on);
    void askPackRemoval();
    void askContourRemoval(const QString &code);
    void centreOnContour(const QString &code);
    void chooseLocality(qsizetype index);
    void selectPasture(const QString &id);
    void showAllOfNiger();
    void showPastures();
    void backToOverview();

signals:
    // A pack import or reading on the worker thread ended (done or refused).
    void packWorkFinished();

private:
    struct Relay;

    QWidget *buildPanel();
    QWidget *buildLocalitySearch();
    QWidget *buildContoursBox();
    QWidget *buildLayersBox();
    QWidget *buildPackRow();
    void showPastureFigures();
    void showPacks();
    void showContours();
    void showLocalities();
    void showViewState();
    void showSelection();
    void takeLayers();
    using PathsPtr = std::shared_ptr<const MapCanvas::PackPaths>;
    void finishPackImport(const BaseMapPacks::Imported &imported, const PathsPtr &paths);
    // Reads a pack on the worker thread, then runs `done` here.
    void loadPack(const QString &key, std::function<void(const BaseMapPacks::Loaded &)> done);
    void setPackBusy(bool busy, bool measured = false);
    // After a pack command: the pack row, the map and the view state.
    void afterPackCommand(bool resetView);
    void showPackError();
    void setContourError(const QString &text);
    void openFileChooser(const QString &title, const QString &filter,
                         void (MapScreen::*take)(const QString &));

    std::shared_ptr<BaseMapStore> m_store;
    std::shared_ptr<Relay> m_relay;
    MapPastures m_pastures;
    ContourRegister::Read m_contours;
    BaseMapPacks m_packs;
    MapView m_view;
    QList<Locality> m_localities;
    bool m_packBusy = false;
    std::optional<qsizetype> m_chosenLocality;

    MapCanvas *m_canvas = nullptr;
    QPushButton *m_showNiger = nullptr;
    QPushButton *m_showPastures = nullptr;
    QLineEdit *m_localitySearch = nullptr;
    QCheckBox *m_localityNames = nullptr;
    QLabel *m_localityCount = nullptr;
    QWidget *m_localityResults = nullptr;
    QList<QPushButton *> m_localityButtons;
    QList<qsizetype> m_localityFound;
    QLabel *m_noLocality = nullptr;
    QCheckBox *m_showContours = nullptr;
    RecordTable *m_contourTable = nullptr;
    QLabel *m_contourError = nullptr;
    QVBoxLayout *m_overlayBoxes = nullptr;
    QList<QCheckBox *> m_overlayChecks;
    QList<QCheckBox *> m_switches;
    QLabel *m_layerCounts = nullptr;
    QPushButton *m_importPack = nullptr;
    QProgressBar *m_importProgress = nullptr;
    QComboBox *m_packChoice = nullptr;
    QLabel *m_packChoiceLabel = nullptr;
    QPushButton *m_removePack = nullptr;
    QLabel *m_packStatus = nullptr;
    QLabel *m_activeView = nullptr;
    QLabel *m_packError = nullptr;
    QWidget *m_localityPanel = nullptr;
    QLabel *m_localityName = nullptr;
    QLabel *m_localityGps = nullptr;
    QWidget *m_selectionPanel = nullptr;
    QLabel *m_selectionTitle = nullptr;
    QLabel *m_selectionDetail = nullptr;
    QLabel *m_selectionGps = nullptr;
    QPointer<ConfirmDialog> m_confirm;
};

// The module's entry point for the shell (module id "carte").
QWidget *createMapScreen(const ScreenContext &context, QWidget *parent = nullptr);

} // namespace veldra
