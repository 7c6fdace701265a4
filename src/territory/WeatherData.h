#pragma once

#include "core/Record.h"
#include "core/RecordStore.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace veldra {

// A place of the weather screen is the result object of the city search as
// the service sent it (`name`, `admin1`, `country`, `latitude`, `longitude`
// and whatever else it holds), kept as a record so that every member is
// stored along.

// Niamey, the place until a city is chosen.
Record defaultWeatherPlace();
// The place's latitude and longitude when they are finite JSON numbers.
std::optional<double> placeLatitude(const Record &place);
std::optional<double> placeLongitude(const Record &place);
// A place the forecast can be asked for: finite latitude and longitude.
bool isUsablePlace(const Record &place);
// Both places have the same latitude and longitude (a place without them
// matches none).
bool sameCoordinates(const Record &a, const Record &b);

// Values of a forecast answer. A member that is not a finite JSON number
// has no value (absent, null, a text, a number too large for a double).
struct WeatherCurrent
{
    std::optional<double> temperature; // temperature_2m
    std::optional<double> humidity; // relative_humidity_2m
    std::optional<double> precipitation; // precipitation
    std::optional<double> wind; // wind_speed_10m
    std::optional<double> code; // weather_code
    QString time; // local date and time, YYYY-MM-DDTHH:MM; "" when absent or not a text
};

using WeatherSeries = QList<std::optional<double>>;

struct WeatherDaily
{
    bool hasTime = false; // `time` is an array
    QStringList time; // one entry per element; "" for an element that is not a text
    // Each array element by element as received; empty when the member is
    // absent or not an array, so it may be shorter than `time`.
    WeatherSeries code; // weather_code
    WeatherSeries minimum; // temperature_2m_min
    WeatherSeries maximum; // temperature_2m_max
    WeatherSeries precipitation; // precipitation_sum
    WeatherSeries precipitationChance; // precipitation_probability_max
    WeatherSeries windMax; // wind_speed_10m_max

    qsizetype days() const { return time.size(); }
    // The value of a series on a day; none past its end.
    static std::optional<double> at(const WeatherSeries &series, qsizetype day);
};

struct WeatherForecast
{
    WeatherCurrent current;
    WeatherDaily daily;
};

// Reads a forecast answer with the strict JSON reader. No value when the
// text is not one JSON object; `complete` tells whether its `daily` holds a
// `time` array (an answer without it is refused, a cached one is shown).
std::optional<WeatherForecast> readWeatherForecast(QByteArrayView json, bool *complete = nullptr);

// The last forecast received, as cached: the place it was asked for, the
// service's answer and the ISO instant of its reception.
struct WeatherCache
{
    Record place; // `ville`; {} when it is not an object
    WeatherForecast forecast; // read from `meteo`
    QString date; // `date`; "" when it is not a text
};

// The cache of a stored text: none when the text is not a JSON object or
// its `meteo` is not an object.
std::optional<WeatherCache> readWeatherCache(QByteArrayView json);
// The place of a stored text: none when it is not a JSON object with a
// finite latitude and longitude (such a place cannot be asked for).
std::optional<Record> readWeatherPlace(QByteArrayView json);

// What the weather screen reads when it opens: the chosen place (the
// default when none is stored or it cannot be read) and the cache. A key
// the store failed to read is told in readError ("Lecture des données
// impossible : …"), not taken for an absent one in silence.
struct WeatherData
{
    Record place;
    std::optional<WeatherCache> cache;
    QString readError;

    static WeatherData load(const RecordStore &store);
};

} // namespace veldra
