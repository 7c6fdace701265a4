/*
 * Drives the weather screen through simulated clicks and keys against a local HTTP server, then
 * checks both what the user reads and what the store holds. The fixture gives each test a memory
 * store, a clock it moves by hand and settings that point at the server, with successful replies
 * as the starting routes. A test changes routes, settings or store first and then calls open(),
 * because opening already sends a forecast request. Checks made before waitForRequests() see the
 * screen in mid-request; those after it see the outcome. The visible text is read back through
 * small helpers that treat a hidden widget as absent.
 */
#include "../WeatherTestData.h"
#include "LocalWeatherServer.h"

#include "ScreenTesting.h"
#include "core/Clock.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"
#include "territory/WeatherRules.h"
#include "territory/WeatherScreen.h"
#include "ui/Banner.h"
#include "ui/EmptyState.h"
#include "ui/IndicatorCard.h"
#include "ui/ScreenMessage.h"
#include "ui/SimpleTable.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace veldra;
using namespace veldra::testing;
using namespace veldra::weather_test;
using namespace Qt::StringLiterals;

// GoogleTest finds PrintTo through the namespace of the argument's type. QString lives in the
// global one, so this declaration has to stay outside the anonymous namespace for failure messages
// to use it.
void PrintTo(const QString &text, std::ostream *os);

namespace {

using Behaviour = LocalWeatherServer::Behaviour;

// Forecast and search share one base address in these tests, so the path alone tells the server
// which route and which request count is meant.
const QString kForecast = u"/v1/forecast"_s;
const QString kSearch = u"/v1/search"_s;

// An older forecast for Niamey, cached at the last run.
QString oldCache()
{
    // The numbers are chosen to differ from the canned forecast: 22,5 °C now instead of 41,3 °C,
    // two days instead of seven, and a low minimum that raises a cold alert instead of a heat
    // alert. A glance at the screen therefore tells which of the two is displayed.
    return QString::fromUtf8(weatherCacheJson(
        defaultWeatherPlace(),
        R"({"current":{"temperature_2m":22.5,"relative_humidity_2m":40,"precipitation":0,"wind_speed_10m":9,"weather_code":3,"time":"2026-01-10T08:00"},
            "daily":{"time":["2026-01-10","2026-01-11"],"temperature_2m_max":[31,30.5],"temperature_2m_min":[1.5,14],
                     "precipitation_sum":[0,0],"precipitation_probability_max":[0,0],"wind_speed_10m_max":[20,22],"weather_code":[3,0]}})",
        u"2026-01-10T07:05:00.000Z"_s));
}

class WeatherScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        context.store = &store;
        context.clock = &clock;
        // The two base addresses and the timeout are overwritten just below, so the tests do not
        // depend on what the environment gives for them.
        settings = WeatherSettings::fromEnvironment();
        settings.forecastBase = server.base();
        settings.searchBase = server.base();
        // Short enough for a silent route to end well inside the 5000 ms that waitForRequests()
        // allows. Tests that must keep a request open raise it to 10000 before open().
        settings.timeoutMs = 400;
        server.reply(kForecast, 200, cannedForecast());
        server.reply(kSearch, 200, cannedSearch());
    }

    // Builds the screen from the context and settings as they are now, so later changes to
    // settings are not meant to reach it. It returns once the window is exposed, without waiting
    // for the forecast. When a screen already exists, the new one is constructed before the old
    // one is destroyed; tests that reopen call screen.reset() first to avoid the overlap.
    WeatherScreen *open()
    {
        screen = std::make_unique<WeatherScreen>(context, settings);
        screen->resize(1440, 900);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        return screen.get();
    }
    // Succeeds at once when nothing is running, so it must follow the action that starts a
    // request. A timeout records a failure but lets the test go on, and the checks after it then
    // describe an unfinished screen.
    void waitForRequests()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !screen->isRefreshing() && !screen->isSearching(); }, 5000));
        settle();
    }

    // Looks a widget up by type and object name. ASSERT macros cannot be used in a function that
    // returns a value, so a missing widget is recorded as a failure and nullptr goes back to the
    // caller.
    template <class W> W *child(const QString &name) const
    {
        W *w = screen->findChild<W *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // A line's text when it is shown, "" when hidden.
    QString shown(const QString &name) const
    {
        // isVisibleTo() asks whether the widget would show if the screen does, so the answer does
        // not depend on the state of the window itself.
        QWidget *w = child<QWidget>(name);
        if (!w || !w->isVisibleTo(screen.get()))
            return {};
        // A Banner gives its text through its own accessor. Whatever is not a Banner is taken to
        // be a QLabel, so this helper suits just those two types.
        if (auto *banner = qobject_cast<Banner *>(w))
            return banner->text();
        return qobject_cast<QLabel *>(w)->text();
    }
    QString placeTitle() const
    {
        // The title is recognised by its 16 pixel font. Changing that size in the screen makes
        // this return an empty text and breaks the title checks.
        for (QLabel *label : child<QWidget>(u"placeCard"_s)->findChildren<QLabel *>())
            if (label->font().pixelSize() == 16 && label->isVisibleTo(screen.get()))
                return label->text();
        return {};
    }
    // Gives one "label: value" text per card, in child order, so comparing the whole list also
    // checks the order of the cards.
    QStringList values() const
    {
        QStringList texts;
        for (IndicatorCard *card : child<QWidget>(u"weatherValues"_s)->findChildren<IndicatorCard *>())
            texts.append(card->label() + u": "_s + card->value());
        return texts;
    }
    QStringList alerts() const
    {
        QStringList texts;
        for (Banner *banner : screen->findChildren<Banner *>(u"pastoralAlert"_s))
            if (banner->isVisibleTo(screen.get()))
                texts.append(banner->text());
        return texts;
    }
    // Rows count from 0, the first being the first forecast day. A cell without an item becomes an
    // empty text, which keeps the other cells in their columns.
    QStringList tableRow(int row) const
    {
        auto *table = child<SimpleTable>(u"forecastTable"_s);
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c)
            cells.append(table->item(row, c) ? table->item(row, c)->text() : QString());
        return cells;
    }
    bool noDataShown() const { return child<EmptyState>(u"noWeatherData"_s)->isVisibleTo(screen.get()); }
    // Looks at the stored values directly instead of going through a read, because one test needs
    // this text while reads of the same key are set to fail.
    QString storedCache() const { return store.values().value(Keys::meteoCache); }

    // Replaces the previous text, then sends one key event per character, so the field is filled
    // the way a user fills it.
    void typeSearch(const QString &text)
    {
        screen->searchEdit()->clear();
        QTest::keyClicks(screen->searchEdit(), text);
    }

    LocalWeatherServer server;
    MemoryStore store;
    // Time moves here just when a test calls advanceMs(), so clock.nowIso() in an expectation
    // equals the date the screen wrote earlier.
    FixedClock clock{QDateTime(QDate(2026, 4, 14), QTime(12, 50, 30), Qt::UTC)};
    ScreenContext context;
    WeatherSettings settings;
    // Declared last and so destroyed first: the screen is gone before the store and clock its
    // context points to, and before the server.
    std::unique_ptr<WeatherScreen> screen;
};

} // namespace

// First start without network: Niamey, the error line, no data.
TEST_F(WeatherScreenTest, FirstStartOfflineShowsNiameyAndNoData)
{
    // Port 0 lets the system pick a free port. Once the probe is closed nothing listens there, and
    // the connection is refused without waiting for the timeout.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // The port must be read before close(), since a QTcpServer that is not listening reports port
    // 0.
    settings.forecastBase = u"http://127.0.0.1:%1"_s.arg(probe.serverPort());
    probe.close();
    open();
    waitForRequests();
    screenshots(screen.get(), u"weather"_s, u"offline-empty"_s);
    EXPECT_EQ(placeTitle(), u"Niamey, Niger"_s);
    EXPECT_EQ(shown(u"placeCoordinates"_s), u"Coordonnées : 13,5°, 2,1°"_s);
    EXPECT_EQ(shown(u"weatherError"_s),
              u"Connexion indisponible : Connexion météo impossible. Aucune prévision en cache."_s);
    EXPECT_EQ(shown(u"weatherUpdate"_s), QString());
    EXPECT_TRUE(noDataShown());
    auto *empty = child<EmptyState>(u"noWeatherData"_s);
    // The constant holds title and body as one text, while the widget shows them apart; joined by
    // a space they must give it back.
    EXPECT_EQ(empty->title() + u' ' + empty->text(), WeatherTexts::noData);
    EXPECT_FALSE(child<QWidget>(u"forecastPanels"_s)->isVisibleTo(screen.get()));
    EXPECT_EQ(screen->refreshButton()->text(), u"↻ Actualiser la météo"_s);
    EXPECT_TRUE(screen->refreshButton()->isEnabled());
    EXPECT_FALSE(store.values().contains(Keys::meteoCache));
}

