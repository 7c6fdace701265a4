/*
 * Holds what the weather screen says and asks for: its texts, its alerts, the request addresses
 * and the writing of the place and the cache. A city search uses citySearchRefusal(),
 * citySearchUrl() and readCitySearch(). A forecast uses forecastUrl(), then receiveForecast(),
 * which checks the answer, stores it in the form readWeatherCache() reads and returns the values
 * to show. Nothing here sends a request; the store, the clock and the settings come from the
 * caller.
 */
#include "territory/WeatherRules.h"

#include "core/Clock.h"
#include "core/Dates.h"
#include "core/JsonScanner.h"
#include "core/JsonStringCodec.h"
#include "core/Keys.h"
#include "core/Numbers.h"
#include "core/Outcome.h"
#include "core/RecordStore.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const RecordKey kName(u"name");
const RecordKey kAdmin1(u"admin1");
const RecordKey kCountry(u"country");
const RecordKey kResults(u"results");

// A variable that is unset, empty or only blanks gives the fallback, so it cannot wipe out an
// address.
QString envOr(const char *name, const QString &fallback)
{
    const QString value = qEnvironmentVariable(name).trimmed();
    return value.isEmpty() ? fallback : value;
}

// The extreme finite value of a series by the comparison given; none when
// it holds no finite value.
std::optional<double> extreme(const WeatherSeries &series, const std::function<bool(double, double)> &better)
{
    std::optional<double> found;
    for (const std::optional<double> &value : series) {
        // The first value present is taken as it is, and later ones only when strictly better.
        // Starting from no value instead of 0 keeps negative series right: the highest of -5 and
        // -2 is -2.
        if (value && (!found || better(*value, *found)))
            found = value;
    }
    return found;
}

// Also encodes the separators, so a value cannot end its own parameter: a space becomes %20, a
// comma %2C and an ampersand %26.
QByteArray encoded(const QString &value)
{
    return QUrl::toPercentEncoding(value);
}

// base + path + "?" + the parameters in their order, each value encoded.
QUrl requestUrl(const QString &base, QStringView path, const QList<std::pair<const char *, QString>> &parameters)
{
    QByteArray text = base.trimmed().toUtf8();
    // The paths given start with a slash, so those at the end of the base are removed; otherwise a
    // base ending in one would give a double slash.
    while (text.endsWith('/'))
        text.chop(1);
    text += path.toUtf8();
    char separator = '?';
    for (const auto &[name, value] : parameters) {
        text += separator;
        text += name;
        text += '=';
        text += encoded(value);
        separator = '&';
    }
    // The text is already encoded. Strict mode turns a malformed base into an invalid URL instead
    // of trying to repair it.
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}

} // namespace

WeatherSettings WeatherSettings::fromEnvironment()
{
    // Starts from the default settings, and each address is replaced on its own. The time limit is
    // not read from the environment.
    WeatherSettings settings;
    settings.forecastBase = envOr("VELDRA_WEATHER_FORECAST_URL", settings.forecastBase);
    settings.searchBase = envOr("VELDRA_WEATHER_SEARCH_URL", settings.searchBase);
    return settings;
}

QString WeatherTexts::serviceUnavailable(int status)
{
    return u"Service météo indisponible (HTTP "_s + QString::number(status) + u")."_s;
}

QString weatherCodeText(std::optional<double> code)
{
    if (!code)
        return u"Conditions variables"_s;
    // The tests run upwards and leave gaps: 61 falls between 51 and 67, while 20 or 90 fits no
    // range and reaches the last line, with the same text as an absent code.
    const double c = *code;
    if (c == 0)
        return u"Ciel dégagé"_s;
    if (c <= 3)
        return u"Partiellement nuageux"_s;
    if (c == 45 || c == 48)
        return u"Brouillard"_s;
    if (c >= 51 && c <= 67)
        return u"Pluie ou bruine"_s;
    if (c >= 71 && c <= 77)
        return u"Neige"_s;
    if (c >= 80 && c <= 82)
        return u"Averses"_s;
    if (c >= 95)
        return u"Orage"_s;
    return u"Conditions variables"_s;
}

QString weatherValue(std::optional<double> value, QStringView unit)
{
    // The unit brings its own leading space where one is wanted (" °C" but "°"). An absent value
    // shows the dash without a unit.
    return value ? formatNumber(*value, 1) + unit : u"—"_s;
}

