/*
 * Gives each test its own scratch folder and a host service that sees the disk, the clock and
 * program launches through a fake platform. Tests steer m_platform, call m_host, then inspect
 * files and recorded launches.
 */
#pragma once

#include "QtPrinters.h"
#include "host/FakePlatform.h"
#include "host/HostService.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace veldra {

// A profile folder and a temporary folder inside one scratch folder, served
// through the fake platform.
class HostFixture : public ::testing::Test
{
protected:
    // A derived fixture that overrides this must call it first, because the path helpers depend on
    // m_profile and m_temp.
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_profile = m_root.filePath(QStringLiteral("profile"));
        m_temp = m_root.filePath(QStringLiteral("tmp"));
        ASSERT_TRUE(QDir().mkpath(m_profile));
        ASSERT_TRUE(QDir().mkpath(m_temp));
        m_platform.setProfileFolder(m_profile);
        m_platform.setTempFolder(m_temp);
    }

    QString inProfile(const QString &relative) const { return m_profile + u'/' + relative; }
    QString inTemp(const QString &relative) const { return m_temp + u'/' + relative; }

    void makeFolder(const QString &path) const { ASSERT_TRUE(QDir().mkpath(path)); }

    // A failed assertion leaves just this helper, so the calling test carries on with its next
    // line.
    static void writeFile(const QString &path, const QByteArray &data)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(data), data.size());
    }

    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        // A file that cannot be opened reads as empty, just like an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Every file and folder under the scratch folder, to show that nothing changed.
    QStringList tree() const
    {
        // Holds paths, not contents, sorted because the iterator promises no order.
        QStringList entries;
        QDirIterator it(m_root.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            entries.append(it.next());
        entries.sort();
        return entries;
    }

    // Stays at the default time even after a test moves the clock.
    static QString stamp() { return QString::number(FakePlatform::defaultTime.count()); }

    QTemporaryDir m_root;
    QString m_profile;
    QString m_temp;
    FakePlatform m_platform;
    // Built from m_platform, so it must be declared after it.
    HostService m_host{m_platform};
};

} // namespace veldra
