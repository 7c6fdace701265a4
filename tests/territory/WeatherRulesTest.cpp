/*
 * Feeds fixed JSON texts and an in-memory store to the weather rules and compares the exact French
 * texts, request addresses and stored bytes that come back, so no network is involved. The canned
 * answers of the shared test data run through the parsing, alert, cache and display tests, and a
 * changed number there moves expectations in several of them. Rules with many cases are checked in
 * local tables whose loops print the case name or input on failure. Each test builds its own store
 * and clock; the process environment is the one state they share, and the test that changes it
 * clears it again.
 */
#include "WeatherTestData.h"

#include "core/Clock.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"
#include "territory/WeatherData.h"
#include "territory/WeatherRules.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>

using namespace veldra;
using namespace veldra::weather_test;
using namespace Qt::StringLiterals;

// Failures show the texts.
void PrintTo(const QString &text, std::ostream *os);

namespace {

// Parses a text that the calling test expects to be readable. If it is not, the failure is
// recorded with the JSON itself, and the empty forecast returned lets the caller finish its checks
// instead of reading an empty optional.
WeatherForecast forecastOf(const QByteArray &json)
{
    const std::optional<WeatherForecast> forecast = readWeatherForecast(json);
    EXPECT_TRUE(forecast.has_value()) << json.toStdString();
    return forecast.value_or(WeatherForecast());
}

// A forecast of `days` days whose daily arrays are given as JSON texts.
QByteArray dailyJson(int days, const QByteArray &max, const QByteArray &min, const QByteArray &rain,
                     const QByteArray &wind)
{
    // Day i becomes "2026-04-1i": two days give 2026-04-10 and 2026-04-11, and zero days give an
    // empty array. The single digit limits `days` to 10.
    QByteArray time = "[";
    for (int i = 0; i < days; ++i)
        time += (i ? ",\"2026-04-1" : "\"2026-04-1") + QByteArray::number(i) + '"';
    time += ']';
    // The arrays are pasted in without quotes or checks, which lets a caller pass something that
    // is no array, such as {} or 7.
    return "{\"daily\":{\"time\":" + time + ",\"temperature_2m_max\":" + max + ",\"temperature_2m_min\":" + min
        + ",\"precipitation_sum\":" + rain + ",\"wind_speed_10m_max\":" + wind + "}}";
}

// The alert texts are written out in full, with %1 left for the value and its unit, so a new
// wording in the rules has to be repeated here.
const QString kHeat = u"Chaleur élevée prévue (jusqu'à %1) : risque de stress thermique : renforcer l'abreuvement, "
                      u"ombrager et éviter les déplacements de troupeaux aux heures chaudes."_s;
const QString kCold
    = u"Température basse prévue (jusqu'à %1) : abriter les jeunes animaux et surveiller les mises bas."_s;
const QString kRain = u"Fortes précipitations possibles (jusqu'à %1) : abriter le cheptel, surveiller les parasites "
                      u"et l'accès aux pâturages inondables."_s;
const QString kWind
    = u"Vent fort possible (jusqu'à %1) : sécuriser abris et enclos, protéger les réserves de fourrage."_s;

} // namespace

TEST(WeatherRules, WeatherCodeTextTakesTheFirstRuleThatMatches)
{
    // Codes are optional doubles, so the table can hold fractions and a missing code. 3.5 is past
    // "3 or less" and matches no later rule. 46 lies between the two fog codes and is not fog,
    // while 61 lies between 51 and 67 and is rain; 68 and 83 fall just past the end of their
    // groups.
    const struct
    {
        std::optional<double> code;
        QString text;
    } cases[] = {
        {0, u"Ciel dégagé"_s},
        {1, u"Partiellement nuageux"_s},
        {2, u"Partiellement nuageux"_s},
        {3, u"Partiellement nuageux"_s},
        {-1, u"Partiellement nuageux"_s}, // "3 or less" comes before everything else
        {3.5, u"Conditions variables"_s},
        {45, u"Brouillard"_s},
        {48, u"Brouillard"_s},
        {46, u"Conditions variables"_s},
        {51, u"Pluie ou bruine"_s},
        {61, u"Pluie ou bruine"_s},
        {67, u"Pluie ou bruine"_s},
        {68, u"Conditions variables"_s},
        {71, u"Neige"_s},
        {77, u"Neige"_s},
        {80, u"Averses"_s},
        {82, u"Averses"_s},
        {83, u"Conditions variables"_s},
        {90, u"Conditions variables"_s},
        {95, u"Orage"_s},
        {96, u"Orage"_s},
        {std::nullopt, u"Conditions variables"_s},
    };
    // A missing code is printed as -999, a value no row uses.
    for (const auto &c : cases)
        EXPECT_EQ(weatherCodeText(c.code), c.text) << (c.code ? *c.code : -999);
}