// As a user does: the forecast comes at opening; a search of one letter is
// refused; a city is searched and chosen while the service fails, so the
// previous city's forecast stays, flagged.
TEST_F(WeatherScreenTest, ForecastThenSearchAndChoiceOfACityWhileTheServiceFails)
{
    open();
    // Opening shows at once, without waiting for the answer.
    EXPECT_TRUE(screen->isRefreshing());
    EXPECT_EQ(screen->refreshButton()->text(), u"Actualisation…"_s);
    EXPECT_FALSE(screen->refreshButton()->isEnabled());
    EXPECT_TRUE(noDataShown());
    EXPECT_EQ(shown(u"weatherError"_s), QString());
    waitForRequests();
    screenshots(screen.get(), u"weather"_s, u"data"_s);

    EXPECT_EQ(screen->refreshButton()->text(), u"↻ Actualiser la météo"_s);
    EXPECT_EQ(shown(u"weatherError"_s), QString());
    EXPECT_EQ(shown(u"weatherUpdate"_s), u"Dernière mise à jour : "_s + cacheDateText(clock.nowIso()));
    EXPECT_EQ(values(), (QStringList{u"Température: 41,3 °C"_s, u"Humidité: 9 %"_s, u"Précipitations: 0 mm"_s,
                                     u"Vent: 14,8 km/h"_s}));
    EXPECT_EQ(shown(u"currentConditionsText"_s), u"Partiellement nuageux · Observation : 2026-04-14 à 13:45"_s);
    EXPECT_EQ(child<SimpleTable>(u"forecastTable"_s)->dataRowCount(), 7);
    // The seventh row is six days after 14 April, hence 20/04/2026. Dates are shown day first and
    // decimals with a comma.
    EXPECT_EQ(tableRow(6), (QStringList{u"20/04/2026"_s, u"Orage"_s, u"27 °C"_s, u"41 °C"_s, u"0 mm"_s, u"2 %"_s,
                                        u"16,5 km/h"_s}));
    // The alert quotes 42,1 °C, which is neither the current 41,3 °C nor the 41 °C of the last
    // row: it warns of the heat forecast, not of the present reading.
    EXPECT_EQ(alerts(), QStringList{u"⚠️ Chaleur élevée prévue (jusqu'à 42,1 °C) : risque de stress thermique : "
                                    u"renforcer l'abreuvement, ombrager et éviter les déplacements de troupeaux aux "
                                    u"heures chaudes."_s});
    EXPECT_EQ(shown(u"noAlert"_s), QString());
    const std::optional<WeatherCache> written = readWeatherCache(storedCache().toUtf8());
    // The optional is dereferenced below, so the test has to stop here if the stored text cannot
    // be read back.
    ASSERT_TRUE(written);
    EXPECT_EQ(written->place, defaultWeatherPlace());
    EXPECT_EQ(written->date, clock.nowIso());

    // One letter: the message, no request.
    typeSearch(u" D "_s);
    QTest::keyClick(screen->searchEdit(), Qt::Key_Return);
    EXPECT_EQ(screen->searchMessage(), u"Saisissez au moins deux caractères."_s);
    EXPECT_FALSE(screen->isSearching());
    EXPECT_EQ(server.count(kSearch), 0);

    typeSearch(u"Dosso"_s);
    QTest::mouseClick(screen->searchButton(), Qt::LeftButton);
    EXPECT_EQ(screen->searchButton()->text(), u"Recherche…"_s);
    EXPECT_FALSE(screen->searchButton()->isEnabled());
    // The refusal of the previous attempt disappears as soon as a valid search starts, before any
    // answer.
    EXPECT_EQ(screen->searchMessage(), QString());
    waitForRequests();
    EXPECT_EQ(screen->searchButton()->text(), u"Rechercher"_s);
    EXPECT_EQ(server.lastParameter(kSearch, u"name"_s), u"Dosso"_s);
    // These button pointers are for use up to the click that chooses a city. The choice empties
    // the results, so they must not be touched after it.
    const QList<QPushButton *> results = screen->resultButtons();
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results.at(0)->text(), u"Dosso · Dosso (Niger)"_s);
    // Names from the service are plain text: "&" is no mnemonic, "<b>" no markup.
    EXPECT_EQ(results.at(1)->text(), u"Dosso <b>&&</b> Co"_s);
    // The doubled "&&" is for the painted button text; the accessible name keeps the single "&".
    EXPECT_EQ(results.at(1)->accessibleName(), u"Dosso <b>&</b> Co"_s);
    screenshots(screen.get(), u"weather"_s, u"search"_s);

    // The service fails from now on; the first result is chosen.
    const QString cacheBefore = storedCache();
    server.reply(kForecast, 503, "{\"reason\":\"maintenance\"}");
    // One hour passes, from 12:50:30 to 13:50:30, so a cache rewritten by the failing refresh
    // would carry another date and differ from cacheBefore.
    clock.advanceMs(3600 * 1000);
    QTest::mouseClick(results.at(0), Qt::LeftButton);
    EXPECT_TRUE(screen->isRefreshing());
    EXPECT_EQ(screen->searchEdit()->text(), QString());
    EXPECT_TRUE(screen->results().isEmpty());
    EXPECT_EQ(placeTitle(), u"Dosso · Dosso, Niger"_s);
    // The chosen place is stored at the click, before the forecast answers, so a failing service
    // does not lose the choice.
    EXPECT_EQ(readWeatherPlace(store.values().value(Keys::meteoVille).toUtf8()), readCitySearch(cannedSearch())->first());
    waitForRequests();
    screenshots(screen.get(), u"weather"_s, u"other-place-offline"_s);
    // The request writes the latitude with a point, whatever the comma used on screen.
    EXPECT_EQ(server.lastParameter(kForecast, u"latitude"_s), u"13.049"_s);
    EXPECT_EQ(shown(u"weatherError"_s), u"Connexion indisponible : Service météo indisponible (HTTP 503). Dernières "
                                         u"données enregistrées affichées ci-dessous."_s);
    // Two separate notes are joined here: the last refresh failed, and the data belongs to a place
    // other than the chosen one.
    EXPECT_TRUE(shown(u"weatherUpdate"_s)
                    .endsWith(u" · DONNÉES EN CACHE · Attention : données conservées pour Niamey, et non Dosso"_s));
    EXPECT_EQ(values().first(), u"Température: 41,3 °C"_s);
    EXPECT_EQ(storedCache(), cacheBefore);

    // The button asks again; the service is back.
    server.reply(kForecast, 200, cannedForecast());
    QTest::mouseClick(screen->refreshButton(), Qt::LeftButton);
    EXPECT_EQ(shown(u"weatherError"_s), QString()); // cleared as the request starts
    waitForRequests();
    // Compared in full this time: neither the cache note nor the warning about the other place may
    // remain.
    EXPECT_EQ(shown(u"weatherUpdate"_s), u"Dernière mise à jour : "_s + cacheDateText(clock.nowIso()));
    EXPECT_EQ(readWeatherCache(storedCache().toUtf8())->place.text(u"name"), u"Dosso"_s);
}

