/*
 * Checks the weather client against a small HTTP server on the local machine that answers, stays
 * silent, trickles or cuts the reply short on demand. A request returns at once and its result
 * reaches a callback later, through the event loop, so the tests wait for a captured value to be
 * filled. They cover how each outcome is classified and worded, how parameters are encoded in the
 * address, and that a client which is stopped or destroyed calls nobody back.
 */
#include "../WeatherTestData.h"
#include "LocalWeatherServer.h"

#include "territory/WeatherClient.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace veldra;
using namespace veldra::testing;
using namespace veldra::weather_test;
using namespace Qt::StringLiterals;

// Defined in PasturesScreenTest.cpp and linked from there. It is declared outside the unnamed
// namespace, otherwise it would name another function with no definition.
void PrintTo(const QString &text, std::ostream *os);

namespace {

using Behaviour = LocalWeatherServer::Behaviour;
using Kind = WeatherReply::Kind;

// Long enough for a local reply, and far below the 5000 ms the tests wait, so a timeout is
// reported before the waiting gives up.
constexpr int kShortLimitMs = 300;

class WeatherClientTest : public ::testing::Test
{
protected:
    // Both services share one base, so a single server receives searches and forecasts and tells
    // them apart by path.
    WeatherSettings settings(const QString &base) const
    {
        WeatherSettings s;
        s.forecastBase = base;
        s.searchBase = base;
        s.timeoutMs = kShortLimitMs;
        return s;
    }

    static WeatherReply wait(std::optional<WeatherReply> &got)
    {
        // qWaitFor runs the event loop, without which no reply would be delivered. If none comes,
        // the failure is recorded and an empty reply returned, so the missing value is not read.
        EXPECT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, 5000));
        return got.value_or(WeatherReply());
    }

    WeatherReply forecast(const QString &base)
    {
        WeatherClient client(settings(base));
        std::optional<WeatherReply> got;
        client.fetchForecast(defaultWeatherPlace(), [&](const WeatherReply &reply) { got = reply; });
        // The request still counts as running right after the call, even for an address that
        // cannot work: failures too are told later, by the callback.
        EXPECT_EQ(client.running(), 1);
        const WeatherReply reply = wait(got);
        EXPECT_EQ(client.running(), 0);
        return reply;
    }

    // One server per test, so the requests it counts start from zero.
    LocalWeatherServer server;
};

// A port nobody listens on.
QString closedBase()
{
    // Port 0 lets the system choose a free port, which has no listener left once the probe is
    // closed.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // Read before close(), after which serverPort() returns 0.
    const quint16 port = probe.serverPort();
    probe.close();
    return u"http://127.0.0.1:%1"_s.arg(port);
}

} // namespace

