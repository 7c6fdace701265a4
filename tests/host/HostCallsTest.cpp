/*
 * Checks that host calls run on a worker thread and that their answers reach the receiver through
 * the event loop of its own thread. Nothing is delivered until the test pumps events, which lets
 * it destroy the receiver or the HostCalls object between the end of the work and the delivery,
 * and then see that the answer is dropped.
 */
#include "host/HostCalls.h"
#include "HostFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSemaphore>
#include <QThread>

namespace veldra {
namespace {

// Answers come through the event loop of the interface's thread.
class HostCallsTest : public HostFixture
{
protected:
    static void SetUpTestSuite()
    {
        // QCoreApplication keeps references to argc and argv for as long as it lives, so they must
        // outlast this function. An application that already exists is reused, since a process may
        // have just one.
        static int argc = 1;
        static char name[] = "test_host";
        static char *argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
    }

    static void processEventsUntil(const std::function<bool()> &done)
    {
        // Gives up silently after ten seconds, so callers must assert their condition again
        // afterwards.
        QDeadlineTimer deadline(10'000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

TEST_F(HostCallsTest, ADocumentOpensOnAWorkerAndItsAnswerComesOnTheReceiversThread)
{
    HostCalls calls(m_host);
    QObject receiver;
    std::optional<HostDone> answer;
    QThread *answeredOn = nullptr;
    calls.openReportDocument(QStringLiteral("<!doctype html><html><body>Rapport</body></html>"), &receiver,
                             [&](const HostDone &done) {
                                 answer = done;
                                 answeredOn = QThread::currentThread();
                             });
    EXPECT_FALSE(answer.has_value()); // never answered within the call
    processEventsUntil([&] { return answer.has_value(); });
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->ok()) << answer->error.toStdString();
    EXPECT_EQ(answeredOn, QThread::currentThread());
    ASSERT_EQ(m_platform.launches().size(), 1);
    EXPECT_TRUE(m_platform.launches().first().waited);
    EXPECT_NE(m_platform.launches().first().thread, QThread::currentThreadId());

    // A refusal comes back the same way.
    std::optional<HostResult<QString>> saved;
    calls.saveReportCsv(QStringLiteral("inconnu.csv"), QStringLiteral("a;b"), &receiver,
                        [&](const HostResult<QString> &result) { saved = result; });
    processEventsUntil([&] { return saved.has_value(); });
    ASSERT_TRUE(saved.has_value());
    EXPECT_FALSE(saved->ok());
    EXPECT_FALSE(saved->error.isEmpty());
}

TEST_F(HostCallsTest, AnAnswerForADestroyedReceiverIsDropped)
{
    auto calls = std::make_unique<HostCalls>(m_host);
    // The worker signals that it has begun, then blocks until the receiver is gone. This fixes the
    // order of events without relying on sleeps.
    QSemaphore started;
    QSemaphore proceed;
    bool dropped = true;
    auto *receiver = new QObject;
    calls->run<int>(
        [&](const HostService &) {
            started.release();
            proceed.acquire();
            return 7;
        },
        receiver, [&](const int &) { dropped = false; });
    started.acquire();
    delete receiver; // while the call runs
    proceed.release();
    // Once the work is over, an answer still on its way would be delivered by the next line.
    calls->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dropped);

    // The same when the answer is already queued, and when the calls object
    // itself goes before its queued answers are delivered.
    QObject kept;
    int delivered = 0;
    auto *gone = new QObject;
    calls->run<int>([](const HostService &) { return 1; }, gone, [&](const int &) { ++delivered; });
    // Both answers are queued before gone is deleted. Only this one may arrive, leaving delivered
    // at 2; with the dropped answer it would be 3.
    calls->run<int>([](const HostService &) { return 2; }, &kept, [&](const int &v) { delivered += v; });
    calls->waitForDone();
    delete gone;
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 2);
    calls->run<int>([](const HostService &) { return 3; }, &kept, [&](const int &v) { delivered += v; });
    // Destroying calls before any events are processed must drop its answer although kept is still
    // alive; delivered would otherwise reach 5.
    calls.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 2);
}

} // namespace
} // namespace veldra
