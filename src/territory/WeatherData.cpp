/*
 * Reads JSON texts from the weather service or the store into values that may be absent.
 * WeatherData::load() reads the chosen place and the cache; the cache's `meteo` goes through
 * readWeatherForecast(), as a fresh answer does. Numbers pass through finite() on their way, so
 * code that uses them has to test for absence but not for infinity. Within a forecast a wrong
 * member costs only its own value, while a text that is no JSON object refuses the whole.
 */
#include "territory/WeatherData.h"

#include "core/Collections.h"
#include "core/JsonScanner.h"
#include "core/JsonStringCodec.h"
#include "core/Keys.h"

#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const RecordKey kLatitude(u"latitude");
const RecordKey kLongitude(u"longitude");
const RecordKey kCurrent(u"current");
const RecordKey kDaily(u"daily");
const RecordKey kTime(u"time");
const RecordKey kVille(u"ville");
const RecordKey kMeteo(u"meteo");
const RecordKey kDate(u"date");

std::optional<double> finite(std::optional<double> value)
{
    return value && std::isfinite(*value) ? value : std::nullopt;
}

// A JSON number element of an array, when finite. Too large a number reads
// as JSON.parse reads it (infinite, so left out), too small as zero.
std::optional<double> finiteNumber(QByteArrayView raw)
{
    // A JSON number starts with a minus or a digit. The test turns away null and texts, and also
    // words such as inf and nan, which from_chars would accept.
    if (raw.isEmpty() || !(raw.front() == '-' || (raw.front() >= '0' && raw.front() <= '9')))
        return std::nullopt;
    double value = 0;
    // from_chars does not depend on the locale. It reports an out-of-range number without storing
    // it, so that case goes on below instead of returning 0.
    const auto read = std::from_chars(raw.data(), raw.data() + raw.size(), value);
    if (read.ec == std::errc())
        return finite(value);
    // Out of range: the record reader knows how JSON.parse rounds it.
    const QByteArray member = "{\"v\":"_ba + raw.toByteArray() + "}"_ba;
    const std::optional<Record> wrapped = Record::fromJson(member);
    return wrapped ? finite(wrapped->number(u"v")) : std::nullopt;
}

// The object held by a member, when it is one.
std::optional<Record> objectMember(const Record &record, const RecordKey &key)
{
    // Looking at the first character keeps an array, a text or null from being parsed as an
    // object.
    const QByteArrayView raw = record.rawValue(key);
    if (raw.isEmpty() || raw.front() != '{')
        return std::nullopt;
    return Record::fromJson(raw);
}

bool isArray(QByteArrayView raw)
{
    return !raw.isEmpty() && raw.front() == '[';
}

// Appends an entry even for an element without a finite number, so that an index stays the same
// day in each series: [31.5,null,33] gives 31.5, no value, 33.
WeatherSeries series(const Record &daily, const RecordKey &key)
{
    WeatherSeries values;
    const QByteArrayView raw = daily.rawValue(key);
    if (isArray(raw))
        walkJsonArray(raw, [&values](QByteArrayView element) { values.append(finiteNumber(element)); });
    return values;
}

QString textOf(QByteArrayView raw)
{
    // The slice drops both quotes: "abc" is 5 bytes, of which 3 are decoded from position 1. The
    // size test keeps a lone quote from giving a negative length.
    if (raw.size() < 2 || raw.front() != '"')
        return {};
    return JsonStringCodec::decode(raw.sliced(1, raw.size() - 2));
}

} // namespace

// Uses the member names of a city search result, so titles and forecastUrl() treat it like a
// chosen city. load() does not check its coordinates, so they must stay finite numbers.
Record defaultWeatherPlace()
{
    return Record{{u"name"_s, u"Niamey"_s},
                  {u"country"_s, u"Niger"_s},
                  {u"latitude"_s, 13.5116},
                  {u"longitude"_s, 2.1254},
                  {u"timezone"_s, u"Africa/Niamey"_s}};
}

std::optional<double> placeLatitude(const Record &place)
{
    return finite(place.number(kLatitude));
}

std::optional<double> placeLongitude(const Record &place)
{
    return finite(place.number(kLongitude));
}

bool isUsablePlace(const Record &place)
{
    // Tests whether the values are there, not what they are: a place at latitude 0 is usable.
    return placeLatitude(place) && placeLongitude(place);
}

