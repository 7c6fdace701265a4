#pragma once

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

namespace veldra {

// A prepared statement borrowed for one use: reset and unbound when it goes
// out of scope, so that cached statements can be used again.
class SqliteStatement
{
public:
    explicit SqliteStatement(sqlite3_stmt *stmt)
        : m_stmt(stmt)
    { }
    ~SqliteStatement()
    {
        if (m_stmt) {
            sqlite3_reset(m_stmt);
            sqlite3_clear_bindings(m_stmt);
        }
    }
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    explicit operator bool() const { return m_stmt != nullptr; }
    sqlite3_stmt *get() const { return m_stmt; }

    void bind(int index, qint64 value) { sqlite3_bind_int64(m_stmt, index, value); }
    void bind(int index, const QByteArray &bytes)
    {
        sqlite3_bind_blob64(m_stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
    }
    // The bytes must stay unchanged until the statement is stepped.
    void bindStatic(int index, QByteArrayView bytes)
    {
        sqlite3_bind_blob64(m_stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_STATIC);
    }
    void bindText(int index, const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text64(m_stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                            SQLITE_UTF8);
    }
    int step() { return sqlite3_step(m_stmt); }
    bool run()
    {
        const int rc = step();
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }
    // Ready for the next row of a repeated statement, keeping the bindings.
    void reset() { sqlite3_reset(m_stmt); }

    qint64 int64(int column) const { return sqlite3_column_int64(m_stmt, column); }
    // The column's bytes, valid until the next step or reset.
    QByteArrayView view(int column) const
    {
        const void *data = sqlite3_column_blob(m_stmt, column);
        return QByteArrayView(static_cast<const char *>(data), sqlite3_column_bytes(m_stmt, column));
    }
    QByteArray bytes(int column) const { return view(column).toByteArray(); }
    QString text(int column) const
    {
        const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column));
    }

private:
    sqlite3_stmt *m_stmt;
};

} // namespace veldra