TEST(WeatherRules, PastoralAlertsFollowInclusiveThresholdsInTheirOrder)
{
    // Heat needs 40 and cold needs 2: one tenth short, at 39.9 and 2.1, there is no alert. In the
    // rounding row 41.26 becomes 41,3 and -0.04 becomes 0 without a minus sign. 1e999 and 1e400
    // overflow a double and stand for non-finite numbers; in that row 35 mm is the one usable
    // value left. A maximum of 45 beyond the single day still counts, but with zero days nothing
    // does.
    const struct
    {
        const char *name;
        QByteArray json;
        QStringList alerts;
    } cases[] = {
        {"exactly 40 °C and exactly 2 °C", dailyJson(2, "[38,40]", "[2,5]", "[0,0]", "[10,10]"),
         {kHeat.arg(u"40 °C"_s), kCold.arg(u"2 °C"_s)}},
        {"39.9 °C and 2.1 °C", dailyJson(2, "[39.9,39]", "[2.1,5]", "[29.9,0]", "[49.9,0]"), {}},
        {"rain before wind", dailyJson(3, "[30,30,30]", "[20,20,20]", "[0,35,12]", "[55,20,10]"),
         {kRain.arg(u"35 mm/jour"_s), kWind.arg(u"55 km/h"_s)}},
        {"all four, values rounded to one decimal", dailyJson(2, "[41.26,40]", "[-0.04,1]", "[30.05,0]", "[50,0]"),
         {kHeat.arg(u"41,3 °C"_s), kCold.arg(u"0 °C"_s), kRain.arg(u"30,1 mm/jour"_s), kWind.arg(u"50 km/h"_s)}},
        {"missing, textual and non-finite values are skipped",
         dailyJson(3, "[null,\"45\",1e999]", "[null,-1e999,\"0\"]", "[null,\"40\",35]", "[1e400,\"60\",null]"),
         {kRain.arg(u"35 mm/jour"_s)}},
        {"a series with no finite value gives no value", dailyJson(2, "[null,null]", "[]", "{}", "7"), {}},
        {"the whole series counts, even past the days", dailyJson(1, "[30,45]", "[20]", "[0]", "[0]"),
         {kHeat.arg(u"45 °C"_s)}},
        {"no day: no alert", dailyJson(0, "[45]", "[-5]", "[90]", "[90]"), {}},
        {"no time array: no alert", "{\"daily\":{\"temperature_2m_max\":[45]}}", {}},
    };
    // forecastOf() also fails on an unreadable text, so an empty list accepted here comes from the
    // alert rules and not from a refused answer.
    for (const auto &c : cases)
        EXPECT_EQ(pastoralWeatherAlerts(forecastOf(c.json)), c.alerts) << c.name;
}