// Each case opens a new screen over the same old cache and refreshes once. The result must be
// wholly new (41,3 °C, seven days, store changed) or wholly old (22,5 °C, two days, store
// untouched), never a mixture.
TEST_F(WeatherScreenTest, EachOutcomeOfARefreshAndTheCacheChangingOnlyOnSuccess)
{
    // Answers that arrive complete but lack daily.time or are not JSON share one message. An
    // answer cut short counts as a connection failure, and silence has its own message.
    const struct
    {
        const char *name;
        LocalWeatherServer::Route route;
        QString error; // "" for a success
    } cases[] = {
        {"success", {Behaviour::Reply, 200, cannedForecast()}, QString()},
        {"service unavailable", {Behaviour::Reply, 503, "Service Unavailable"},
         u"Service météo indisponible (HTTP 503)."_s},
        {"answer without daily.time", {Behaviour::Reply, 200, R"({"current":{"temperature_2m":30},"daily":{}})"},
         u"Réponse météo incomplète."_s},
        {"answer that is not JSON", {Behaviour::Reply, 200, "<html></html>"}, u"Réponse météo incomplète."_s},
        {"answer cut short", {Behaviour::CutShort, 200, cannedForecast().left(300)}, u"Connexion météo impossible."_s},
        {"no answer within the limit", {Behaviour::Silent, 200, {}}, u"Le service météo n’a pas répondu à temps."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded again for each case and before open(), because a successful case replaces the
        // cache.
        store.set(Keys::meteoCache, oldCache());
        server.route(kForecast, c.route);
        open();
        waitForRequests();
        const bool success = c.error.isEmpty();
        EXPECT_EQ(screen->error(), c.error);
        EXPECT_EQ(shown(u"weatherError"_s),
                  success ? QString()
                          : u"Connexion indisponible : "_s + c.error
                                + u" Dernières données enregistrées affichées ci-dessous."_s);
        EXPECT_EQ(storedCache() != oldCache(), success);
        EXPECT_EQ(shown(u"weatherUpdate"_s).endsWith(u" · DONNÉES EN CACHE"_s), !success);
        // The cache shown is the one stored.
        EXPECT_EQ(values().first(), success ? u"Température: 41,3 °C"_s : u"Température: 22,5 °C"_s);
        EXPECT_EQ(child<SimpleTable>(u"forecastTable"_s)->dataRowCount(), success ? 7 : 2);
        if (!success) {
            // The alert takes the lower of the two cached minima, 1.5 and 14, and shows it as 1,5
            // °C.
            EXPECT_EQ(alerts(), QStringList{u"⚠️ Température basse prévue (jusqu'à 1,5 °C) : abriter les jeunes "
                                            u"animaux et surveiller les mises bas."_s});
            // The second cached day traced to the table: code 0 reads "Ciel dégagé", 30.5 becomes
            // "30,5 °C", and the whole number 14 shows no decimals.
            EXPECT_EQ(tableRow(1), (QStringList{u"11/01/2026"_s, u"Ciel dégagé"_s, u"14 °C"_s, u"30,5 °C"_s,
                                                u"0 mm"_s, u"0 %"_s, u"22 km/h"_s}));
        }
        if (std::string(c.name) == "service unavailable")
            screenshots(screen.get(), u"weather"_s, u"cache-after-failure"_s);
        screen.reset();
    }
}

// All cases run on one screen, so each search must also clear what the one before left: the first
// case leaves two buttons and the second must show none.
TEST_F(WeatherScreenTest, EachOutcomeOfACitySearch)
{
    // A readable answer without a usable place means no city was found, even when a place is
    // listed with a null latitude. A refused, unreadable or absent answer means the search failed.
    const struct
    {
        const char *name;
        LocalWeatherServer::Route route;
        QString message;
        int results;
    } cases[] = {
        {"two usable places", {Behaviour::Reply, 200, cannedSearch()}, QString(), 2},
        {"no result member", {Behaviour::Reply, 200, "{\"generationtime_ms\":0.3}"}, u"Aucune ville trouvée."_s, 0},
        {"only places without coordinates", {Behaviour::Reply, 200, R"({"results":[{"name":"X","latitude":null}]})"},
         u"Aucune ville trouvée."_s, 0},
        {"service unavailable", {Behaviour::Reply, 503, {}}, WeatherTexts::searchFailed, 0},
        {"unreadable answer", {Behaviour::Reply, 200, "{\"results\":"}, WeatherTexts::searchFailed, 0},
        {"no answer within the limit", {Behaviour::Silent, 200, {}}, WeatherTexts::searchFailed, 0},
    };
    open();
    waitForRequests();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.route(kSearch, c.route);
        // A bare "+" in a query is commonly decoded as a space, so this name reaches the server
        // unchanged only if the screen encodes it.
        typeSearch(u"Saint+Louis"_s);
        screen->search();
        screen->search(); // ignored while the first runs
        waitForRequests();
        EXPECT_EQ(server.lastParameter(kSearch, u"name"_s), u"Saint+Louis"_s);
        EXPECT_EQ(screen->searchMessage(), c.message);
        EXPECT_EQ(screen->resultButtons().size(), c.results);
    }
    // Two calls to search() per case, yet one request: six cases give a count of six, not twelve.
    EXPECT_EQ(server.count(kSearch), int(std::size(cases)));
}

