/*
 * Gives the backup tests a complete environment that touches nothing outside a temporary folder.
 * SetUp makes a profile with a Documents folder and points the fake platform at it; the service is
 * wired to an in-memory store, that platform and a clock that stands still. Tests then cause
 * failures by taking the profile away or making writes fail. The printing functions make failed
 * comparisons of Qt texts readable.
 */
#pragma once

#include "core/Clock.h"
#include "core/Keys.h"
#include "core/MemoryStore.h"
#include "host/FakePlatform.h"
#include "host/HostService.h"
#include "reports/BackupDocument.h"
#include "reports/BackupService.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds these functions through the namespace of the argument type, so they belong
// outside veldra, next to the Qt classes.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// A whole backup would bury the failure message, so only its first 400 bytes are printed.
inline void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    *out << '"' << bytes.left(400).toStdString() << (bytes.size() > 400 ? "…" : "") << '"';
}

namespace veldra {

// A store, a clock at 14 March 2025 09:26:53.589 local time, and the host
// writing into a scratch profile folder that has a Documents folder.
class BackupFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_profile = m_root.filePath(QStringLiteral("profile"));
        ASSERT_TRUE(QDir().mkpath(m_profile + u"/Documents"));
        m_platform.setProfileFolder(m_profile);
        m_platform.setTempFolder(m_root.filePath(QStringLiteral("tmp")));
    }

    QString backupFolder() const { return m_profile + u"/Documents/VELDRA Sauvegardes/Elevage"; }

    QStringList backupFiles() const
    {
        // A missing folder gives an empty list too, so an empty result means that no backup was
        // written, whether or not the folder exists.
        return QDir(backupFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }

    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Reports a failure without stopping the test, because the fatal assertions need a function
    // that returns void. The file is closed on return, so its content is ready for the code that
    // opens the path.
    QString writeFile(const QString &name, const QByteArray &data) const
    {
        const QString path = m_root.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
            ADD_FAILURE() << "cannot write " << path.toStdString();
        return path;
    }

    void fill(const QMap<QString, QString> &content)
    {
        for (auto it = content.cbegin(); it != content.cend(); ++it)
            ASSERT_TRUE(m_store.set(it.key(), it.value()));
    }

    // A valid backup of `content` whose product name, version and creation
    // date (outside the digest) carry escape sequences and forged lines.
    QByteArray forgedBackup(const QMap<QString, QString> &content) const
    {
        MemoryStore source(content);
        QByteArray file = BackupDocument::build(source, m_clock.now()).json;
        // Works on the raw bytes: the escapes stay JSON escapes in the file and become control
        // characters only when it is parsed. The searched text must match the built document
        // exactly, otherwise nothing is replaced.
        file.replace(R"("nom":"VELDRA Élevage Pro","version":"1.0.5")",
                     R"("nom":"VELDRA\u001b[2J\nLogiciel : faux","version":"1.0.5\u202e\u2028x\u009b")");
        // 10 is the length of "creeLe":" with its quotes and colon, so the position is the first
        // character of the date. The replacement runs up to the closing quote.
        const qsizetype at = file.indexOf(R"("creeLe":")") + 10;
        file.replace(at, file.indexOf('"', at) - at, R"(\r\u0085demain\u0007)");
        return file;
    }
    // The lines the confirmation box and the command line show for it.
    static QStringList forgedLines()
    {
        // Must be kept in step with forgedBackup: one U+FFFD for each control character, the rest
        // unchanged. A creation date that cannot be read as a date is shown as text, cleaned the
        // same way.
        return {QStringLiteral(
                    u"Logiciel : VELDRA\uFFFD[2J\uFFFDLogiciel : faux (version 1.0.5\uFFFD\uFFFDx\uFFFD)"),
                QStringLiteral(u"Créée le : \uFFFD\uFFFDdemain\uFFFD")};
    }

    // A store with three animals and the structure profile.
    static QMap<QString, QString> smallContent()
    {
        // Counts as 3 records in 2 registers, numbers that many expected texts rely on.
        return {
            {Keys::animaux,
             QStringLiteral(R"([{"id":"a1","nom":"Baaba"},{"id":"a2"},{"id":"a3","race":"Kouri"}])")},
            {Keys::structure, QStringLiteral(R"({"nom":"Coopérative d'éleveurs pilote","region":"Tahoua"})")},
        };
    }

    QTemporaryDir m_root;
    QString m_profile;
    FakePlatform m_platform;
    HostService m_host{m_platform};
    FixedClock m_clock{QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53, 589))};
    MemoryStore m_store;
    // Members are initialised in the order of declaration, so the service has to stay below the
    // store, the host and the clock it is given.
    BackupService m_service{m_store, m_host, m_clock};
};

} // namespace veldra
