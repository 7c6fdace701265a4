// The weather screen on the full demo store (100 000 animals and the rest,
// with the demo's place and its cached forecast), read from the SQLite store
// as the application does. Opening: the screen shown with the cache while
// its request waits on a local port that never answers. Handling an answer:
// a canned 7-day forecast read, its alerts worked out and written as the
// cache. The same answer through the screen, end to end: requested from a
// service on 127.0.0.1, received, written and shown. Run from the build
// folder:
//   bench/weather/bench_weather --benchmark_min_time=2
#include "DemoBench.h"

#include "core/Keys.h"
#include "territory/WeatherRules.h"
#include "territory/WeatherScreen.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <benchmark/benchmark.h>

#include <memory>

using namespace veldra;
using bench::settle;
using namespace Qt::StringLiterals;

namespace {

struct WeatherStore : bench::DemoStore
{
    WeatherStore()
    {
        if (!demo::writeWeather(*store, QDate(2026, 12, 1)))
            qFatal("weather not written");
    }
};

WeatherStore &demoStore()
{
    return bench::sharedStore<WeatherStore>();
}

// A service on 127.0.0.1 that reads requests and answers them with the
// canned forecast, or never.
class LocalService : public QObject
{
public:
    explicit LocalService(bool answers)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this, answers] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, socket, [socket, answers] {
                    if (!socket->readAll().contains("\r\n\r\n") || !answers)
                        return;
                    const QByteArray body = demo::weatherAnswer(QDate(2026, 12, 1));
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n"
                                  "Content-Length: "
                                  + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    WeatherSettings settings() const
    {
        WeatherSettings s;
        s.forecastBase = u"http://127.0.0.1:%1"_s.arg(m_server.serverPort());
        s.searchBase = s.forecastBase;
        return s;
    }

private:
    QTcpServer m_server;
};

std::unique_ptr<WeatherScreen> shownWeather(const WeatherSettings &settings)
{
    auto screen = std::make_unique<WeatherScreen>(demoStore().context, settings);
    screen->resize(1440, 900);
    screen->show();
    settle();
    return screen;
}

void BM_WeatherOpen(benchmark::State &state)
{
    LocalService silent(false);
    shownWeather(silent.settings()).reset();
    for (auto _ : state) {
        auto screen = shownWeather(silent.settings());
        state.PauseTiming();
        if (!screen->cache() || !screen->isRefreshing())
            state.SkipWithError("cache not shown or no request");
        screen.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WeatherOpen)->Unit(benchmark::kMillisecond);

void BM_WeatherAnswer(benchmark::State &state)
{
    RecordStore &store = *demoStore().store;
    const QString cache = *store.get(Keys::meteoCache);
    const Record place = demo::weatherPlace();
    const QByteArray answer = demo::weatherAnswer(QDate(2026, 12, 2));
    for (auto _ : state) {
        const ForecastReceipt receipt = receiveForecast(store, demoStore().clock, place, answer);
        if (!receipt.cache)
            state.SkipWithError("answer not taken");
        else
            benchmark::DoNotOptimize(pastoralWeatherAlerts(receipt.cache->forecast));
    }
    state.counters["answer_bytes"] = double(answer.size());
    if (!store.set(Keys::meteoCache, cache))
        qFatal("cache not put back");
}
BENCHMARK(BM_WeatherAnswer)->Unit(benchmark::kMillisecond);

void BM_WeatherRefreshEndToEnd(benchmark::State &state)
{
    const QString cache = *demoStore().store->get(Keys::meteoCache);
    LocalService service(true);
    auto screen = shownWeather(service.settings());
    while (screen->isRefreshing())
        settle();
    for (auto _ : state) {
        screen->refresh();
        while (screen->isRefreshing())
            settle();
        settle();
        if (!screen->error().isEmpty())
            state.SkipWithError("refresh failed");
    }
    if (!demoStore().store->set(Keys::meteoCache, cache))
        qFatal("cache not put back");
}
BENCHMARK(BM_WeatherRefreshEndToEnd)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, [] { demoStore(); });
}