// Refused writes: the cache stays as it was; a place that cannot be stored is
// still shown and asked for.
TEST_F(WeatherScreenTest, RefusedWritesLeaveTheStoreAsItWas)
{
    // The forecast itself arrives correctly here. As it cannot be saved it is not displayed
    // either, so the screen does not show data that would be gone at the next start.
    store.failWritesOf({Keys::meteoCache});
    open();
    waitForRequests();
    EXPECT_EQ(shown(u"weatherError"_s),
              u"Connexion indisponible : Erreur : impossible de sauvegarder. Aucune prévision en cache."_s);
    EXPECT_FALSE(store.values().contains(Keys::meteoCache));
    EXPECT_TRUE(noDataShown());

    store.clearFailures();
    // The old cache has to be seeded between these two calls, while the store accepts writes
    // again.
    store.set(Keys::meteoCache, oldCache());
    store.failAllWrites(true);
    screen.reset();
    open();
    waitForRequests();
    typeSearch(u"Dosso"_s);
    screen->search();
    waitForRequests();
    ASSERT_EQ(screen->resultButtons().size(), 2);
    QTest::mouseClick(screen->resultButtons().at(0), Qt::LeftButton);
    // Read before waiting: the refused write is reported during the click, not when the forecast
    // arrives.
    EXPECT_EQ(screen->message()->text(), u"Erreur : impossible de sauvegarder."_s);
    EXPECT_TRUE(screen->message()->isVisible());
    EXPECT_EQ(placeTitle(), u"Dosso · Dosso, Niger"_s);
    waitForRequests();
    EXPECT_EQ(server.lastParameter(kForecast, u"latitude"_s), u"13.049"_s);
    EXPECT_FALSE(store.values().contains(Keys::meteoVille));
    EXPECT_EQ(storedCache(), oldCache());
    EXPECT_TRUE(shown(u"weatherUpdate"_s).endsWith(u"données conservées pour Niamey, et non Dosso"_s));
}

