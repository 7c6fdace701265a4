/*
 * Checks how the argument list becomes options: absent options stay empty, the screenshot request
 * is read whichever side of it the size stands, and bad input ends in an error text.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

using namespace veldra;

TEST(CommandLine, ReadsTheDataFolderAndTheScreenshotRequest)
{
    // The list starts with a program name, as a real argument list does, so the cases give just
    // what follows it.
    auto parse = [](std::initializer_list<const char *> args) {
        QStringList list{QStringLiteral("veldra")};
        for (const char *a : args)
            list.append(QString::fromUtf8(a));
        return CommandLineOptions::parse(list);
    };

    CommandLineOptions plain = parse({});
    EXPECT_TRUE(plain.dataDir.isEmpty());
    EXPECT_FALSE(plain.screenshot);
    EXPECT_TRUE(plain.error.isEmpty());

    CommandLineOptions shot
        = parse({"--data-dir", "/d", "--screenshot", "animaux", "a.png", "--size", "1000x700"});
    EXPECT_EQ(shot.dataDir, QStringLiteral("/d"));
    ASSERT_TRUE(shot.screenshot);
    EXPECT_EQ(shot.screenshot->module, QStringLiteral("animaux"));
    EXPECT_EQ(shot.screenshot->file, QStringLiteral("a.png"));
    EXPECT_EQ(shot.screenshot->size, QSize(1000, 700));
    EXPECT_EQ(parse({"--size", "1200x800", "--screenshot", "x", "b.png"}).screenshot->size, QSize(1200, 800));

    // In turn: an option without its value, a screenshot without a file, a size that is not
    // numbers, an unknown option, and a size without a screenshot.
    for (auto args : {std::initializer_list<const char *>{"--data-dir"},
                      {"--screenshot", "animaux"},
                      {"--screenshot", "a", "b.png", "--size", "big"},
                      {"--inconnu"},
                      {"--size", "1000x700"}})
        EXPECT_FALSE(parse(args).error.isEmpty());
}