TEST_F(WeatherClientTest, TheStatusComesFirstAndEveryFailureIsToldInFrench)
{
    // An error status wins over a broken transfer: cut short after 500 gives HttpStatus, cut short
    // after 200 gives NetworkFailure. Bytes that keep trickling in do not save a reply from the
    // time limit. The oversized body is blanks followed by {}, valid JSON, so its size is what
    // gets it rejected.
    const struct
    {
        const char *name;
        LocalWeatherServer::Route route;
        Kind kind;
        QString error;
    } cases[] = {
        {"success", {Behaviour::Reply, 200, cannedForecast()}, Kind::Answer, QString()},
        {"service unavailable", {Behaviour::Reply, 503, "{\"error\":true}"}, Kind::HttpStatus,
         u"Service météo indisponible (HTTP 503)."_s},
        {"not found, empty body", {Behaviour::Reply, 404, {}}, Kind::HttpStatus,
         u"Service météo indisponible (HTTP 404)."_s},
        {"cut short", {Behaviour::CutShort, 200, cannedForecast().left(100)}, Kind::NetworkFailure,
         u"Connexion météo impossible."_s},
        {"cut short after an error status", {Behaviour::CutShort, 500, "{"}, Kind::HttpStatus,
         u"Service météo indisponible (HTTP 500)."_s},
        {"never answers", {Behaviour::Silent, 200, {}}, Kind::TimedOut, u"Le service météo n’a pas répondu à temps."_s},
        {"a byte now and then", {Behaviour::Trickle, 200, cannedForecast()}, Kind::TimedOut,
         u"Le service météo n’a pas répondu à temps."_s},
        {"far too large", {Behaviour::Reply, 200, QByteArray(WeatherReply::maxAnswerBytes + 100000, ' ') + "{}"},
         Kind::TooLarge, u"Réponse météo incomplète."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the route again for the same path, so each case replaces the one before.
        server.route(u"/v1/forecast"_s, c.route);
        const WeatherReply reply = forecast(server.base());
        EXPECT_EQ(reply.kind, c.kind);
        EXPECT_EQ(reply.errorText(), c.error);
        EXPECT_EQ(reply.ok(), c.kind == Kind::Answer);
        // The body is handed over for a real answer only; the JSON sent along with the 503 is
        // dropped.
        EXPECT_EQ(reply.body, c.kind == Kind::Answer ? c.route.body : QByteArray());
    }
    const WeatherReply refused = forecast(closedBase());
    EXPECT_EQ(refused.kind, Kind::NetworkFailure);
    EXPECT_EQ(refused.errorText(), u"Connexion météo impossible."_s);
    EXPECT_EQ(forecast(u"pas une adresse"_s).kind, Kind::NetworkFailure);
}

TEST_F(WeatherClientTest, RequestsArriveWithTheirParametersAsTyped)
{
    server.reply(u"/v1/search"_s, 200, cannedSearch());
    server.reply(u"/v1/forecast"_s, 200, cannedForecast());
    // The base ends with a slash here and without one in the other tests; the path must reach the
    // server as /v1/... in both forms.
    WeatherClient client(settings(server.base() + u"/"_s));
    // Characters with a meaning of their own in a query: a bare + may be read as a space, a bare &
    // would end the name after "Konni". The outer blanks are trimmed before sending.
    for (const QString &typed : {u" Saint+Louis "_s, u"Birni N’Konni & Co 100%"_s}) {
        std::optional<WeatherReply> got;
        client.searchCities(typed, [&](const WeatherReply &reply) { got = reply; });
        EXPECT_EQ(wait(got).body, cannedSearch());
        EXPECT_EQ(server.lastParameter(u"/v1/search"_s, u"name"_s), typed.trimmed());
    }
    // Looks at the raw request, since the parameter compared above is already decoded and would
    // not show that + went out as %2B.
    EXPECT_TRUE(server.requests().first().startsWith("/v1/search?name=Saint%2BLouis&count=8&language=fr&format=json"))
        << server.requests().first().toStdString();

    std::optional<WeatherReply> got;
    client.fetchForecast(Record{{u"name"_s, u"Dosso"_s}, {u"latitude"_s, 13.049}, {u"longitude"_s, 3.1937}},
                         [&](const WeatherReply &reply) { got = reply; });
    wait(got);
    // The coordinates arrive with a decimal point and no rounding.
    EXPECT_EQ(server.lastParameter(u"/v1/forecast"_s, u"latitude"_s), u"13.049"_s);
    EXPECT_EQ(server.lastParameter(u"/v1/forecast"_s, u"longitude"_s), u"3.1937"_s);
    EXPECT_EQ(server.lastParameter(u"/v1/forecast"_s, u"forecast_days"_s), u"7"_s);
}

TEST_F(WeatherClientTest, RequestsStoppedByTheClientEndWithoutAWord)
{
    server.route(u"/v1/forecast"_s, {Behaviour::Silent, 200, {}});
    // Declared outside the block, so it outlives the client whose callbacks refer to it.
    int answered = 0;
    {
        WeatherClient client(settings(server.base()));
        client.fetchForecast(defaultWeatherPlace(), [&](const WeatherReply &) { ++answered; });
        client.fetchForecast(defaultWeatherPlace(), [&](const WeatherReply &) { ++answered; });
        // Both requests must have reached the server before the abort, so that it interrupts open
        // connections.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldOpen() == 2; }, 5000));
        client.abortAll();
        EXPECT_EQ(client.running(), 0);
        client.fetchForecast(defaultWeatherPlace(), [&](const WeatherReply &) { ++answered; });
        // The count includes the two aborted requests, so the third one makes 3.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.count(u"/v1/forecast"_s) == 3; }, 5000));
    } // the client goes with a request running
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.heldOpen() == 0; }, 5000));
    // Twice 300 ms: a timeout still pending for the last request would fire within this wait and
    // raise the counter.
    QTest::qWait(2 * kShortLimitMs); // past the time limit: nothing comes
    EXPECT_EQ(answered, 0);
}
