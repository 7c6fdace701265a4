#pragma once

#include <QString>
#include <QStringList>

namespace veldra {

// A program and its argument list. Arguments are handed to the system one by
// one, never joined into a command line for a shell.
struct ProcessCommand
{
    QString program;
    QStringList arguments;
    bool operator==(const ProcessCommand &) const = default;
};

// What became of a started process that was waited for.
struct ProcessOutcome
{
    bool started = false;
    int exitCode = 0; // -1 when the process crashed
    QString error; // the system's description when it could not be started
};

} // namespace veldra