TEST(WeatherRules, TheAnswerIsReadStrictlyAndShownWithDashesWhereValuesAreMissing)
{
    bool complete = true;
    const std::optional<WeatherForecast> canned = readWeatherForecast(cannedForecast(), &complete);
    ASSERT_TRUE(canned);
    EXPECT_TRUE(complete);
    EXPECT_EQ(canned->daily.days(), 7);
    // Index 1 is the second day. The cells run date, conditions, minimum, maximum, rain, chance of
    // rain, wind; 42.06 is rounded to 42,1 and 0.0 loses its decimal.
    EXPECT_EQ(forecastDayCells(canned->daily, 1),
              (QStringList{u"15/04/2026"_s, u"Partiellement nuageux"_s, u"28,1 °C"_s, u"42,1 °C"_s, u"0 mm"_s,
                           u"3 %"_s, u"21,6 km/h"_s}));
    EXPECT_EQ(currentConditionsText(canned->current), u"Partiellement nuageux · Observation : 2026-04-14 à 13:45"_s);
    // The highest of the seven maxima, 42.06, gives the heat alert. The lowest minimum (25.2), the
    // most rain (1.2) and the strongest wind (32.4) stay clear of the other limits.
    EXPECT_EQ(pastoralWeatherAlerts(*canned), QStringList{kHeat.arg(u"42,1 °C"_s)});

    // What is not one JSON object is no answer; an answer without daily.time is incomplete.
    for (const QByteArray &bad : {""_ba, "[]"_ba, "{\"daily\":"_ba, "{\"a\":1}{}"_ba, "{'daily':{}}"_ba,
                                  "{\"daily\":{\"time\":[]}} x"_ba, "\xef\xbb\xbf{}"_ba})
        EXPECT_FALSE(readWeatherForecast(bad)) << bad.toStdString();
    // Each of these is a JSON object, so a forecast still comes back; the flag alone tells the
    // caller that daily.time is missing or is no array.
    for (const QByteArray &incomplete : {"{}"_ba, "{\"daily\":[]}"_ba, "{\"daily\":{\"time\":\"2026-04-14\"}}"_ba,
                                         "{\"daily\":{\"time\":null}}"_ba, "{\"current\":{\"time\":\"x\"}}"_ba}) {
        // Set again for each text, so that a false seen afterwards was written by this read and
        // not left by the previous one.
        complete = true;
        EXPECT_TRUE(readWeatherForecast(incomplete, &complete)) << incomplete.toStdString();
        EXPECT_FALSE(complete) << incomplete.toStdString();
    }

    // Arrays shorter than time, not arrays, or holding non-numbers: "—", never past their end.
    const WeatherForecast odd = forecastOf(
        R"({"current":{"temperature_2m":"41","relative_humidity_2m":null,"wind_speed_10m":1e999,"weather_code":61,"time":7},
            "daily":{"time":["2026-04-14",5,"demain"],"weather_code":[95],"temperature_2m_min":{"0":1},
                     "temperature_2m_max":[40.04,null],"precipitation_sum":"12","wind_speed_10m_max":[1,2,3,4]}})");
    // A number in quotes, a null and an overflowing number all leave the field empty instead of
    // becoming 0.
    EXPECT_FALSE(odd.current.temperature);
    EXPECT_FALSE(odd.current.humidity);
    EXPECT_FALSE(odd.current.wind);
    // The time is the number 7 and not a text, so the observation part is left out.
    EXPECT_EQ(currentConditionsText(odd.current), u"Pluie ou bruine"_s);
    // 40.04 is rounded to 40 and shown without a decimal. The minimum is an object, the rain a
    // text and the chance of rain absent, hence three dashes.
    EXPECT_EQ(forecastDayCells(odd.daily, 0),
              (QStringList{u"14/04/2026"_s, u"Orage"_s, u"—"_s, u"40 °C"_s, u"—"_s, u"—"_s, u"1 km/h"_s}));
    // The second date is the number 5, and weather_code has a single entry, so this day has no
    // code and takes the text for an unknown one.
    EXPECT_EQ(forecastDayCells(odd.daily, 1),
              (QStringList{u"—"_s, u"Conditions variables"_s, u"—"_s, u"—"_s, u"—"_s, u"—"_s, u"2 km/h"_s}));
    // A text that is no date is shown as it came, unlike a value that is no text at all.
    EXPECT_EQ(forecastDayCells(odd.daily, 2).first(), u"demain"_s);
    EXPECT_EQ(forecastDayCells(odd.daily, 2).at(3), u"—"_s);
}

