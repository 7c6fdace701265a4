// Fills a data folder with realistic demo records (never run by the application).
#include "DemoData.h"

#include "core/DataFolder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>

#include <cstdio>

// Returns 2 when the folder is not named and 1 when opening or writing fails, with the reason on
// stderr; 0 means that both the records and the weather were written.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Remplit un dossier de données avec des enregistrements de démonstration."));
    parser.addHelpOption();
    const QCommandLineOption dataDir(QStringLiteral("data-dir"), QStringLiteral("Dossier de données."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption animals(QStringLiteral("animals"), QStringLiteral("Nombre d’animaux."),
                                     QStringLiteral("N"), QStringLiteral("1000"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Graine du hasard."),
                                  QStringLiteral("S"), QStringLiteral("20261215"));
    parser.addOptions({dataDir, animals, seed});
    // Handles --help and unknown options itself and ends the program there, so the code below sees
    // only options it knows.
    parser.process(app);
    // The folder has no default, unlike the other two options, so the records never land in a
    // place the caller did not name.
    if (!parser.isSet(dataDir)) {
        std::fprintf(stderr, "Indiquez le dossier de données avec --data-dir.\n");
        return 2;
    }
    veldra::demo::Scale scale;
    // Text that is not a number reads as 0, here and for the seed.
    scale.animals = parser.value(animals).toInt();
    scale.seed = parser.value(seed).toUInt();
    // Opened before generating, so that an unusable folder stops the run before the records are
    // built.
    auto opened = veldra::DataFolder::open(parser.value(dataDir));
    if (!opened) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.error));
        return 1;
    }
    const auto data = veldra::demo::generate(scale);
    if (!veldra::demo::writeAll(*opened.store, data)) {
        std::fprintf(stderr, "Écriture des données de démonstration impossible.\n");
        return 1;
    }
    // The weather place and its forecast received on the base day of the demo.
    if (!veldra::demo::writeWeather(*opened.store, QDate(2026, 12, 1))) {
        std::fprintf(stderr, "Écriture des données de démonstration impossible.\n");
        return 1;
    }
    // Counts the generated lists only; the town and its forecast are not included.
    qsizetype total = 0;
    for (const auto &list : data)
        total += list.size();
    std::printf("%lld enregistrements écrits dans %s\n", qlonglong(total), qPrintable(parser.value(dataDir)));
    return 0;
}
