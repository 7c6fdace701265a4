#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A weather screen opened by a test (and the programs it starts) asks a
    // local port where nothing answers, never the internet.
    if (qEnvironmentVariableIsEmpty("VELDRA_WEATHER_FORECAST_URL"))
        qputenv("VELDRA_WEATHER_FORECAST_URL", "http://127.0.0.1:9");
    if (qEnvironmentVariableIsEmpty("VELDRA_WEATHER_SEARCH_URL"))
        qputenv("VELDRA_WEATHER_SEARCH_URL", "http://127.0.0.1:9");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