TEST(WeatherRules, RequestsCarryTheirParametersInOrderEachValueEncoded)
{
    // The commas inside `current` and `daily` are encoded as %2C, and the comparison covers the
    // whole address, so adding, moving or renaming a parameter changes this expectation.
    EXPECT_EQ(forecastUrl(u"https://api.open-meteo.com"_s, defaultWeatherPlace()).toEncoded(),
              "https://api.open-meteo.com/v1/forecast?latitude=13.5116&longitude=2.1254"
              "&current=temperature_2m%2Crelative_humidity_2m%2Cprecipitation%2Cwind_speed_10m%2Cweather_code"
              "&daily=temperature_2m_max%2Ctemperature_2m_min%2Cprecipitation_sum%2Cprecipitation_probability_max"
              "%2Cwind_speed_10m_max%2Cweather_code&timezone=auto&forecast_days=7"_ba);
    // The base may have a path and a final slash: the path is kept and "/v1" follows with a single
    // slash. Negative coordinates keep their sign.
    const Record south{{u"name"_s, u"Sud"_s}, {u"latitude"_s, -0.5}, {u"longitude"_s, -17.25}};
    EXPECT_TRUE(forecastUrl(u"http://127.0.0.1:8080/meteo/"_s, south)
                    .toEncoded()
                    .startsWith("http://127.0.0.1:8080/meteo/v1/forecast?latitude=-0.5&longitude=-17.25&current="));

    // Left as typed, "+" would be read as a space by many servers, "&" would start a new parameter
    // and "#" would end the query. Blanks around the name are trimmed, those inside become %20.
    const struct
    {
        QString typed;
        QByteArray name;
    } searches[] = {
        {u"Saint+Louis"_s, "Saint%2BLouis"},
        {u"  Tillabéri \t"_s, "Tillab%C3%A9ri"},
        {u"Dosso&count=99#x"_s, "Dosso%26count%3D99%23x"},
        {u"Birni N’Konni 50%"_s, "Birni%20N%E2%80%99Konni%2050%25"},
    };
    // The fixed count=8 has to follow the encoded name, which shows that a typed "&count=99" stays
    // part of the name.
    for (const auto &s : searches) {
        const QUrl url = citySearchUrl(u"https://geocoding-api.open-meteo.com/"_s, s.typed);
        EXPECT_EQ(url.toEncoded(), "https://geocoding-api.open-meteo.com/v1/search?name=" + s.name
                                       + "&count=8&language=fr&format=json")
            << s.typed.toStdString();
    }

    // The length is taken after trimming: "  a  " has five characters but counts as one and is
    // refused, while " ab " counts as two and passes.
    EXPECT_EQ(citySearchRefusal(u""_s), WeatherTexts::searchTooShort);
    EXPECT_EQ(citySearchRefusal(u"  a  "_s), WeatherTexts::searchTooShort);
    EXPECT_FALSE(citySearchRefusal(u" ab "_s));
}

TEST(WeatherRules, AddressesAreCompiledInAndMayBeNamedInTheEnvironment)
{
    // The variables may already be set where the tests run, and the compiled addresses can be seen
    // only without them.
    qunsetenv("VELDRA_WEATHER_FORECAST_URL");
    qunsetenv("VELDRA_WEATHER_SEARCH_URL");
    const WeatherSettings compiled = WeatherSettings::fromEnvironment();
    EXPECT_EQ(compiled.forecastBase, u"https://api.open-meteo.com"_s);
    EXPECT_EQ(compiled.searchBase, u"https://geocoding-api.open-meteo.com"_s);
    EXPECT_EQ(compiled.timeoutMs, 15000);
    // The blanks around this address are deliberate: they have to be trimmed before use.
    qputenv("VELDRA_WEATHER_FORECAST_URL", " http://meteo.local:8080 ");
    qputenv("VELDRA_WEATHER_SEARCH_URL", "http://villes.local");
    const WeatherSettings named = WeatherSettings::fromEnvironment();
    EXPECT_EQ(named.forecastBase, u"http://meteo.local:8080"_s);
    EXPECT_EQ(named.searchBase, u"http://villes.local"_s);
    // The environment belongs to the whole process. The checks above are EXPECTs, which do not
    // leave the test, so this cleanup is reached even after a failure.
    qunsetenv("VELDRA_WEATHER_FORECAST_URL");
    qunsetenv("VELDRA_WEATHER_SEARCH_URL");
}

