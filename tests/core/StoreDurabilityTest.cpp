/*
 * Starts a separate writer process on one database file, kills it and inspects what is left, round
 * after round on the same file. The writer's printed acknowledgements give the lowest counter the
 * reopened store may show.
 */
#include "core/Collections.h"
#include "core/SqliteStore.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace veldra;

namespace {

// Returns the number on the last acknowledgement line, so ack 41 gives 41, or -1 when there is
// none.
int lastAck(const QByteArray &output)
{
    int last = -1;
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith("ack "))
            last = line.mid(4).toInt();
    }
    return last;
}

} // namespace

// A writer killed at random moments never loses a write it reported as done,
// and the store always reopens readable and consistent.
TEST(StoreDurability, KilledWriterLosesNoAcknowledgedWrite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("store.db"));
    // An unset or unreadable variable counts as 0, which selects 200 rounds.
    const int kills = qEnvironmentVariableIntValue("VELDRA_KILL_ROUNDS") > 0
        ? qEnvironmentVariableIntValue("VELDRA_KILL_ROUNDS")
        : 200;
    int acknowledged = -1;
    for (int round = 0; round < kills; ++round) {
        QProcess writer;
        writer.start(QStringLiteral(VELDRA_STORE_WRITER), {path});
        ASSERT_TRUE(writer.waitForStarted());
        QByteArray output;
        const int waitMs = QRandomGenerator::global()->bounded(5, 60);
        writer.waitForReadyRead(2000);
        QThread::msleep(waitMs);
        writer.kill(); // SIGKILL
        writer.waitForFinished();
        output += writer.readAllStandardOutput();
        // A round killed before its first acknowledgement gives -1, and the maximum keeps the
        // earlier promise.
        acknowledged = std::max(acknowledged, lastAck(output));

        auto store = SqliteStore::open(path);
        ASSERT_TRUE(store) << "round " << round;
        const int counter = store->get(QStringLiteral("counter")).value_or(QStringLiteral("-1")).toInt();
        // The counter may be ahead, since a write can be stored before its acknowledgement is
        // printed.
        ASSERT_GE(counter, acknowledged) << "round " << round;
        const RecordList list = readCollection(*store, QStringLiteral("veldra-elevage-animaux-v1"));
        // Counter and list must move together, newest first: a counter of 2 means three records
        // with n at 2, 1 and 0.
        ASSERT_EQ(list.size(), counter + 1) << "round " << round;
        for (qsizetype i = 0; i < list.size(); ++i)
            ASSERT_EQ(list.at(i).value(QStringLiteral("n")).toInt(), counter - i);
        EXPECT_EQ(store->get(QStringLiteral("veldra-elevage-animaux-v1")).value(), recordsToJson(list));
    }
    // Shows that the writer really made progress; without acknowledgements the checks above would
    // prove little.
    EXPECT_GT(acknowledged, kills / 2);
}
