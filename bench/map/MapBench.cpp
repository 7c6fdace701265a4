// The map screen on the full demo store (100 000 animals) with its 1 000
// pastures all placed and each walked round (1 000 contours), read from the
// SQLite store as the application does, and a base-map pack at the import
// limits: 30 000 features, 300 000 positions, close to 12 MiB (regions,
// roads and 10 000 named localities). Measured: opening without a pack, an
// import of that pack (checked and stored on the worker thread, then shown),
// a full repaint of the map with it, a frame of a drag, and a keystroke in
// the locality search. Run from the build folder:
//   bench/map/bench_map --benchmark_min_time=2
#include "DemoBench.h"

#include "core/Keys.h"
#include "territory/BaseMapImport.h"
#include "territory/BaseMapStore.h"
#include "territory/MapScreen.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace veldra;
using bench::settle;
using namespace Qt::StringLiterals;

namespace {

// Every pasture placed somewhere in Niger, and each with an outline.
void placeEveryPasture(demo::Collections &data)
{
    RecordList &pastures = data[Keys::paturages];
    RecordList contours;
    for (qsizetype i = 0; i < pastures.size(); ++i) {
        Record &pasture = pastures[i];
        const double lat = 12.0 + std::fmod(double(i) * 0.137, 10.0);
        const double lon = 1.0 + std::fmod(double(i) * 0.291, 14.0);
        pasture.insert(RecordKey(u"latitude"), QString::number(lat, 'f', 4));
        pasture.insert(RecordKey(u"longitude"), QString::number(lon, 'f', 4));
        QJsonArray ring;
        for (int k = 0; k < 24; ++k) {
            const double angle = 2 * M_PI * k / 24;
            ring.append(QJsonArray{lon + 0.01 * std::cos(angle), lat + 0.008 * std::sin(angle)});
        }
        ring.append(ring.first());
        contours.append(Record{{u"code"_s, pasture.text(u"code")},
                               {u"name"_s, pasture.text(u"nom")},
                               {u"ring"_s, ring},
                               {u"source"_s, u"GeoJSON importé (KML Google Earth converti, relevé GPS…)"_s}});
    }
    data.insert(Keys::contoursSig, contours);
}

struct MapStore : bench::DemoStore
{
    MapStore()
        : DemoStore(placeEveryPasture)
    { }
};

MapStore &demoStore()
{
    return bench::sharedStore<MapStore>();
}

QByteArray position(double lon, double lat)
{
    return '[' + QByteArray::number(lon, 'f', 5) + ',' + QByteArray::number(lat, 'f', 5) + ']';
}

// A pack at the limits: 5 000 region polygons of 22 positions, 15 000 roads
// of 12 and 10 000 named localities, 300 000 positions in all, padded to
// just under 12 MiB.
QByteArray packAtTheLimits()
{
    static const char *const places[] = {"Tahoua", "Agadez", "Zinder", "Maradi", "Dosso", "Tillabéri",
                                         "Diffa",  "Niamey", "Birni",  "Dakoro", "Kollo", "Bermo"};
    QByteArray text = R"({"type":"FeatureCollection","features":[)";
    int positions = 0;
    const auto lon = [](int i, int k) {
        return 0.5 + std::fmod(i * 0.0137 + k * 0.011, 15.0);
    };
    const auto lat = [](int i, int k) {
        return 11.8 + std::fmod(i * 0.0071 + k * 0.007, 11.5);
    };
    for (int i = 0; i < 5'000; ++i) {
        QByteArray ring = "[";
        for (int k = 0; k < 21; ++k)
            ring
                += position(lon(i, 0) + 0.05 * std::cos(k * 0.3), lat(i, 0) + 0.05 * std::sin(k * 0.3)) + ',';
        ring += position(lon(i, 0) + 0.05, lat(i, 0)) + ']';
        ring.replace(position(lon(i, 0) + 0.05 * std::cos(0.0), lat(i, 0)),
                     position(lon(i, 0) + 0.05, lat(i, 0)));
        positions += 22;
        text += R"({"type":"Feature","properties":{"name":"Région )" + QByteArray::number(i)
            + R"("},"geometry":{"type":"Polygon","coordinates":[)" + ring + "]}},";
    }
    for (int i = 0; i < 15'000; ++i) {
        QByteArray line = "[";
        for (int k = 0; k < 12; ++k)
            line += (k ? "," : "") + position(lon(i, k), lat(i, k));
        positions += 12;
        text
            += R"({"type":"Feature","properties":{"highway":"track"},"geometry":{"type":"LineString","coordinates":)"
            + line + "]}},";
    }
    for (int i = 0; i < 10'000; ++i) {
        positions += 1;
        text += R"({"type":"Feature","properties":{"name":")" + QByteArray(places[i % 12]) + ' '
            + QByteArray::number(i) + R"(","place":"village"},"geometry":{"type":"Point","coordinates":)"
            + position(lon(i * 7, 0), lat(i * 3, 0)) + "}}" + (i + 1 < 10'000 ? "," : "");
    }
    text += R"(],"note":")";
    const qsizetype room = BaseMapImport::kMaxPackBytes - text.size() - 3;
    if (room > 0)
        text += QByteArray(room, 'x');
    text += "\"}";
    if (positions != 300'000 || text.size() > BaseMapImport::kMaxPackBytes)
        qFatal("pack not at the limits");
    return text;
}

struct PackFile
{
    QTemporaryDir dir;
    QString path = dir.filePath(u"NER-ADM1-limites.geojson"_s);
    PackFile()
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(packAtTheLimits()) < 0)
            qFatal("pack not written");
    }
};

PackFile &packFile()
{
    static PackFile file;
    return file;
}

