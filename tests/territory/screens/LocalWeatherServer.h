#pragma once

// A weather service on 127.0.0.1 for the tests: it answers each path with
// what the test asks (a status and a body, an answer cut short, or nothing
// at all) and keeps the requests it received. Tests never reach the
// internet.

#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace veldra::testing {

class LocalWeatherServer : public QObject
{
public:
    enum class Behaviour {
        Reply, // the status and the body, then the connection closes
        CutShort, // a success status announcing more than it sends, then closes
        Silent, // reads the request and never answers
        Trickle, // a success status, then one byte of the body every 50 ms
    };
    struct Route
    {
        Behaviour behaviour = Behaviour::Reply;
        int status = 200;
        QByteArray body;
    };

    LocalWeatherServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                take(socket);
        });
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    // What the path answers from now on ("/v1/forecast", "/v1/search").
    void route(const QString &path, Route route) { m_routes.insert(path, std::move(route)); }
    void reply(const QString &path, int status, QByteArray body) { route(path, {Behaviour::Reply, status, body}); }

    // The targets of the requests received ("/v1/search?name=…"), in order.
    const QList<QByteArray> &requests() const { return m_requests; }
    int count(const QString &path) const
    {
        int n = 0;
        for (const QByteArray &target : m_requests)
            n += QUrl::fromEncoded(target).path() == path;
        return n;
    }
    // A query parameter of the last request of the path, decoded.
    QString lastParameter(const QString &path, const QString &name) const
    {
        for (auto it = m_requests.crbegin(); it != m_requests.crend(); ++it) {
            const QUrl url = QUrl::fromEncoded(*it);
            if (url.path() == path)
                return QUrlQuery(url).queryItemValue(name, QUrl::FullyDecoded);
        }
        return {};
    }
    // Silent requests still open (their client has not gone).
    int heldOpen() const
    {
        int n = 0;
        for (const QPointer<QTcpSocket> &socket : m_held)
            n += socket && socket->state() == QAbstractSocket::ConnectedState;
        return n;
    }
    // Answers the silent requests still open as the route now says.
    void release()
    {
        for (const QPointer<QTcpSocket> &socket : std::exchange(m_held, {})) {
            if (socket && socket->state() == QAbstractSocket::ConnectedState)
                answer(socket, socket->property("path").toString());
        }
    }

private:
    void take(QTcpSocket *socket)
    {
        socket->setParent(this);
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            QByteArray head = socket->property("head").toByteArray() + socket->readAll();
            socket->setProperty("head", head);
            if (!head.contains("\r\n\r\n") || socket->property("path").isValid())
                return;
            const QByteArray target = head.left(head.indexOf("\r\n")).split(' ').value(1);
            m_requests.append(target);
            const QString path = QUrl::fromEncoded(target).path();
            socket->setProperty("path", path);
            answer(socket, path);
        });
    }

    void answer(QTcpSocket *socket, const QString &path)
    {
        const Route route = m_routes.value(path, Route{Behaviour::Reply, 404, QByteArray()});
        if (route.behaviour == Behaviour::Silent) {
            m_held.append(socket);
            return;
        }
        if (route.behaviour == Behaviour::Trickle) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                          + QByteArray::number(route.body.size()) + "\r\n\r\n");
            auto *timer = new QTimer(socket);
            QObject::connect(timer, &QTimer::timeout, socket, [socket, body = route.body, sent = 0]() mutable {
                if (sent < body.size())
                    socket->write(body.mid(sent++, 1));
            });
            timer->start(50);
            return;
        }
        const QByteArray reason = route.status == 200 ? "OK" : "Erreur";
        QByteArray response = "HTTP/1.1 " + QByteArray::number(route.status) + ' ' + reason
            + "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: ";
        if (route.behaviour == Behaviour::CutShort)
            response += QByteArray::number(route.body.size() + 500) + "\r\n\r\n" + route.body;
        else
            response += QByteArray::number(route.body.size()) + "\r\n\r\n" + route.body;
        socket->write(response);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QMap<QString, Route> m_routes;
    QList<QByteArray> m_requests;
    QList<QPointer<QTcpSocket>> m_held;
};

} // namespace veldra::testing
