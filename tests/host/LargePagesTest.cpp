/*
 * Runs a small probe program under chosen environments and reads its output, to check that asking
 * for large pages leaves no trace in the environment passed on. A separate process is needed
 * because the C library reads its tunables once, at program start.
 */
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// A probe that does not start, hangs for ten seconds or exits with an error yields a text that no
// expected prefix matches, so the caller's checks fail.
QString probe(const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VELDRA_LARGE_PAGES_PROBE), {});
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return QStringLiteral("probe failed");
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool grantedOnRequest()
{
    // The kernel puts the active mode in brackets. In madvise mode a program gets large pages only
    // when it asks; a system without this file counts as not granting them.
    QFile file(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    return file.open(QIODevice::ReadOnly) && file.readAll().contains("[madvise]");
}

} // namespace

// The program may start itself again to get large pages; what it hands to the
// programs it opens is the environment it was given.
TEST(LargePages, ProgramsOpenedLaterSeeTheEnvironmentAsItWas)
{
    struct Case
    {
        const char *given; // nullptr: unset
        const char *seen;
    };
    // Unset and empty are separate cases: the probe prints "(unset)" for the first and nothing
    // after the equals sign for the second.
    const Case cases[] = {
        {nullptr, "tunables=(unset)\n"},
        {"glibc.malloc.check=0", "tunables=glibc.malloc.check=0\n"},
        {"", "tunables=\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.given ? c.given : "(unset)");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Both variables are cleared first, so settings of the shell that runs the tests cannot
        // leak into a case.
        environment.remove(QStringLiteral("GLIBC_TUNABLES"));
        environment.remove(QStringLiteral("VELDRA_LARGE_PAGES"));
        if (c.given)
            environment.insert(QStringLiteral("GLIBC_TUNABLES"), QString::fromUtf8(c.given));
        const QString output = probe(environment);
        EXPECT_TRUE(output.startsWith(QString::fromUtf8(c.seen))) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("marker=unset"))) << output.toStdString();
#if defined(__linux__) && defined(__GLIBC__)
        // The probe reads this from /proc/self/environ, which keeps the environment of the
        // program's start and so still shows the setting after the variable was put back.
        if (grantedOnRequest())
            EXPECT_TRUE(output.contains(QStringLiteral("started-with-huge-pages=yes")))
                << output.toStdString();
#endif
    }
}

// A choice the user made for the C library is left alone.
TEST(LargePages, AChoiceOfTheUserIsKept)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("VELDRA_LARGE_PAGES"));
    environment.insert(QStringLiteral("GLIBC_TUNABLES"), QStringLiteral("glibc.malloc.hugetlb=0"));
    const QString output = probe(environment);
    EXPECT_TRUE(output.startsWith(QStringLiteral("tunables=glibc.malloc.hugetlb=0\n")))
        << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("started-with-huge-pages=no"))) << output.toStdString();
}
