/*
 * Builds the weather screen once, then keeps it current by redrawing from member state. User
 * actions and network replies change the place, cache, error, results or running marks, then call
 * the matching show function, which sets texts, enabled states and visibility from those members.
 * A forecast goes from refreshFor to the client and back to takeForecast; a city goes from search
 * through takeSearch to choose, which starts a new forecast. The widgets must exist before a show
 * function runs, since these use the pointers that build fills in.
 */
#include "territory/WeatherScreen.h"

#include "core/Outcome.h"
#include "territory/WeatherRules.h"
#include "ui/Banner.h"
#include "ui/Card.h"
#include "ui/EmptyState.h"
#include "ui/FlowLayout.h"
#include "ui/HintLine.h"
#include "ui/IndicatorRow.h"
#include "ui/PageHeader.h"
#include "ui/ScrollPage.h"
#include "ui/ScreenMessage.h"
#include "ui/SimpleTable.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace veldra {

namespace {

const QString kRefreshText = u"↻ Actualiser la météo"_s;
const QString kSearchText = u"Rechercher"_s;

// A text shown on a button as it is: "&" is not a mnemonic there.
QString buttonText(QString text)
{
    // A doubled sign is drawn as a single one: "A & B" becomes "A && B" and reads "A & B" on the
    // button. The parameter is a copy, so the caller's string keeps its single sign for the
    // accessible name.
    return text.replace(u'&', u"&&"_s);
}

// Empties the layout from the front until takeAt returns null. Deleting a layout item does not
// delete its widget, so the widget is released separately, once control is back in the event loop.
void removeWidgets(QVBoxLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
}

} // namespace

WeatherScreen::WeatherScreen(const ScreenContext &context, QWidget *parent)
    : WeatherScreen(context, WeatherSettings::fromEnvironment(), parent)
{
}

