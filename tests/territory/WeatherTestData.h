#pragma once

// A forecast answer as the service sends it for Niamey in the hot season
// (blanks, units and members the program does not read included), and two
// results of the city search.

#include <QByteArray>

namespace veldra::weather_test {

inline QByteArray cannedForecast()
{
    return QByteArrayLiteral(R"({
  "latitude": 13.5, "longitude": 2.125, "generationtime_ms": 0.08, "utc_offset_seconds": 3600,
  "timezone": "Africa/Niamey", "timezone_abbreviation": "WAT", "elevation": 207.0,
  "current_units": {"time": "iso8601", "interval": "seconds", "temperature_2m": "°C"},
  "current": {"time": "2026-04-14T13:45", "interval": 900, "temperature_2m": 41.3,
              "relative_humidity_2m": 9, "precipitation": 0.0, "wind_speed_10m": 14.8, "weather_code": 1},
  "daily_units": {"time": "iso8601", "temperature_2m_max": "°C"},
  "daily": {
    "time": ["2026-04-14", "2026-04-15", "2026-04-16", "2026-04-17", "2026-04-18", "2026-04-19", "2026-04-20"],
    "temperature_2m_max": [41.3, 42.06, 40.0, 39.8, 38.5, 39.9, 41.0],
    "temperature_2m_min": [27.4, 28.1, 27.9, 26.0, 25.2, 26.6, 27.0],
    "precipitation_sum": [0.0, 0.0, 0.0, 1.2, 0.0, 0.0, 0.0],
    "precipitation_probability_max": [0, 3, 5, 18, 4, 0, 2],
    "wind_speed_10m_max": [18.2, 21.6, 24.1, 32.4, 19.8, 17.0, 16.5],
    "weather_code": [1, 2, 3, 80, 0, 45, 96]
  }
})");
}

// The results of a search for "Dosso": two places and one without coordinates.
inline QByteArray cannedSearch()
{
    return QByteArrayLiteral(R"({"results": [
  {"id": 2445488, "name": "Dosso", "latitude": 13.04900, "longitude": 3.19370, "elevation": 226.0,
   "feature_code": "PPLA", "country_code": "NE", "timezone": "Africa/Niamey", "country": "Niger", "admin1": "Dosso"},
  {"id": 9, "name": "Sans coordonnées", "latitude": null, "longitude": 3.2, "country": "Niger"},
  {"id": 2445489, "name": "Dosso <b>&</b> Co", "latitude": 12.5, "longitude": 3.5}
], "generationtime_ms": 0.5})");
}

} // namespace veldra::weather_test