TEST(WeatherRules, CitySearchKeepsTheWholeResultsThatHaveCoordinates)
{
    // The canned search has three results; the second has a null latitude and is dropped, which
    // leaves two.
    const std::optional<RecordList> places = readCitySearch(cannedSearch());
    ASSERT_TRUE(places);
    ASSERT_EQ(places->size(), 2);
    EXPECT_EQ(searchResultText(places->at(0)), u"Dosso · Dosso (Niger)"_s);
    EXPECT_EQ(places->at(0).text(u"feature_code"), u"PPLA"_s); // stored along
    // This result has neither region nor country, so the name stands alone, and its markup
    // characters are neither escaped nor removed.
    EXPECT_EQ(searchResultText(places->at(1)), u"Dosso <b>&</b> Co"_s);

    // An object without `results` means that nothing was found: an empty list, as opposed to the
    // empty optional of an unreadable answer.
    EXPECT_EQ(readCitySearch("{\"generationtime_ms\":0.4}"_ba), RecordList()); // no result
    // One bad result does not spoil the answer. Entries that are no objects, a latitude in quotes,
    // an overflowing one and a missing longitude are each skipped.
    EXPECT_EQ(readCitySearch(R"({"results":[1,"x",null,{"name":"A","latitude":"13","longitude":2},
                                            {"name":"B","latitude":1e999,"longitude":2},{"name":"C","latitude":1}]})"_ba),
              RecordList());
    // Once `results` is present it has to be an array; even null makes the answer unreadable.
    for (const QByteArray &unreadable : {"<html>"_ba, "{\"results\":{}}"_ba, "{\"results\":null}"_ba, "[]"_ba})
        EXPECT_FALSE(readCitySearch(unreadable)) << unreadable.toStdString();
}

TEST(WeatherRules, ThePlaceIsNiameyUntilAUsablePlaceIsStored)
{
    // Comes from the canned search, so the "a chosen place" row also shows that a search result
    // can be stored and loaded again unchanged in title and position.
    const Record dosso = readCitySearch(cannedSearch())->first();
    // Coordinates are shown with at most one decimal: 13.5116 and 2.1254 become 13,5 and 2,1, and
    // 13.049 becomes 13. A stored place whose coordinates are not finite numbers is passed over
    // whole, its name included.
    const struct
    {
        const char *name;
        std::optional<QString> stored;
        QString title;
        QString coordinates;
    } cases[] = {
        {"absent", std::nullopt, u"Niamey, Niger"_s, u"Coordonnées : 13,5°, 2,1°"_s},
        {"not JSON", u"{ville"_s, u"Niamey, Niger"_s, u"Coordonnées : 13,5°, 2,1°"_s},
        {"an array", u"[]"_s, u"Niamey, Niger"_s, u"Coordonnées : 13,5°, 2,1°"_s},
        {"no coordinates", uR"({"name":"Nulle part"})"_s, u"Niamey, Niger"_s, u"Coordonnées : 13,5°, 2,1°"_s},
        {"coordinates as texts", uR"({"name":"Agadez","latitude":"16.97","longitude":"7.99"})"_s,
         u"Niamey, Niger"_s, u"Coordonnées : 13,5°, 2,1°"_s},
        {"an infinite latitude", uR"({"name":"Agadez","latitude":1e999,"longitude":7.99})"_s, u"Niamey, Niger"_s,
         u"Coordonnées : 13,5°, 2,1°"_s},
        {"a chosen place", QString::fromUtf8(dosso.json()), u"Dosso · Dosso, Niger"_s, u"Coordonnées : 13°, 3,2°"_s},
        {"a place without region or country", uR"({"name":"Kollo","latitude":13.3,"longitude":2.34})"_s,
         u"Kollo"_s, u"Coordonnées : 13,3°, 2,3°"_s},
    };
    for (const auto &c : cases) {
        // A new store for each row, so a place stored by one row cannot reach the next.
        MemoryStore store;
        if (c.stored)
            store.set(Keys::meteoVille, *c.stored);
        const WeatherData data = WeatherData::load(store);
        EXPECT_EQ(placeTitle(data.place), c.title) << c.name;
        EXPECT_EQ(placeCoordinates(data.place), c.coordinates) << c.name;
        EXPECT_FALSE(data.cache) << c.name;
    }
    EXPECT_EQ(defaultWeatherPlace().text(u"timezone"), u"Africa/Niamey"_s);
}

