#pragma once

#include <sqlite3.h>

#include <atomic>

namespace veldra::test {

// A SQLite file system that hands every call to the default one and can make
// one kind of call fail, as a failing or full disk would. While it exists it
// is the default file system of every connection opened in the process.
//
//     FaultyVfs vfs;
//     vfs.fail(FaultyVfs::Op::Write, 3, SQLITE_FULL); // the third write from now fails
//
// Calls are counted over every file (database, log, journal) and every
// connection.
class FaultyVfs
{
public:
    enum class Op { Read, Write, Sync, Truncate };
    static constexpr int kOpCount = 4;

    FaultyVfs();
    ~FaultyVfs();
    FaultyVfs(const FaultyVfs &) = delete;
    FaultyVfs &operator=(const FaultyVfs &) = delete;

    // From now on, the n-th call of `op` (1 for the next one) answers `code`,
    // and so does every later one of that kind when `sticky` (a disk that stays
    // full). Counts start again from zero.
    void fail(Op op, int n, int code, bool sticky = false);
    // No more failures; the counts go on.
    void disarm();
    // Calls of `op` since the last fail() (or since creation).
    int calls(Op op) const { return m_calls[int(op)].load(); }
    // Whether the armed failure was answered at least once.
    bool fired() const { return m_fired.load(); }

    // Used by the file methods.
    int fault(Op op);
    sqlite3_vfs *base() const { return m_base; }

private:
    sqlite3_vfs m_vfs{};
    sqlite3_vfs *m_base = nullptr;
    std::atomic<int> m_calls[kOpCount]{};
    std::atomic<int> m_op{-1};
    std::atomic<int> m_at{0};
    std::atomic<int> m_code{SQLITE_OK};
    std::atomic<bool> m_sticky{false};
    std::atomic<bool> m_fired{false};
};

} // namespace veldra::test
