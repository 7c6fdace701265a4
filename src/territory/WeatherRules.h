#pragma once

#include "core/Record.h"
#include "territory/WeatherData.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace veldra {

class Clock;
class RecordStore;

// Where the forecast and the city search are asked for, and how long an
// answer may take. The addresses are compiled in; an administrator (or a
// test) may name others in the environment variables
// VELDRA_WEATHER_FORECAST_URL and VELDRA_WEATHER_SEARCH_URL.
struct WeatherSettings
{
    QString forecastBase = QStringLiteral("https://api.open-meteo.com");
    QString searchBase = QStringLiteral("https://geocoding-api.open-meteo.com");
    int timeoutMs = 15000;

    static WeatherSettings fromEnvironment();
};

// The texts of the weather screen that depend on its state.
namespace WeatherTexts {
inline const QString incompleteAnswer = QStringLiteral("Réponse météo incomplète.");
inline const QString connectionFailed = QStringLiteral("Connexion météo impossible.");
inline const QString timedOut = QStringLiteral("Le service météo n’a pas répondu à temps.");
inline const QString searchTooShort = QStringLiteral("Saisissez au moins deux caractères.");
inline const QString searchFailed
    = QStringLiteral("Recherche impossible hors connexion. Réessayez lorsque le réseau est disponible.");
inline const QString noCityFound = QStringLiteral("Aucune ville trouvée.");
inline const QString noData
    = QStringLiteral("Aucune donnée météo disponible. Connectez-vous à Internet et cliquez sur « Actualiser la météo ».");
inline const QString noAlert
    = QStringLiteral("Aucun seuil indicatif dépassé dans les prévisions disponibles.");
// "Service météo indisponible (HTTP {n})."
QString serviceUnavailable(int status);
} // namespace WeatherTexts

// French text of a weather code, by the first rule that matches; a missing
// code reads "Conditions variables".
QString weatherCodeText(std::optional<double> code);
// A value in French format with at most one decimal and its unit
// (" °C", " %", " mm", " km/h"); "—" when there is none.
QString weatherValue(std::optional<double> value, QStringView unit);
// The indicative pastoral alerts of a forecast, in the order heat, cold,
// rain, wind, from the extremes of the finite daily values; thresholds
// inclusive. None when the forecast has no day.
QStringList pastoralWeatherAlerts(const WeatherForecast &forecast);

// "Niamey · Tillabéri, Niger": the name, its region and its country when present.
QString placeTitle(const Record &place);
// "Coordonnées : 13,5°, 2,1°".
QString placeCoordinates(const Record &place);
// A result of the city search as its button reads: "Dosso · Dosso (Niger)".
QString searchResultText(const Record &place);
// The conditions of the moment and, when the answer gives it, the time of
// observation: "Ciel dégagé · Observation : 2026-12-18 à 10:00".
QString currentConditionsText(const WeatherCurrent &current);
// The cells of one day of the 7-day table: date, conditions, min., max.,
// rain, rain probability, maximum wind.
QStringList forecastDayCells(const WeatherDaily &daily, qsizetype day);
// The instant of the cache in local date and time ("18/12/2026 07:15:30").
QString cacheDateText(const QString &iso);
// The line shown when the last forecast request failed.
QString weatherErrorLine(const QString &error, bool hasCache);
// "Dernière mise à jour : …", marked when the last request failed and when
// the cache belongs to another place than the chosen one.
QString cacheUpdateLine(const WeatherCache &cache, bool lastRequestFailed, const Record &chosen);

// The refusal of a city search before any request: none when it may go.
std::optional<QString> citySearchRefusal(const QString &text);
// The two requests: the parameters in a fixed order, each value
// percent-encoded (a "+" typed arrives as "+"). The base may end with "/".
QUrl forecastUrl(const QString &base, const Record &place);
QUrl citySearchUrl(const QString &base, const QString &text);
// The places of a city search answer (absent `results`: none); the entries
// without a finite latitude and longitude are left out. No value when the
// answer cannot be read.
std::optional<RecordList> readCitySearch(QByteArrayView json);

// What became of a forecast answer: the new cache, or the error to show.
struct ForecastReceipt
{
    QString error;
    std::optional<WeatherCache> cache;
};
// Reads an answer received for the place and, when it is complete, writes
// it as the cache with the current instant. A refused write leaves the
// stored cache as it was and is the error.
ForecastReceipt receiveForecast(RecordStore &store, const Clock &clock, const Record &place, QByteArrayView answer);
// The cache text written for an answer (the answer compacted, as received).
QByteArray weatherCacheJson(const Record &place, QByteArrayView answer, const QString &date);
// Writes the chosen place; false when the store refused it.
bool saveWeatherPlace(RecordStore &store, const Record &place);

} // namespace veldra