// Compares exactly, without tolerance, and ignores the names: 13.5116 and 13.51 are two places.
bool sameCoordinates(const Record &a, const Record &b)
{
    const auto latA = placeLatitude(a), latB = placeLatitude(b);
    const auto lonA = placeLongitude(a), lonB = placeLongitude(b);
    return latA && latB && lonA && lonB && *latA == *latB && *lonA == *lonB;
}

std::optional<double> WeatherDaily::at(const WeatherSeries &values, qsizetype day)
{
    return day >= 0 && day < values.size() ? values.at(day) : std::nullopt;
}

std::optional<WeatherForecast> readWeatherForecast(QByteArrayView json, bool *complete)
{
    // Cleared first, so that the early return for an unreadable text leaves it false.
    if (complete)
        *complete = false;
    const std::optional<Record> answer = Record::fromJson(json);
    if (!answer)
        return std::nullopt;
    WeatherForecast forecast;
    // An answer without a `current` object keeps the default empty values and is not refused for
    // it.
    if (const std::optional<Record> current = objectMember(*answer, kCurrent)) {
        WeatherCurrent &c = forecast.current;
        c.temperature = finite(current->number(u"temperature_2m"));
        c.humidity = finite(current->number(u"relative_humidity_2m"));
        c.precipitation = finite(current->number(u"precipitation"));
        c.wind = finite(current->number(u"wind_speed_10m"));
        c.code = finite(current->number(u"weather_code"));
        c.time = current->text(kTime);
    }
    if (const std::optional<Record> daily = objectMember(*answer, kDaily)) {
        WeatherDaily &d = forecast.daily;
        const QByteArrayView time = daily->rawValue(kTime);
        // An empty array counts as well: the forecast then has no days but is still complete.
        d.hasTime = isArray(time);
        if (d.hasTime)
            walkJsonArray(time, [&d](QByteArrayView element) { d.time.append(textOf(element)); });
        d.code = series(*daily, u"weather_code");
        d.minimum = series(*daily, u"temperature_2m_min");
        d.maximum = series(*daily, u"temperature_2m_max");
        d.precipitation = series(*daily, u"precipitation_sum");
        d.precipitationChance = series(*daily, u"precipitation_probability_max");
        d.windMax = series(*daily, u"wind_speed_10m_max");
    }
    if (complete)
        *complete = forecast.daily.hasTime;
    return forecast;
}

std::optional<WeatherCache> readWeatherCache(QByteArrayView json)
{
    const std::optional<Record> stored = Record::fromJson(json);
    if (!stored)
        return std::nullopt;
    const QByteArrayView meteo = stored->rawValue(kMeteo);
    if (meteo.isEmpty() || meteo.front() != '{')
        return std::nullopt;
    std::optional<WeatherForecast> forecast = readWeatherForecast(meteo);
    if (!forecast)
        return std::nullopt;
    // A `ville` that is not an object becomes an empty record. It matches no coordinates, so
    // cacheUpdateLine() adds its warning about another place.
    return WeatherCache{objectMember(*stored, kVille).value_or(Record()), std::move(*forecast),
                        stored->text(kDate)};
}

std::optional<Record> readWeatherPlace(QByteArrayView json)
{
    std::optional<Record> place = Record::fromJson(json);
    if (!place || !isUsablePlace(*place))
        return std::nullopt;
    return place;
}

WeatherData WeatherData::load(const RecordStore &store)
{
    WeatherData data;
    const StoreRead place = store.read(Keys::meteoVille);
    // A stored place that was read but is not usable gives way to the default without setting
    // readError, which is kept for failures of the store itself.
    data.place = place.state == StoreRead::State::Value
        ? readWeatherPlace(place.text.toUtf8()).value_or(defaultWeatherPlace())
        : defaultWeatherPlace();
    const StoreRead cache = store.read(Keys::meteoCache);
    if (cache.state == StoreRead::State::Value)
        data.cache = readWeatherCache(cache.text.toUtf8());
    // When both reads fail, only the error of the place is told.
    if (place.failed() || cache.failed())
        data.readError = readFailureMessage(place.failed() ? place.error : cache.error);
    return data;
}

} // namespace veldra
