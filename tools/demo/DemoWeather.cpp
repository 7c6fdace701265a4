// The weather place of the demo store and its cached forecast: Tillabéri in
// the dry season, as the city search and the forecast service give them,
// received on the morning of the demo's base day.
#include "DemoData.h"

#include "core/Keys.h"
#include "territory/WeatherRules.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace veldra::demo {

namespace {

// Writes a JSON array. The size test skips the comma while only the bracket is there, so an empty
// list gives [] and {0, 1.5} gives [0,1.5].
QByteArray numbers(std::initializer_list<double> values)
{
    QByteArray json = "[";
    for (const double v : values)
        json += (json.size() > 1 ? "," : "") + QByteArray::number(v);
    return json + ']';
}

} // namespace

// The one source of the place: writeWeather stores it as the chosen town and passes the same
// record to the cache, so the two agree.
Record weatherPlace()
{
    return Record{{u"id"_s, 2439376},
                  {u"name"_s, u"Tillabéri"_s},
                  {u"latitude"_s, 14.21152},
                  {u"longitude"_s, 1.45307},
                  {u"elevation"_s, 213.0},
                  {u"feature_code"_s, u"PPLA"_s},
                  {u"country_code"_s, u"NE"_s},
                  {u"admin1_id"_s, 2595294},
                  {u"timezone"_s, u"Africa/Niamey"_s},
                  {u"population"_s, 19262},
                  {u"country_id"_s, 2440476},
                  {u"country"_s, u"Niger"_s},
                  {u"admin1"_s, u"Tillabéri"_s}};
}

// Builds the answer as raw JSON text, so quotes and commas must be kept balanced by hand. Each
// daily list is read by position against the dates and needs exactly seven values, one for each
// day from first; changing the length means changing the loop and all six lists.
QByteArray weatherAnswer(const QDate &first)
{
    QByteArray days = "[";
    for (int i = 0; i < 7; ++i)
        days += (i ? ",\"" : "\"") + first.addDays(i).toString(Qt::ISODate).toLatin1() + '"';
    days += ']';
    // Local time at the offset of 3600 seconds given below: 07:00 here is 06:00 UTC, the moment
    // writeWeather records as the reception.
    const QByteArray now = first.toString(Qt::ISODate).toLatin1() + "T07:00";
    // Harmattan: dry, dusty, cool nights; a windy day brings the wind alert.
    return "{\"latitude\":14.25,\"longitude\":1.5,\"generationtime_ms\":0.07,\"utc_offset_seconds\":3600,"
           "\"timezone\":\"Africa/Niamey\",\"timezone_abbreviation\":\"WAT\",\"elevation\":213.0,"
           "\"current_units\":{\"time\":\"iso8601\",\"interval\":\"seconds\",\"temperature_2m\":\"°C\","
           "\"relative_humidity_2m\":\"%\",\"precipitation\":\"mm\",\"wind_speed_10m\":\"km/h\",\"weather_code\":\"wmo code\"},"
           "\"current\":{\"time\":\"" + now + "\",\"interval\":900,\"temperature_2m\":19.4,"
           "\"relative_humidity_2m\":18,\"precipitation\":0.0,\"wind_speed_10m\":21.7,\"weather_code\":2},"
           "\"daily_units\":{\"time\":\"iso8601\",\"temperature_2m_max\":\"°C\",\"temperature_2m_min\":\"°C\","
           "\"precipitation_sum\":\"mm\",\"precipitation_probability_max\":\"%\",\"wind_speed_10m_max\":\"km/h\","
           "\"weather_code\":\"wmo code\"},"
           "\"daily\":{\"time\":" + days
        + ",\"temperature_2m_max\":" + numbers({33.1, 32.4, 31.8, 30.9, 32.6, 33.8, 34.2})
        + ",\"temperature_2m_min\":" + numbers({17.2, 16.4, 15.1, 14.6, 15.9, 17.0, 17.8})
        + ",\"precipitation_sum\":" + numbers({0, 0, 0, 0, 0, 0, 0})
        + ",\"precipitation_probability_max\":" + numbers({0, 0, 1, 0, 0, 2, 0})
        + ",\"wind_speed_10m_max\":" + numbers({31.3, 38.9, 52.6, 47.2, 29.5, 24.8, 26.1})
        + ",\"weather_code\":" + numbers({2, 3, 3, 45, 1, 0, 0}) + "}}";
}

// Puts the town and its cached forecast in a single apply call and returns its result. base is
// both the first forecast day and the day of reception, so the cache looks fetched that same
// morning.
bool writeWeather(RecordStore &store, const QDate &base)
{
    const Record place = weatherPlace();
    const QString received = base.toString(Qt::ISODate) + u"T06:00:00.000Z"_s;
    // The JSON carries accents and degree signs as UTF-8 bytes, hence fromUtf8 rather than a
    // Latin-1 conversion.
    return store.apply({StoreChange::setText(Keys::meteoVille, QString::fromUtf8(place.json())),
                        StoreChange::setText(Keys::meteoCache,
                                             QString::fromUtf8(weatherCacheJson(place, weatherAnswer(base), received)))});
}

} // namespace veldra::demo