ScreenContext contextWith(const QString &folder)
{
    ScreenContext context = demoStore().context;
    context.dataFolder = folder;
    return context;
}

bool importInto(MapScreen &screen)
{
    QEventLoop loop;
    QObject::connect(&screen, &MapScreen::packWorkFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
    screen.importPackFile(packFile().path);
    loop.exec();
    return !screen.packWorkRunning() && screen.packError().isEmpty() && screen.packs().active();
}

// A screen whose active pack is the one at the limits.
struct ScreenWithPack
{
    QTemporaryDir folder;
    std::unique_ptr<MapScreen> screen = bench::shownScreen<MapScreen>(contextWith(folder.path()));
    ScreenWithPack()
    {
        if (!importInto(*screen))
            qFatal("pack not imported");
        settle();
    }
};

void BM_MapOpenWithoutPack(benchmark::State &state)
{
    QTemporaryDir folder;
    const ScreenContext context = contextWith(folder.path());
    bench::shownScreen<MapScreen>(context).reset();
    for (auto _ : state) {
        auto screen = bench::shownScreen<MapScreen>(context);
        state.PauseTiming();
        state.counters["markers"] = double(screen->canvas()->markerButtons().size());
        state.counters["contours"] = double(screen->contours().size());
        screen.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MapOpenWithoutPack)->Unit(benchmark::kMillisecond);

// From the file chosen to the pack shown: read, checked and stored on the
// worker thread, then made active and drawn.
void BM_MapImportAtTheLimits(benchmark::State &state)
{
    QTemporaryDir folder;
    auto screen = bench::shownScreen<MapScreen>(contextWith(folder.path()));
    packFile();
    for (auto _ : state) {
        if (!importInto(*screen))
            state.SkipWithError("pack not imported");
        settle();
        state.PauseTiming();
        state.counters["features"] = double(screen->packs().active()->featureCount);
        auto store = BaseMapStore::open(folder.path());
        store->remove(screen->packs().activeKey());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MapImportAtTheLimits)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MapFullRepaint(benchmark::State &state)
{
    ScreenWithPack shown;
    MapCanvas *canvas = shown.screen->canvas();
    QImage image(canvas->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        canvas->viewChanged();
        QPainter painter(&image);
        canvas->render(painter);
    }
    state.counters["localities"] = canvas->drawnLocalityLabels();
    state.counters["labels"] = canvas->drawnAdminLabels();
    state.counters["width"] = canvas->width();
}
BENCHMARK(BM_MapFullRepaint)->Unit(benchmark::kMillisecond);

void sendMouse(QWidget *widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// One move of the pointer while dragging, and the map painted again.
void BM_MapDragFrame(benchmark::State &state)
{
    ScreenWithPack shown;
    MapCanvas *canvas = shown.screen->canvas();
    const QPointF start(canvas->width() / 2.0, canvas->height() / 2.0);
    sendMouse(canvas, QEvent::MouseButtonPress, start, Qt::LeftButton);
    sendMouse(canvas, QEvent::MouseMove, start + QPointF(10, 4), Qt::LeftButton); // the drag starts
    QImage image(canvas->size(), QImage::Format_ARGB32_Premultiplied);
    int i = 0;
    for (auto _ : state) {
        ++i;
        sendMouse(canvas, QEvent::MouseMove, start + QPointF(10 + i % 40, 4 + i % 25), Qt::LeftButton);
        QPainter painter(&image);
        canvas->render(painter);
    }
    if (!canvas->isDragging())
        state.SkipWithError("not dragging");
    sendMouse(canvas, QEvent::MouseButtonRelease, start, Qt::NoButton);
}
BENCHMARK(BM_MapDragFrame)->Unit(benchmark::kMillisecond);

// "Pack actif": the pack at the limits chosen again, read from the pack
// store and made ready to draw on the worker thread, then drawn. Counter
// "longest_event_ms": the longest the interface thread was held meanwhile.
void BM_MapChoosePack(benchmark::State &state)
{
    ScreenWithPack shown;
    const QString key = shown.screen->packs().activeKey();
    MapCanvas *canvas = shown.screen->canvas();
    QImage image(canvas->size(), QImage::Format_ARGB32_Premultiplied);
    qint64 longest = 0;
    for (auto _ : state) {
        QEventLoop loop;
        QObject::connect(shown.screen.get(), &MapScreen::packWorkFinished, &loop, &QEventLoop::quit);
        // Ticks of the event loop: the gap between two is how long it was held.
        QElapsedTimer since;
        since.start();
        QTimer ticks;
        QObject::connect(&ticks, &QTimer::timeout, [&] { longest = std::max(longest, since.restart()); });
        ticks.start(1);
        shown.screen->choosePack(key);
        loop.exec();
        ticks.stop();
        QPainter painter(&image);
        canvas->render(painter);
    }
    state.counters["longest_event_ms"] = double(longest);
    if (!shown.screen->packError().isEmpty())
        state.SkipWithError("pack not chosen");
}
BENCHMARK(BM_MapChoosePack)->Unit(benchmark::kMillisecond);

void BM_MapLocalityKeystroke(benchmark::State &state)
{
    ScreenWithPack shown;
    auto *search = shown.screen->findChild<QLineEdit *>(u"localitySearch"_s);
    search->setText(u"tahou"_s);
    settle();
    const QString queries[] = {u"tahoua"_s, u"tahou"_s};
    int i = 0;
    for (auto _ : state) {
        search->setText(queries[i++ % 2]);
        settle();
    }
    state.counters["localities"] = double(shown.screen->packs().localities().size());
}
BENCHMARK(BM_MapLocalityKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [] {
        demoStore();
        packFile();
    });
}