QStringList pastoralWeatherAlerts(const WeatherForecast &forecast)
{
    const WeatherDaily &daily = forecast.daily;
    QStringList alerts;
    // Without days there are no alerts, even if the series hold values.
    if (daily.time.isEmpty())
        return alerts;
    const auto more = [](double a, double b) { return a > b; };
    const auto less = [](double a, double b) { return a < b; };
    // Each alert looks at the extreme of the whole forecast, so it appears at most once and quotes
    // the worst day. The limits are inclusive: maxima of 38, 40 and 39 give 40 and raise the heat
    // alert.
    const std::optional<double> hottest = extreme(daily.maximum, more);
    const std::optional<double> coldest = extreme(daily.minimum, less);
    const std::optional<double> wettest = extreme(daily.precipitation, more);
    const std::optional<double> windiest = extreme(daily.windMax, more);
    if (hottest && *hottest >= 40)
        alerts.append(u"Chaleur élevée prévue (jusqu'à "_s + weatherValue(hottest, u" °C")
                      + u") : risque de stress thermique : renforcer l'abreuvement, ombrager et éviter les "
                        u"déplacements de troupeaux aux heures chaudes."_s);
    if (coldest && *coldest <= 2)
        alerts.append(u"Température basse prévue (jusqu'à "_s + weatherValue(coldest, u" °C")
                      + u") : abriter les jeunes animaux et surveiller les mises bas."_s);
    // The wettest single day counts, not the total: three days of 20 mm raise nothing, one day of
    // 30 mm does.
    if (wettest && *wettest >= 30)
        alerts.append(u"Fortes précipitations possibles (jusqu'à "_s + weatherValue(wettest, u" mm/jour")
                      + u") : abriter le cheptel, surveiller les parasites et l'accès aux pâturages inondables."_s);
    if (windiest && *windiest >= 50)
        alerts.append(u"Vent fort possible (jusqu'à "_s + weatherValue(windiest, u" km/h")
                      + u") : sécuriser abris et enclos, protéger les réserves de fourrage."_s);
    return alerts;
}

QString placeTitle(const Record &place)
{
    QString title = place.text(kName);
    // Region and country are added only when present. The default place has no region and reads
    // "Niamey, Niger"; searchResultText() would give "Niamey (Niger)".
    if (place.hasText(kAdmin1))
        title += u" · "_s + place.text(kAdmin1);
    if (place.hasText(kCountry))
        title += u", "_s + place.text(kCountry);
    return title;
}

QString placeCoordinates(const Record &place)
{
    return u"Coordonnées : "_s + weatherValue(placeLatitude(place), u"°") + u", "_s
        + weatherValue(placeLongitude(place), u"°");
}

QString searchResultText(const Record &place)
{
    QString text = place.text(kName);
    if (place.hasText(kAdmin1))
        text += u" · "_s + place.text(kAdmin1);
    if (place.hasText(kCountry))
        text += u" ("_s + place.text(kCountry) + u')';
    return text;
}

QString currentConditionsText(const WeatherCurrent &current)
{
    QString text = weatherCodeText(current.code);
    if (!current.time.isEmpty()) {
        QString time = current.time;
        // Only the first T is replaced, so the part "T14:30" becomes " à 14:30". A time without a
        // T is shown as it is.
        const qsizetype t = time.indexOf(u'T');
        if (t >= 0)
            time.replace(t, 1, u" à "_s);
        text += u" · Observation : "_s + time;
    }
    return text;
}

QStringList forecastDayCells(const WeatherDaily &daily, qsizetype day)
{
    // A day past the end gets an empty date, and dashes for the missing numbers. The day must not
    // be negative, since only the upper end is checked here.
    const QString date = day < daily.time.size() ? daily.time.at(day) : QString();
    return {formatDate(date),
            weatherCodeText(WeatherDaily::at(daily.code, day)),
            weatherValue(WeatherDaily::at(daily.minimum, day), u" °C"),
            weatherValue(WeatherDaily::at(daily.maximum, day), u" °C"),
            weatherValue(WeatherDaily::at(daily.precipitation, day), u" mm"),
            weatherValue(WeatherDaily::at(daily.precipitationChance, day), u" %"),
            weatherValue(WeatherDaily::at(daily.windMax, day), u" km/h")};
}

QString cacheDateText(const QString &iso)
{
    // A valid instant is shown in the computer's local time. A text that cannot be read as a date
    // is shown unchanged, and only an empty one becomes a dash.
    const QDateTime instant = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!instant.isValid())
        return iso.isEmpty() ? u"—"_s : iso;
    return QLocale::c().toString(instant.toLocalTime(), u"dd/MM/yyyy HH:mm:ss"_s);
}

// The error has to be a whole sentence with its full stop, as the texts of WeatherReply are,
// because only a space separates it from the next one.
QString weatherErrorLine(const QString &error, bool hasCache)
{
    return u"Connexion indisponible : "_s + error + u' '
        + (hasCache ? u"Dernières données enregistrées affichées ci-dessous."_s : u"Aucune prévision en cache."_s);
}

