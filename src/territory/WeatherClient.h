#pragma once

#include "territory/WeatherRules.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace veldra {

// What a request to a weather service gave.
struct WeatherReply
{
    enum class Kind {
        Answer, // a success status and the whole body
        HttpStatus, // the service answered another status
        TimedOut, // nothing came within the time limit
        NetworkFailure, // no answer (no network, refused, cut off)
        TooLarge, // the body went past maxAnswerBytes: stopped there
    };
    // Far above any answer of the services (a few kilobytes).
    static constexpr qint64 maxAnswerBytes = 4 * 1024 * 1024;
    Kind kind = Kind::NetworkFailure;
    int status = 0; // HttpStatus
    QByteArray body; // Answer

    bool ok() const { return kind == Kind::Answer; }
    // The French text of a failure: "Service météo indisponible (HTTP 503).",
    // the time-out's text, "Réponse météo incomplète." for a body too large,
    // or "Connexion météo impossible."; "" for an answer.
    QString errorText() const;
};

// The HTTP client of the weather screen: GET requests with a time limit (for
// the whole request, and as a transfer limit), answered on the interface thread. The status is looked at first,
// then the transfer; the body is handed over only with a success status.
// Requests still running when the client goes, or when abortAll() is
// called, end without a word.
class WeatherClient : public QObject
{
    Q_OBJECT
public:
    explicit WeatherClient(WeatherSettings settings, QObject *parent = nullptr);
    ~WeatherClient() override;

    const WeatherSettings &settings() const { return m_settings; }
    // The forecast for a place, the city search for a text (trimmed).
    void fetchForecast(const Record &place, std::function<void(const WeatherReply &)> done);
    void searchCities(const QString &text, std::function<void(const WeatherReply &)> done);
    // Sends a GET; `done` runs once when it ends.
    void get(const QUrl &url, std::function<void(const WeatherReply &)> done);
    void abortAll();
    int running() const { return int(m_replies.size()); }

private:
    void finish(QNetworkReply *reply, const std::function<void(const WeatherReply &)> &done);

    WeatherSettings m_settings;
    QNetworkAccessManager *m_network;
    QList<QNetworkReply *> m_replies;
};

} // namespace veldra
