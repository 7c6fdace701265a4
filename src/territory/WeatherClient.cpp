/*
 * Sends the weather screen's GET requests and turns the end of a request into a WeatherReply.
 * get() lists the reply in m_replies and puts a size limit and two time limits on it; going past
 * one ends the request early, and the finished signal leads to finish(), which unlists the reply,
 * sorts the ending into a Kind and runs the callback. abortAll() cuts that path before it aborts,
 * so the callbacks of those requests do not run.
 */
#include "territory/WeatherClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace veldra {

QString WeatherReply::errorText() const
{
    switch (kind) {
    case Kind::Answer:
        return {};
    case Kind::HttpStatus:
        return WeatherTexts::serviceUnavailable(status);
    case Kind::TimedOut:
        return WeatherTexts::timedOut;
    case Kind::TooLarge:
        return WeatherTexts::incompleteAnswer;
    case Kind::NetworkFailure:
        break;
    }
    return WeatherTexts::connectionFailed;
}

WeatherClient::WeatherClient(WeatherSettings settings, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_network(new QNetworkAccessManager(this))
{
}

WeatherClient::~WeatherClient()
{
    // The replies must be ended here, while m_replies still exists: ~QObject deletes the network
    // manager and its replies only after the members are gone.
    abortAll();
}

void WeatherClient::fetchForecast(const Record &place, std::function<void(const WeatherReply &)> done)
{
    get(forecastUrl(m_settings.forecastBase, place), std::move(done));
}

void WeatherClient::searchCities(const QString &text, std::function<void(const WeatherReply &)> done)
{
    get(citySearchUrl(m_settings.searchBase, text), std::move(done));
}

void WeatherClient::get(const QUrl &url, std::function<void(const WeatherReply &)> done)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(m_settings.timeoutMs);
    request.setRawHeader("Accept", "application/json");
    QNetworkReply *reply = m_network->get(request);
    m_replies.append(reply);
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64) {
        // The mark tells finish() why the request was cancelled; without it the abort would be
        // read as a time-out. A body of exactly 4,194,304 bytes still passes.
        if (received > WeatherReply::maxAnswerBytes && !reply->property("tooLarge").toBool()) {
            reply->setProperty("tooLarge", true);
            reply->abort(); // finished follows
        }
    });
    // The limit is for the whole request: a service that sends a byte now and
    // then would keep the transfer limit from ever running out.
    QTimer::singleShot(m_settings.timeoutMs, reply, [reply] {
        // With the reply as its context, the timer is dropped when the reply is deleted. A reply
        // that has finished but still awaits deletion is left alone.
        if (reply->isRunning())
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, done = std::move(done)] { finish(reply, done); });
}

void WeatherClient::finish(QNetworkReply *reply, const std::function<void(const WeatherReply &)> &done)
{
    // Unlisted before the callback runs, so running() no longer counts this request there.
    // deleteLater() keeps the reply readable for the rest of the method.
    m_replies.removeOne(reply);
    reply->deleteLater();
    WeatherReply answer;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    // The order decides. The size mark comes before the cancellation error it causes, and the
    // status before the transfer error, since Qt reports a 503 as an error too and its number
    // would be lost.
    if (reply->property("tooLarge").toBool()) {
        answer.kind = WeatherReply::Kind::TooLarge;
    } else if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
        answer.kind = WeatherReply::Kind::HttpStatus;
        answer.status = status.toInt();
    } else if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
        // Only the time limits cancel a request that abortAll() did not.
        answer.kind = WeatherReply::Kind::TimedOut;
    } else if (error != QNetworkReply::NoError || !status.isValid()) {
        answer.kind = WeatherReply::Kind::NetworkFailure;
    } else {
        answer.kind = WeatherReply::Kind::Answer;
        answer.body = reply->readAll();
    }
    if (done)
        done(answer);
}

void WeatherClient::abortAll()
{
    const QList<QNetworkReply *> replies = std::exchange(m_replies, {});
    for (QNetworkReply *reply : replies) {
        // abort() emits finished, so without this disconnect finish() would run and report a
        // time-out to a caller that may be going away.
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
}

} // namespace veldra