TEST_F(WeatherScreenTest, AFailedReadIsToldInTheScreenMessage)
{
    store.set(Keys::meteoCache, oldCache());
    store.failReadsOf({Keys::meteoCache});
    // With the service failing as well, no fresh forecast can replace the cache that could not be
    // read, so the empty state stays visible.
    server.route(kForecast, {Behaviour::Reply, 503, {}});
    open();
    EXPECT_TRUE(screen->message()->isVisible());
    EXPECT_EQ(screen->message()->text(), u"Lecture des données impossible : disk I/O error"_s);
    waitForRequests();
    // A cache that cannot be read is shown as no data, but it is left in the store untouched.
    EXPECT_TRUE(noDataShown());
    EXPECT_EQ(storedCache(), oldCache());
}

// A late answer for the place chosen before is cached with that place.
TEST_F(WeatherScreenTest, ALateAnswerKeepsItsOwnPlace)
{
    // The usual 400 ms would end the held request before the second one is answered.
    settings.timeoutMs = 10000;
    server.route(kForecast, {Behaviour::Silent, 200, cannedForecast()});
    open();
    // The first request must have reached the server before the route changes below; otherwise it
    // could get the immediate reply and nothing would arrive late.
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.heldOpen() == 1; }, 5000));
    typeSearch(u"Dosso"_s);
    screen->search();
    // The search comes back while Niamey's forecast still runs.
    ASSERT_TRUE(QTest::qWaitFor([this] { return screen->resultButtons().size() == 2; }, 5000));
    // Applies to requests made from now on. The one already held keeps its answer until release().
    server.reply(kForecast, 200, cannedForecast());
    screen->choose(0);
    EXPECT_TRUE(QTest::qWaitFor([this] { return server.count(kForecast) == 2; }, 5000));
    // The second request has been answered and cached for Dosso while the first is still held.
    EXPECT_TRUE(QTest::qWaitFor([this] { return screen->cache().has_value(); }, 5000));
    EXPECT_TRUE(screen->isRefreshing()); // Niamey's request
    EXPECT_EQ(screen->cache()->place.text(u"name"), u"Dosso"_s);
    server.release();
    waitForRequests();
    // The last answer to arrive wins the cache, but it is filed under Niamey, the place it was
    // requested for, while the title keeps the chosen Dosso.
    EXPECT_EQ(readWeatherCache(storedCache().toUtf8())->place, defaultWeatherPlace());
    EXPECT_EQ(placeTitle(), u"Dosso · Dosso, Niger"_s);
    EXPECT_TRUE(shown(u"weatherUpdate"_s).endsWith(u" · Attention : données conservées pour Niamey, et non Dosso"_s));
    // The latest answer was a success, so the data is not flagged as old; the place warning alone
    // applies.
    EXPECT_FALSE(shown(u"weatherUpdate"_s).contains(u"DONNÉES EN CACHE"_s));
}

