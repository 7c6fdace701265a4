#pragma once

#include "host/HostService.h"

#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <functional>

namespace veldra {

// Runs the host commands that wait for another program (saving and opening a
// report, opening a printable document) on a worker thread, so that the
// interface goes on meanwhile. Each answer comes back through a queued call
// on the thread of this object, where its receiver lives, and is dropped when
// the receiver was destroyed before it came.
//
//   m_hostCalls->openCommercialDocument(html, code, u"Facture"_s, this, [this](const HostDone &done) {
//       if (!done.ok()) showMessage(done.error);
//   });
//
// The destructor waits for the calls under way, which hold the service.
class HostCalls : public QObject
{
    Q_OBJECT
public:
    explicit HostCalls(const HostService &host, QObject *parent = nullptr);
    ~HostCalls() override;

    // Runs `call` on a worker thread and hands its answer to `done` on this
    // object's thread while `receiver` (living on that thread) exists.
    template <class T>
    void run(std::function<T(const HostService &)> call, QObject *receiver,
             std::function<void(const T &)> done);

    void saveReportPdf(const QString &filename, const QString &contentB64, QObject *receiver,
                       std::function<void(const HostResult<PdfSaved> &)> done);
    void saveReportCsv(const QString &filename, const QString &content, QObject *receiver,
                       std::function<void(const HostResult<QString> &)> done);
    void openReportDocument(const QString &html, QObject *receiver,
                            std::function<void(const HostDone &)> done);
    void openCommercialDocument(const QString &html, const QString &reference, const QString &kind,
                                QObject *receiver, std::function<void(const HostDone &)> done);

    // Waits until no call runs (their answers may still be queued).
    void waitForDone() { m_pool.waitForDone(); }

private:
    const HostService &m_host;
    QThreadPool m_pool;
};

template <class T>
void HostCalls::run(std::function<T(const HostService &)> call, QObject *receiver,
                    std::function<void(const T &)> done)
{
    Q_ASSERT(receiver && receiver->thread() == thread());
    // Made and read on this object's thread only; the worker just carries it.
    const QPointer<QObject> guard(receiver);
    const HostService *host = &m_host;
    m_pool.start([this, host, guard, call = std::move(call), done = std::move(done)] {
        T answer = call(*host);
        QMetaObject::invokeMethod(
            this,
            [guard, done, answer = std::move(answer)] {
                if (guard)
                    done(answer);
            },
            Qt::QueuedConnection);
    });
}

} // namespace veldra