QString cacheUpdateLine(const WeatherCache &cache, bool lastRequestFailed, const Record &chosen)
{
    QString line = u"Dernière mise à jour : "_s + cacheDateText(cache.date);
    if (lastRequestFailed)
        line += u" · DONNÉES EN CACHE"_s;
    // Decided by the coordinates, not the names, and independent of the note above: a line can
    // carry both, for example when the request for a newly chosen city failed.
    if (!sameCoordinates(cache.place, chosen))
        line += u" · Attention : données conservées pour "_s + cache.place.text(kName) + u", et non "_s
            + chosen.text(kName);
    return line;
}

std::optional<QString> citySearchRefusal(const QString &text)
{
    // Counts what is left after trimming, as citySearchUrl() sends the trimmed text: " a " is
    // refused, "ab" is accepted.
    if (text.trimmed().size() < 2)
        return WeatherTexts::searchTooShort;
    return std::nullopt;
}

QUrl forecastUrl(const QString &base, const Record &place)
{
    // A missing coordinate would be sent as an empty parameter, so the place should pass
    // isUsablePlace() first.
    const auto coordinate = [](std::optional<double> value) {
        return value ? numberText(*value) : QString();
    };
    // The names asked for in `current` and `daily` are those readWeatherForecast() looks up. One
    // dropped here leaves its value absent there, and a new one must be added in both.
    return requestUrl(
        base, u"/v1/forecast",
        {{"latitude", coordinate(placeLatitude(place))},
         {"longitude", coordinate(placeLongitude(place))},
         {"current", u"temperature_2m,relative_humidity_2m,precipitation,wind_speed_10m,weather_code"_s},
         {"daily", u"temperature_2m_max,temperature_2m_min,precipitation_sum,precipitation_probability_max,"
                   u"wind_speed_10m_max,weather_code"_s},
         {"timezone", u"auto"_s},
         {"forecast_days", u"7"_s}});
}

QUrl citySearchUrl(const QString &base, const QString &text)
{
    return requestUrl(base, u"/v1/search",
                      {{"name", text.trimmed()}, {"count", u"8"_s}, {"language", u"fr"_s}, {"format", u"json"_s}});
}

std::optional<RecordList> readCitySearch(QByteArrayView json)
{
    const std::optional<Record> answer = Record::fromJson(json);
    if (!answer)
        return std::nullopt;
    RecordList places;
    const QByteArrayView results = answer->rawValue(kResults);
    // A missing `results` means that no city was found and gives an empty list. A member that is
    // not an array gives no value, so the caller can tell a bad answer from an empty one.
    if (results.isEmpty())
        return places;
    if (results.front() != '[')
        return std::nullopt;
    walkJsonArray(results, [&places](QByteArrayView element) {
        // Elements that are not objects, or lack finite coordinates, are skipped without refusing
        // the others, so a place from this list can be given to forecastUrl().
        if (element.isEmpty() || element.front() != '{')
            return;
        std::optional<Record> place = Record::fromJson(element);
        if (place && isUsablePlace(*place))
            places.append(std::move(*place));
    });
    return places;
}

// Puts the answer in as JSON, not as a quoted text, so that readWeatherCache() finds an object
// under `meteo`. The answer must therefore be valid JSON already, which receiveForecast() has made
// sure of by reading it.
QByteArray weatherCacheJson(const Record &place, QByteArrayView answer, const QString &date)
{
    QByteArray json = "{\"ville\":"_ba;
    json += place.json();
    json += ",\"meteo\":"_ba;
    json += compactJson(answer);
    json += ",\"date\":"_ba;
    JsonStringCodec::append(json, date);
    json += '}';
    return json;
}

ForecastReceipt receiveForecast(RecordStore &store, const Clock &clock, const Record &place, QByteArrayView answer)
{
    bool complete = false;
    std::optional<WeatherForecast> forecast = readWeatherForecast(answer, &complete);
    // Checked before anything is written, so an incomplete answer leaves the last cached forecast
    // in place.
    if (!forecast || !complete)
        return {WeatherTexts::incompleteAnswer, std::nullopt};
    // Taken once, so the stored date and the returned one are the same.
    const QString date = clock.nowIso();
    // When the store refuses the cache, the error comes back without the forecast, although the
    // answer itself was complete.
    if (!store.set(Keys::meteoCache, QString::fromUtf8(weatherCacheJson(place, answer, date))))
        return {Outcome::saveErrorMessage(), std::nullopt};
    return {QString(), WeatherCache{place, std::move(*forecast), date}};
}

// Stores the whole record without checking it. A place without finite coordinates would be refused
// by readWeatherPlace() at the next load, and the default taken instead.
bool saveWeatherPlace(RecordStore &store, const Record &place)
{
    return store.set(Keys::meteoVille, QString::fromUtf8(place.json()));
}

} // namespace veldra