// The client is a child of the screen, so Qt's parent ownership deletes it and no delete is needed
// here.
WeatherScreen::WeatherScreen(const ScreenContext &context, const WeatherSettings &settings, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_client(new WeatherClient(settings, this))
{
    setObjectName(u"weatherScreen"_s);
    const WeatherData data = WeatherData::load(*m_context.store);
    m_place = data.place;
    m_cache = data.cache;
    // The place and cache are loaded before this, but a read error can be shown only afterwards,
    // because m_message is still null until build has run.
    build();
    showPlace();
    showSearchState();
    if (!data.readError.isEmpty())
        m_message->showMessage(data.readError, Tone::Danger);
    // The forecast is asked for at once; the screen shows the cache meanwhile.
    refresh();
}

WeatherScreen::~WeatherScreen()
{
    // Child objects are deleted by the base class destructor, after this class's own members are
    // gone. The reply callbacks capture this, so the requests are stopped here while those members
    // still exist.
    m_client->abortAll();
}

// Creates the widgets in their order from top to bottom and leaves out whatever depends on the
// place, the cache or a search. Those parts are filled by the show functions through the pointers
// stored here.
void WeatherScreen::build()
{
    // The keyboard goes to the controls, the first being the search.
    QVBoxLayout *layout = scrollPage(this, u"weatherContent"_s);

    layout->addWidget(new PageHeader(u"MÉTÉO PASTORALE"_s, u"Météo et alertes pastorales"_s,
                                     u"Prévisions indicatives sur 7 jours · Open-Meteo · Consultation en ligne et "
                                     u"cache hors connexion"_s));
    m_message = new ScreenMessage;
    m_message->setObjectName(u"weatherMessage"_s);
    layout->addWidget(m_message);

    // The place, its refresh, and the city search.
    m_placeCard = new Card;
    m_placeCard->setObjectName(u"placeCard"_s);
    m_refresh = m_placeCard->addHeaderButton(kRefreshText);
    m_refresh->setObjectName(u"refreshButton"_s);
    connect(m_refresh, &QPushButton::clicked, this, &WeatherScreen::refresh);
    m_coordinates = Theme::label({}, Theme::Text::Muted);
    m_coordinates->setObjectName(u"placeCoordinates"_s);
    m_placeCard->bodyLayout()->addWidget(m_coordinates);
    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(Theme::Unit);
    m_searchEdit = new QLineEdit;
    m_searchEdit->setObjectName(u"citySearchEdit"_s);
    m_searchEdit->setAccessibleName(u"Rechercher une ville"_s);
    m_searchEdit->setPlaceholderText(u"Rechercher une ville ou commune…"_s);
    m_searchEdit->setClearButtonEnabled(true);
    m_searchEdit->setMaxLength(200);
    connect(m_searchEdit, &QLineEdit::returnPressed, this, &WeatherScreen::search);
    searchRow->addWidget(m_searchEdit, 1);
    m_searchButton = Theme::button(kSearchText, Theme::Button::Primary);
    m_searchButton->setObjectName(u"citySearchButton"_s);
    m_searchButton->setAccessibleName(kSearchText);
    connect(m_searchButton, &QPushButton::clicked, this, &WeatherScreen::search);
    searchRow->addWidget(m_searchButton);
    m_placeCard->bodyLayout()->addLayout(searchRow);
    m_searchMessage = Theme::label({}, Theme::Text::Caption);
    m_searchMessage->setObjectName(u"citySearchMessage"_s);
    m_placeCard->bodyLayout()->addWidget(m_searchMessage);
    m_resultsBox = new QWidget;
    m_resultsBox->setObjectName(u"citySearchResults"_s);
    // The layout installs itself on the box given as its parent; showSearchState reaches it again
    // through m_resultsBox->layout().
    new FlowLayout(m_resultsBox);
    m_placeCard->bodyLayout()->addWidget(m_resultsBox);
    layout->addWidget(m_placeCard);

    m_errorLine = new Banner(Tone::Danger);
    m_errorLine->setObjectName(u"weatherError"_s);
    layout->addWidget(m_errorLine);
    m_updateLine = Theme::label({}, Theme::Text::Muted);
    m_updateLine->setObjectName(u"weatherUpdate"_s);
    layout->addWidget(m_updateLine);

    // The cached forecast.
    m_forecastPanels = new QWidget;
    m_forecastPanels->setObjectName(u"forecastPanels"_s);
    auto *panels = new QVBoxLayout(m_forecastPanels);
    panels->setContentsMargins(0, 0, 0, 0);
    panels->setSpacing(16);
    m_values = new IndicatorRow;
    m_values->setObjectName(u"weatherValues"_s);
    // The order of these cards fixes the indexes used by showForecastState: 0 temperature, 1
    // humidity, 2 precipitation, 3 wind. Moving one here means renumbering the setValue calls.
    m_values->addCard(u"Température"_s);
    m_values->addCard(u"Humidité"_s);
    m_values->addCard(u"Précipitations"_s);
    m_values->addCard(u"Vent"_s);
    panels->addWidget(m_values);
    auto *now = new Card({}, u"Conditions actuelles"_s);
    now->setObjectName(u"currentConditions"_s);
    m_conditions = Theme::label({}, Theme::Text::Body);
    m_conditions->setObjectName(u"currentConditionsText"_s);
    now->bodyLayout()->addWidget(m_conditions);
    panels->addWidget(now);
    auto *week = new Card({}, u"Prévisions sur 7 jours"_s);
    week->setObjectName(u"forecastCard"_s);
    // The seven headings follow the cell order of forecastDayCells; a column added or moved must
    // change in both places.
    m_days = new SimpleTable(
        {u"Date"_s, u"Conditions"_s, u"Min."_s, u"Max."_s, u"Pluie"_s, u"Prob. pluie"_s, u"Vent max."_s});
    m_days->setObjectName(u"forecastTable"_s);
    m_days->setAccessibleName(u"Prévisions sur 7 jours"_s);
    m_days->setEmptyText(u"—"_s);
    m_days->setScrollsSideways(true); // a narrow window cuts no date nor condition
    week->bodyLayout()->addWidget(m_days);
    panels->addWidget(week);
    auto *alerts = new Card({}, u"Alertes pastorales indicatives"_s);
    alerts->setObjectName(u"alertsCard"_s);
    // This inner layout holds nothing but the alert banners, so it can be emptied at each update
    // without removing the "no alert" text or the note on thresholds below it.
    m_alerts = new QVBoxLayout;
    m_alerts->setSpacing(Theme::Unit);
    alerts->bodyLayout()->addLayout(m_alerts);
    m_noAlert = Theme::label(WeatherTexts::noAlert, Theme::Text::Body);
    m_noAlert->setObjectName(u"noAlert"_s);
    alerts->bodyLayout()->addWidget(m_noAlert);
    // The limits are written out as text here, while the alerts themselves come from
    // pastoralWeatherAlerts. A threshold changed there has to be changed in this sentence too.
    QLabel *thresholds = Theme::label(
        u"Seuils indicatifs : chaleur ≥ 40 °C, froid ≤ 2 °C, pluie ≥ 30 mm/jour, vent ≥ 50 km/h. Ces alertes ne "
        u"remplacent pas les bulletins officiels ni les conseils des services vétérinaires et pastoraux locaux."_s,
        Theme::Text::Caption);
    thresholds->setObjectName(u"alertsNote"_s);
    alerts->bodyLayout()->addWidget(thresholds);
    panels->addWidget(alerts);
    layout->addWidget(m_forecastPanels);

    m_noData = new EmptyState;
    m_noData->setObjectName(u"noWeatherData"_s);
    m_noData->setContent(u"🌦️"_s, u"Aucune donnée météo disponible."_s,
                         u"Connectez-vous à Internet et cliquez sur « Actualiser la météo »."_s);
    layout->addWidget(m_noData);

    auto *footer = new HintLine(
        u"Source : Open-Meteo. Les prévisions sont susceptibles de changer. Module en lecture seule pour les "
        u"données d’élevage ; seules la ville choisie et les dernières prévisions sont conservées localement."_s);
    footer->setObjectName(u"weatherFooter"_s);
    layout->addWidget(footer);
    layout->addStretch();
}

QString WeatherScreen::searchMessage() const
{
    // isVisibleTo ignores whether the screen itself is on display, so the message can be read
    // before the window is shown. A hidden label gives an empty string.
    return m_searchMessage->isVisibleTo(this) ? m_searchMessage->text() : QString();
}

void WeatherScreen::refresh()
{
    refreshFor(m_place);
}

void WeatherScreen::refreshFor(const Record &place)
{
    // A count rather than a flag, because choosing a city can start a request while another is
    // running. It then goes from 1 to 2, and the refresh button stays disabled until replies have
    // brought it back to 0.
    ++m_refreshing;
    m_error.clear();
    showForecastState();
    // The place is captured by value: the answer is stored under the place it was asked for, even
    // if the user has chosen another one meanwhile.
    m_client->fetchForecast(place, [this, place](const WeatherReply &reply) { takeForecast(place, reply); });
}

// Ends one forecast request. A failed reply, an unusable answer or a refused write sets m_error
// and leaves m_cache alone, so the earlier forecast stays on screen below the error.
void WeatherScreen::takeForecast(const Record &place, const WeatherReply &reply)
{
    m_refreshing = std::max(0, m_refreshing - 1);
    if (!reply.ok()) {
        m_error = reply.errorText();
    } else {
        ForecastReceipt receipt = receiveForecast(*m_context.store, *m_context.clock, place, reply.body);
        if (receipt.cache)
            m_cache = std::move(receipt.cache);
        else
            m_error = receipt.error;
    }
    showForecastState();
}

void WeatherScreen::search()
{
    // Enter in the field also leads here and is not blocked by the disabled button, so this test
    // is what keeps a second search from starting.
    if (m_searching)
        return;
    const QString text = m_searchEdit->text();
    // A refused text sends no request and does not clear the results of an earlier search, which
    // can still be chosen.
    if (const std::optional<QString> refusal = citySearchRefusal(text)) {
        m_searchMessage->setText(*refusal);
        showSearchState();
        return;
    }
    m_searching = true;
    m_searchMessage->clear();
    // The old results go before the request starts, so none can be chosen during the search, and a
    // failed search leaves the list empty.
    m_results.clear();
    showSearchState();
    m_client->searchCities(text, [this](const WeatherReply &reply) { takeSearch(reply); });
}

void WeatherScreen::takeSearch(const WeatherReply &reply)
{
    m_searching = false;
    // A failed reply and an unreadable answer both become "no value" and share one message. An
    // empty list is different: the service answered, but with no usable place.
    const std::optional<RecordList> places = reply.ok() ? readCitySearch(reply.body) : std::nullopt;
    if (!places)
        m_searchMessage->setText(WeatherTexts::searchFailed);
    else if (places->isEmpty())
        m_searchMessage->setText(WeatherTexts::noCityFound);
    else
        m_results = *places;
    showSearchState();
}

void WeatherScreen::choose(int result)
{
    if (result < 0 || result >= m_results.size())
        return;
    // A copy is needed, since m_results is cleared below while the place is still used for the
    // forecast request.
    const Record place = m_results.at(result);
    m_place = place;
    // The forecast is asked for all the same: the place stays chosen until the screen closes.
    if (!saveWeatherPlace(*m_context.store, place))
        m_message->showMessage(Outcome::saveErrorMessage(), Tone::Danger);
    m_results.clear();
    m_searchEdit->clear();
    m_searchMessage->clear();
    showSearchState();
    showPlace();
    // The clicked result button has just been hidden and is due for deletion, so the keyboard
    // focus is given to the search field.
    m_searchEdit->setFocus();
    refreshFor(place);
}

void WeatherScreen::showPlace()
{
    m_placeCard->setTitle(placeTitle(m_place));
    m_coordinates->setText(placeCoordinates(m_place));
}

// Redraws everything that depends on m_refreshing, m_error and m_cache. It runs when a request
// starts and again when it ends; an empty m_error means there is no failure to show.
void WeatherScreen::showForecastState()
{
    const bool running = m_refreshing > 0;
    m_refresh->setText(running ? u"Actualisation…"_s : kRefreshText);
    m_refresh->setAccessibleName(m_refresh->text());
    m_refresh->setEnabled(!running);

    const bool failed = !m_error.isEmpty();
    m_errorLine->setText(failed ? weatherErrorLine(m_error, m_cache.has_value()) : QString());
    m_errorLine->setVisible(failed);
    m_updateLine->setVisible(m_cache.has_value());
    m_forecastPanels->setVisible(m_cache.has_value());
    m_noData->setVisible(!m_cache);
    // Everything below reads the cache, so without one the update stops once the empty state is
    // visible.
    if (!m_cache)
        return;
    m_updateLine->setText(cacheUpdateLine(*m_cache, failed, m_place));
    const WeatherForecast &forecast = m_cache->forecast;
    m_values->setValue(0, weatherValue(forecast.current.temperature, u" °C"));
    m_values->setValue(1, weatherValue(forecast.current.humidity, u" %"));
    m_values->setValue(2, weatherValue(forecast.current.precipitation, u" mm"));
    m_values->setValue(3, weatherValue(forecast.current.wind, u" km/h"));
    m_conditions->setText(currentConditionsText(forecast.current));
    QList<QStringList> rows;
    for (qsizetype day = 0; day < forecast.daily.days(); ++day)
        rows.append(forecastDayCells(forecast.daily, day));
    m_days->setRows(rows);
    // The banners are rebuilt at each call; without this step the alerts of the previous call
    // would remain and be repeated.
    removeWidgets(m_alerts);
    const QStringList alerts = pastoralWeatherAlerts(forecast);
    for (const QString &alert : alerts) {
        auto *line = new Banner(Tone::Warning);
        line->setObjectName(u"pastoralAlert"_s);
        line->setText(u"⚠️ "_s + alert);
        m_alerts->addWidget(line);
    }
    m_noAlert->setVisible(alerts.isEmpty());
}

void WeatherScreen::showSearchState()
{
    m_searchButton->setText(m_searching ? u"Recherche…"_s : kSearchText);
    m_searchButton->setEnabled(!m_searching);
    m_searchMessage->setVisible(!m_searchMessage->text().isEmpty());
    // The exchange empties the member list before the loop, so it never keeps pointers to buttons
    // awaiting deletion. Because that deletion is deferred, they are hidden at once and do not
    // appear beside the new ones.
    for (QPushButton *button : std::exchange(m_resultButtons, {})) {
        button->hide();
        button->deleteLater(); // it may be the one being clicked
    }
    for (qsizetype i = 0; i < m_results.size(); ++i) {
        const QString text = searchResultText(m_results.at(i));
        QPushButton *button = Theme::button(buttonText(text), Theme::Button::Secondary, m_resultsBox);
        button->setObjectName(u"cityResult"_s);
        button->setAccessibleName(text);
        // The index is captured by value and stays right because each change of m_results is
        // followed by a call that rebuilds these buttons.
        connect(button, &QPushButton::clicked, this, [this, i] { choose(int(i)); });
        m_resultsBox->layout()->addWidget(button);
        m_resultButtons.append(button);
    }
    m_resultsBox->setVisible(!m_results.isEmpty());
}

QWidget *createWeatherScreen(const ScreenContext &context, QWidget *parent)
{
    // Uses the constructor that takes its settings from the environment. The parent, when given,
    // owns the screen; otherwise the caller does.
    return new WeatherScreen(context, parent);
}

} // namespace veldra
