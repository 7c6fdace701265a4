#pragma once

#include "territory/WeatherClient.h"
#include "territory/WeatherData.h"
#include "ui/ScreenContext.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace veldra {

class Banner;
class Card;
class EmptyState;
class IndicatorRow;
class ScreenMessage;
class SimpleTable;

// The screen "Météo et alertes pastorales" (module `meteo-alertes`): the
// chosen place and its coordinates, the city search, the last forecast
// received (the cache) with its four values, the conditions of the moment,
// the 7-day table and the indicative pastoral alerts. Self-contained: it
// reads the place and the cache when it is built, asks for the forecast at
// once without waiting for it, writes the cache only when an answer is
// complete, and stops its requests when it goes.
class WeatherScreen : public QWidget
{
    Q_OBJECT
public:
    // The service addresses from the environment (or the compiled ones).
    explicit WeatherScreen(const ScreenContext &context, QWidget *parent = nullptr);
    WeatherScreen(const ScreenContext &context, const WeatherSettings &settings, QWidget *parent = nullptr);
    ~WeatherScreen() override;

    const Record &place() const { return m_place; }
    const std::optional<WeatherCache> &cache() const { return m_cache; }
    // The error of the last forecast request; "" when it succeeded or runs.
    const QString &error() const { return m_error; }
    bool isRefreshing() const { return m_refreshing > 0; }
    bool isSearching() const { return m_searching; }
    const RecordList &results() const { return m_results; }
    QString searchMessage() const;
    QPushButton *refreshButton() const { return m_refresh; }
    QLineEdit *searchEdit() const { return m_searchEdit; }
    QPushButton *searchButton() const { return m_searchButton; }
    QList<QPushButton *> resultButtons() const { return m_resultButtons; }
    ScreenMessage *message() const { return m_message; }

public slots:
    // "↻ Actualiser la météo": the forecast for the chosen place.
    void refresh();
    // "Rechercher" (or Enter in the field).
    void search();
    // A result button: the place becomes the chosen one.
    void choose(int result);

private:
    void build();
    void refreshFor(const Record &place);
    void takeForecast(const Record &place, const WeatherReply &reply);
    void takeSearch(const WeatherReply &reply);
    void showPlace();
    void showForecastState();
    void showSearchState();

    ScreenContext m_context;
    WeatherClient *m_client;
    Record m_place;
    std::optional<WeatherCache> m_cache;
    QString m_error;
    int m_refreshing = 0;
    bool m_searching = false;
    RecordList m_results;

    ScreenMessage *m_message = nullptr;
    Card *m_placeCard = nullptr;
    QLabel *m_coordinates = nullptr;
    QPushButton *m_refresh = nullptr;
    QLineEdit *m_searchEdit = nullptr;
    QPushButton *m_searchButton = nullptr;
    QLabel *m_searchMessage = nullptr;
    QWidget *m_resultsBox = nullptr;
    QList<QPushButton *> m_resultButtons;
    Banner *m_errorLine = nullptr;
    QLabel *m_updateLine = nullptr;
    QWidget *m_forecastPanels = nullptr;
    IndicatorRow *m_values = nullptr;
    QLabel *m_conditions = nullptr;
    SimpleTable *m_days = nullptr;
    QVBoxLayout *m_alerts = nullptr;
    QLabel *m_noAlert = nullptr;
    EmptyState *m_noData = nullptr;
};

// The module's entry point for the shell (module id "meteo-alertes").
QWidget *createWeatherScreen(const ScreenContext &context, QWidget *parent = nullptr);

} // namespace veldra