TEST_F(WeatherScreenTest, ClosingTheScreenStopsItsRequests)
{
    // Longer than the 5000 ms waits below, so the connections cannot close because of a timeout:
    // destroying the screen has to do it.
    settings.timeoutMs = 10000;
    server.route(kForecast, {Behaviour::Silent, 200, {}});
    server.route(kSearch, {Behaviour::Silent, 200, {}});
    open();
    typeSearch(u"Dosso"_s);
    screen->search();
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.heldOpen() == 2; }, 5000));
    screen.reset();
    // Checked before release(), so it is the screen that drops both connections and not the server
    // that finishes them.
    EXPECT_TRUE(QTest::qWaitFor([this] { return server.heldOpen() == 0; }, 5000));
    server.release();
    // Leaves time for any late handler to run, so that a write made after the screen is gone would
    // be seen below.
    QTest::qWait(50);
    EXPECT_FALSE(store.values().contains(Keys::meteoCache));
}

TEST_F(WeatherScreenTest, TheKeyboardStartsInTheSearchAndEveryControlIsNamed)
{
    open();
    EXPECT_EQ(screen->searchEdit()->accessibleName(), u"Rechercher une ville"_s);
    EXPECT_EQ(screen->searchEdit()->placeholderText(), u"Rechercher une ville ou commune…"_s);
    // Follows the focus chain as the Tab key would, skipping widgets that are disabled, hidden or
    // do not accept Tab. The chain is circular, so reaching the screen again ends the walk and
    // returns the screen itself.
    const auto next = [this](QWidget *from) {
        QWidget *w = from->nextInFocusChain();
        while (w && w != screen.get()
               && !((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(screen.get())))
            w = w->nextInFocusChain();
        return w;
    };
    // While the forecast runs the refresh button is off: the search is the first control.
    EXPECT_EQ(next(screen.get()), screen->searchEdit());
    waitForRequests();
    EXPECT_EQ(next(screen.get()), screen->refreshButton());
    EXPECT_EQ(next(screen->refreshButton()), screen->searchEdit());
    EXPECT_EQ(next(screen->searchEdit()), screen->searchButton());
    EXPECT_EQ(screen->refreshButton()->accessibleName(), u"↻ Actualiser la météo"_s);
}
