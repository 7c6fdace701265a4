#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace veldra {

// Options of the window program:
//   veldra [--data-dir DIR]
//   veldra --screenshot MODULE FILE.png [--data-dir DIR] [--size WxH]
struct CommandLineOptions
{
    QString dataDir; // empty: the platform's per-user data folder
    struct Screenshot
    {
        QString module;
        QString file;
        QSize size{1440, 900};
    };
    std::optional<Screenshot> screenshot;
    bool help = false;
    QString error; // French message when the arguments are wrong

    static CommandLineOptions parse(const QStringList &arguments);
    static QString usage();
};

} // namespace veldra
