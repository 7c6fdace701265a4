/*
 * Gives each slow host command an asynchronous form: it packs the arguments into a function, and
 * run() executes that on the pool and brings the answer back to `done`. The strings are captured
 * by value, because the caller's own may be gone when a worker gets to them.
 */
#include "host/HostCalls.h"

namespace veldra {

// `host` is kept by reference and must outlive this object. With four calls under way, a fifth
// waits in the pool's queue.
HostCalls::HostCalls(const HostService &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
    // The commands keep no state: several documents may open at once.
    m_pool.setMaxThreadCount(4);
}

// A running worker still uses this object to post its answer, so the wait has to end before any
// member is destroyed.
HostCalls::~HostCalls()
{
    // Answers still queued for this object are dropped with it.
    m_pool.waitForDone();
}

void HostCalls::saveReportPdf(const QString &filename, const QString &contentB64, QObject *receiver,
                              std::function<void(const HostResult<PdfSaved> &)> done)
{
    run<HostResult<PdfSaved>>(
        [filename, contentB64](const HostService &host) { return host.saveReportPdf(filename, contentB64); },
        receiver, std::move(done));
}

void HostCalls::saveReportCsv(const QString &filename, const QString &content, QObject *receiver,
                              std::function<void(const HostResult<QString> &)> done)
{
    run<HostResult<QString>>(
        [filename, content](const HostService &host) { return host.saveReportCsv(filename, content); },
        receiver, std::move(done));
}

void HostCalls::openReportDocument(const QString &html, QObject *receiver,
                                   std::function<void(const HostDone &)> done)
{
    run<HostDone>([html](const HostService &host) { return host.openReportDocument(html); }, receiver,
                  std::move(done));
}

void HostCalls::openCommercialDocument(const QString &html, const QString &reference, const QString &kind,
                                       QObject *receiver, std::function<void(const HostDone &)> done)
{
    run<HostDone>([html, reference, kind](
                      const HostService &host) { return host.openCommercialDocument(html, reference, kind); },
                  receiver, std::move(done));
}

} // namespace veldra
