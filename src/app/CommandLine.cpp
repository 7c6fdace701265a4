/*
 * Turns the argument list into options in one pass from left to right, stopping at the first
 * error, whose French text stays in the result. Options take their values as they are met, and a
 * last check covers what depends on order.
 */
#include "app/CommandLine.h"

#include <QRegularExpression>

namespace veldra {

CommandLineOptions CommandLineOptions::parse(const QStringList &arguments)
{
    CommandLineOptions options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // Moves i onto the value, so the loop does not read it as an option. Any text is taken:
        // `--data-dir --help` names a folder "--help".
        const auto next = [&](const QString &what) -> std::optional<QString> {
            if (i + 1 >= arguments.size()) {
                options.error = QStringLiteral("L’option %1 attend %2.").arg(argument, what);
                return std::nullopt;
            }
            return arguments.at(++i);
        };
        if (argument == QLatin1String("--data-dir")) {
            const auto dir = next(QStringLiteral("un dossier"));
            if (!dir)
                return options;
            options.dataDir = *dir;
        } else if (argument == QLatin1String("--screenshot")) {
            const auto module = next(QStringLiteral("un module et un fichier PNG"));
            if (!module)
                return options;
            const auto file = next(QStringLiteral("un fichier PNG"));
            if (!file)
                return options;
            Screenshot shot;
            shot.module = *module;
            shot.file = *file;
            // Keeps a size given earlier, which the new Screenshot would otherwise drop.
            if (options.screenshot)
                shot.size = options.screenshot->size;
            options.screenshot = shot;
        } else if (argument == QLatin1String("--size")) {
            const auto size = next(QStringLiteral("une taille LARGEURxHAUTEUR"));
            if (!size)
                return options;
            // Three to five digits a side: 1440x900 passes, 99x900 is refused, and toInt() cannot
            // overflow.
            static const QRegularExpression pattern(QStringLiteral("^(\\d{3,5})x(\\d{3,5})$"));
            const QRegularExpressionMatch match = pattern.match(*size);
            if (!match.hasMatch()) {
                options.error = QStringLiteral("Taille invalide : %1 (exemple : 1440x900).").arg(*size);
                return options;
            }
            // --size may come before --screenshot; until then the entry has an empty file name.
            if (!options.screenshot)
                options.screenshot = Screenshot{};
            options.screenshot->size = QSize(match.captured(1).toInt(), match.captured(2).toInt());
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            // Parsing goes on, so a later bad argument still sets an error beside help.
            options.help = true;
        } else {
            options.error = QStringLiteral("Argument inconnu : %1").arg(argument);
            return options;
        }
    }
    // An empty file name here means --size came alone, or --screenshot was given an empty one.
    if (options.screenshot && options.screenshot->file.isEmpty())
        options.error = QStringLiteral("L’option --size s’utilise avec --screenshot MODULE FICHIER.png.");
    return options;
}

// parse() does not take the backup, check-backup, restore and report commands listed here: it
// reports them as unknown arguments.
QString CommandLineOptions::usage()
{
    return QStringLiteral(
        "Utilisation :\n"
        "  veldra [--data-dir DOSSIER]\n"
        "  veldra --screenshot MODULE FICHIER.png [--data-dir DOSSIER] [--size LARGEURxHAUTEUR]\n"
        "  veldra backup [--data-dir DOSSIER]\n"
        "  veldra check-backup FICHIER\n"
        "  veldra restore FICHIER [--data-dir DOSSIER]\n"
        "  veldra report RAPPORT --pdf|--csv [--data-dir DOSSIER]\n"
        "  veldra report --list\n");
}

} // namespace veldra