TEST(WeatherRules, TheCacheIsWrittenOnlyForACompleteAnswerWithItsOwnPlace)
{
    MemoryStore store;
    // The 125 ms have to reappear in the stored date, which pins its precision to the millisecond.
    FixedClock clock(QDateTime(QDate(2026, 4, 14), QTime(12, 50, 30, 125), Qt::UTC));
    const Record dosso = readCitySearch(cannedSearch())->first();

    // A complete answer: the place, the answer as received (compacted) and the instant.
    const ForecastReceipt done = receiveForecast(store, clock, dosso, cannedForecast());
    EXPECT_EQ(done.error, QString());
    ASSERT_TRUE(done.cache);
    // Reads the store directly rather than through WeatherData, so the stored form itself is
    // checked: its keys, their order and their raw values.
    const std::optional<Record> stored = Record::fromJson(store.values().value(Keys::meteoCache).toUtf8());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->keys(), (QStringList{u"ville"_s, u"meteo"_s, u"date"_s}));
    EXPECT_EQ(stored->rawValue(u"ville"), dosso.json());
    // Compared as parsed records, because the canned text has line breaks that compacting removes;
    // the place above is compared byte for byte.
    EXPECT_EQ(Record::fromJson(stored->rawValue(u"meteo")), Record::fromJson(cannedForecast()));
    EXPECT_EQ(stored->text(u"date"), u"2026-04-14T12:50:30.125Z"_s);
    const std::optional<WeatherCache> cache = WeatherData::load(store).cache;
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->place, dosso);
    EXPECT_EQ(cache->forecast.daily.days(), 7);

    // Refusals leave the stored cache byte for byte.
    const QString before = store.values().value(Keys::meteoCache);
    // A minute later, any rewrite would carry another date and so differ from the kept text, even
    // with the same answer.
    clock.advanceMs(60000);
    const struct
    {
        const char *name;
        QByteArray answer;
        bool failWrite;
        QString error;
    } refusals[] = {
        {"not JSON", "<html>503</html>", false, u"Réponse météo incomplète."_s},
        {"no daily.time", R"({"current":{"temperature_2m":30},"daily":{}})", false, u"Réponse météo incomplète."_s},
        {"write refused", cannedForecast(), true, u"Erreur : impossible de sauvegarder."_s},
    };
    for (const auto &r : refusals) {
        // The first two rows fail on the answer itself, with a store that would accept the write;
        // the last has a good answer and a store that refuses it.
        store.failWritesOf(r.failWrite ? QSet<QString>{Keys::meteoCache} : QSet<QString>{});
        const ForecastReceipt refused = receiveForecast(store, clock, defaultWeatherPlace(), r.answer);
        EXPECT_EQ(refused.error, r.error) << r.name;
        EXPECT_FALSE(refused.cache) << r.name;
        EXPECT_EQ(store.values().value(Keys::meteoCache), before) << r.name;
    }
}

TEST(WeatherRules, AnUnreadableCacheIsNoneAndAnOddOneIsShownAsFarAsItGoes)
{
    // What decides is `meteo`: the last two texts are valid objects, but one lacks it and the
    // other holds an array there.
    for (const QString &unreadable : {u"{"_s, u"[]"_s, u"{\"ville\":{}}"_s, uR"({"meteo":[],"date":"x"})"_s}) {
        MemoryStore store({{Keys::meteoCache, unreadable}});
        EXPECT_FALSE(WeatherData::load(store).cache) << unreadable.toStdString();
    }
    // The place is a text and the date a number. Neither is usable, yet the forecast is, so the
    // cache is kept with an empty place and a dash for the date.
    MemoryStore store({{Keys::meteoCache, uR"({"ville":"Niamey","meteo":{"daily":{"time":["2026-04-14"]}},"date":5})"_s}});
    const std::optional<WeatherCache> odd = WeatherData::load(store).cache;
    ASSERT_TRUE(odd);
    EXPECT_TRUE(odd->place.isEmpty());
    EXPECT_EQ(odd->forecast.daily.days(), 1);
    // An empty place has no name to show, hence nothing between "pour" and the comma, and it does
    // not count as the same place as Niamey.
    EXPECT_EQ(cacheUpdateLine(*odd, false, defaultWeatherPlace()),
              u"Dernière mise à jour : — · Attention : données conservées pour , et non Niamey"_s);
}

