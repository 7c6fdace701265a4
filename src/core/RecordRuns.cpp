#include "core/RecordRuns.h"

#include "core/Parallel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <cstring>
#include <memory>

namespace veldra::RecordRuns {

namespace {

// Below this many records one thread writes faster than several start.
constexpr qsizetype kParallelRecords = 4096;

QList<RecordRun> packOnOneThread(const RecordList &records, qsizetype from, qsizetype to)
{
    QList<RecordRun> runs;
    RecordRun current;
    for (qsizetype i = from; i < to; ++i) {
        const QByteArray text = QJsonDocument(records.at(i)).toJson(QJsonDocument::Compact);
        if (current.count > 0 && current.text.size() + 1 + text.size() > kTargetBytes) {
            runs.append(std::move(current));
            current = RecordRun();
        }
        if (current.count > 0)
            current.text.append(',');
        current.text.append(text);
        ++current.count;
    }
    if (current.count == 0)
        return runs;
    // A short tail joins the run before it rather than staying a small run.
    if (!runs.isEmpty() && current.text.size() < kTargetBytes / 2) {
        RecordRun &last = runs.last();
        last.text.append(',');
        last.text.append(current.text);
        last.count += current.count;
    } else {
        runs.append(std::move(current));
    }
    return runs;
}

} // namespace

QList<RecordRun> pack(const RecordList &records, qsizetype from, qsizetype to)
{
    const qsizetype count = to - from;
    const int threads = count >= kParallelRecords ? Parallel::threadCount() : 1;
    if (threads <= 1)
        return packOnOneThread(records, from, to);
    QList<QList<RecordRun>> parts(threads);
    Parallel::runOnThreads(threads, [&](int t) {
        parts[t] = packOnOneThread(records, from + count * t / threads, from + count * (t + 1) / threads);
    });
    QList<RecordRun> runs;
    for (QList<RecordRun> &part : parts) {
        for (RecordRun &run : part)
            runs.append(std::move(run));
    }
    return runs;
}

bool parse(QByteArrayView text, RecordList &out, QByteArray &scratch)
{
    scratch.resize(text.size() + 2);
    char *buffer = scratch.data();
    buffer[0] = '[';
    std::memcpy(buffer + 1, text.data(), size_t(text.size()));
    buffer[text.size() + 1] = ']';
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(scratch, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return false;
    const QJsonArray array = document.array();
    if (array.isEmpty())
        return false;
    const qsizetype before = out.size();
    for (const QJsonValue &value : array) {
        if (!value.isObject()) {
            out.resize(before);
            return false;
        }
        out.append(value.toObject());
    }
    return true;
}

} // namespace veldra::RecordRuns