TEST(WeatherRules, TheLinesAboveTheForecastTellWhatIsShown)
{
    const Record dosso = readCitySearch(cannedSearch())->first();
    const QDateTime instant(QDate(2026, 4, 14), QTime(12, 50, 30), Qt::UTC);
    const WeatherCache cache{defaultWeatherPlace(), forecastOf(cannedForecast()), isoTimestamp(instant)};
    // The expected time goes through toLocalTime() as well, so the test holds in whatever time
    // zone it runs.
    const QString shown = u"Dernière mise à jour : "_s
        + instant.toLocalTime().toString(u"dd/MM/yyyy HH:mm:ss"_s);
    EXPECT_EQ(cacheUpdateLine(cache, false, defaultWeatherPlace()), shown);
    EXPECT_EQ(cacheUpdateLine(cache, true, defaultWeatherPlace()), shown + u" · DONNÉES EN CACHE"_s);
    EXPECT_EQ(cacheUpdateLine(cache, true, dosso),
              shown + u" · DONNÉES EN CACHE · Attention : données conservées pour Niamey, et non Dosso"_s);
    // The same coordinates under another name are the same place.
    Record renamed = defaultWeatherPlace();
    // The name alone changes here, so a comparison by name would add the warning that the next
    // line rules out.
    renamed.insert(u"name"_s, u"Niamey (commune)"_s);
    EXPECT_EQ(cacheUpdateLine(cache, false, renamed), shown);

    // The flag says whether a cached forecast is on screen and chooses the closing sentence.
    EXPECT_EQ(weatherErrorLine(u"Connexion météo impossible."_s, false),
              u"Connexion indisponible : Connexion météo impossible. Aucune prévision en cache."_s);
    EXPECT_EQ(weatherErrorLine(WeatherTexts::serviceUnavailable(503), true),
              u"Connexion indisponible : Service météo indisponible (HTTP 503). Dernières données enregistrées "
              u"affichées ci-dessous."_s);
    // A date that cannot be read is shown as stored rather than replaced by a dash.
    EXPECT_EQ(cacheDateText(u"pas une date"_s), u"pas une date"_s);
    // Only the first T becomes " à "; the trailing one stays.
    EXPECT_EQ(currentConditionsText({.code = 0, .time = u"2026-04-14T06:00T"_s}),
              u"Ciel dégagé · Observation : 2026-04-14 à 06:00T"_s);
}

TEST(WeatherRules, AFailedReadIsToldRatherThanTakenForAnAbsentKey)
{
    // Both keys hold usable values and one read fails at a time, so a fallback can come only from
    // the failure, and the other key has to be loaded all the same.
    for (const QString &failing : {Keys::meteoVille, Keys::meteoCache}) {
        MemoryStore store({{Keys::meteoVille, uR"({"name":"Kollo","latitude":13.3,"longitude":2.34})"_s},
                           {Keys::meteoCache, QString::fromUtf8(weatherCacheJson(defaultWeatherPlace(),
                                                                                 cannedForecast(), u"x"_s))}});
        store.failReadsOf({failing});
        const WeatherData data = WeatherData::load(store);
        EXPECT_EQ(data.readError, u"Lecture des données impossible : disk I/O error"_s) << failing.toStdString();
        EXPECT_EQ(placeTitle(data.place), failing == Keys::meteoVille ? u"Niamey, Niger"_s : u"Kollo"_s);
        EXPECT_EQ(data.cache.has_value(), failing != Keys::meteoCache);
    }
    // An empty store has neither key, and that is no error.
    MemoryStore fine;
    EXPECT_EQ(WeatherData::load(fine).readError, QString());
}
