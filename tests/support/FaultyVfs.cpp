/*
 * Registers a SQLite VFS that sits in front of the default one and injects chosen error codes.
 * SQLite calls the free functions through two tables of pointers: the VFS functions reach their
 * FaultyVfs through pAppData, the file functions reach the real file behind theirs, and both pass
 * the call on. Reads, writes, truncates and syncs first ask fault(), which counts the call and may
 * answer an error in its place. The armed failure and the counts are atomics shared by every file
 * opened through the object.
 */
#include "FaultyVfs.h"

#include <cstddef>

namespace veldra::test {

namespace {

// Our file, followed in the same allocation by the default file system's own.
struct File
{
    // Must stay the first member: SQLite only knows a sqlite3_file pointer, and fileOf() casts it
    // back to File.
    sqlite3_file base;
    FaultyVfs *vfs;
    sqlite3_file *real;
};
// Rounds the size up to a multiple of 8 so the real file behind it is aligned: 24 bytes stay 24,
// while 12 would become 16.
constexpr int kHeader = int((sizeof(File) + 7) / 8 * 8);

File *fileOf(sqlite3_file *f)
{
    return reinterpret_cast<File *>(f);
}

sqlite3_file *real(sqlite3_file *f)
{
    return fileOf(f)->real;
}

const sqlite3_io_methods *methods(sqlite3_file *f)
{
    return real(f)->pMethods;
}

int fileClose(sqlite3_file *f)
{
    return methods(f)->xClose(real(f));
}

int fileRead(sqlite3_file *f, void *buffer, int amount, sqlite3_int64 offset)
{
    // A non-zero code is returned before the real file is touched, so a failed read leaves the
    // buffer as it was; SQLITE_OK is 0 and falls through. The write, truncate and sync below work
    // the same way.
    if (const int rc = fileOf(f)->vfs->fault(FaultyVfs::Op::Read))
        return rc;
    return methods(f)->xRead(real(f), buffer, amount, offset);
}

int fileWrite(sqlite3_file *f, const void *buffer, int amount, sqlite3_int64 offset)
{
    if (const int rc = fileOf(f)->vfs->fault(FaultyVfs::Op::Write))
        return rc;
    return methods(f)->xWrite(real(f), buffer, amount, offset);
}

int fileTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    if (const int rc = fileOf(f)->vfs->fault(FaultyVfs::Op::Truncate))
        return rc;
    return methods(f)->xTruncate(real(f), size);
}

int fileSync(sqlite3_file *f, int flags)
{
    if (const int rc = fileOf(f)->vfs->fault(FaultyVfs::Op::Sync))
        return rc;
    return methods(f)->xSync(real(f), flags);
}

int fileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    return methods(f)->xFileSize(real(f), size);
}

int fileLock(sqlite3_file *f, int level)
{
    return methods(f)->xLock(real(f), level);
}

int fileUnlock(sqlite3_file *f, int level)
{
    return methods(f)->xUnlock(real(f), level);
}

int fileCheckReservedLock(sqlite3_file *f, int *out)
{
    return methods(f)->xCheckReservedLock(real(f), out);
}

int fileControl(sqlite3_file *f, int op, void *arg)
{
    return methods(f)->xFileControl(real(f), op, arg);
}

int fileSectorSize(sqlite3_file *f)
{
    return methods(f)->xSectorSize(real(f));
}

int fileDeviceCharacteristics(sqlite3_file *f)
{
    return methods(f)->xDeviceCharacteristics(real(f));
}

int fileShmMap(sqlite3_file *f, int page, int pageSize, int extend, void volatile **out)
{
    // kMethods announces version 3, so SQLite may call this even when the real file has an older
    // table; the version is checked before reading a pointer that such a table does not contain.
    if (methods(f)->iVersion < 2)
        return SQLITE_IOERR;
    return methods(f)->xShmMap(real(f), page, pageSize, extend, out);
}

int fileShmLock(sqlite3_file *f, int offset, int n, int flags)
{
    if (methods(f)->iVersion < 2)
        return SQLITE_IOERR;
    return methods(f)->xShmLock(real(f), offset, n, flags);
}

void fileShmBarrier(sqlite3_file *f)
{
    if (methods(f)->iVersion >= 2)
        methods(f)->xShmBarrier(real(f));
}

int fileShmUnmap(sqlite3_file *f, int deleteFlag)
{
    if (methods(f)->iVersion < 2)
        return SQLITE_OK;
    return methods(f)->xShmUnmap(real(f), deleteFlag);
}

int fileFetch(sqlite3_file *f, sqlite3_int64 offset, int amount, void **out)
{
    // A null page with SQLITE_OK tells SQLite to read through xRead instead. Pages obtained by
    // mapping do not pass fault() and are not counted as reads.
    if (methods(f)->iVersion < 3) {
        *out = nullptr;
        return SQLITE_OK;
    }
    return methods(f)->xFetch(real(f), offset, amount, out);
}

int fileUnfetch(sqlite3_file *f, sqlite3_int64 offset, void *page)
{
    if (methods(f)->iVersion < 3)
        return SQLITE_OK;
    return methods(f)->xUnfetch(real(f), offset, page);
}

// Filled by position, so the entries must keep the order of the fields in sqlite3_io_methods.
const sqlite3_io_methods kMethods = {
    3,
    fileClose,
    fileRead,
    fileWrite,
    fileTruncate,
    fileSync,
    fileSize,
    fileLock,
    fileUnlock,
    fileCheckReservedLock,
    fileControl,
    fileSectorSize,
    fileDeviceCharacteristics,
    fileShmMap,
    fileShmLock,
    fileShmBarrier,
    fileShmUnmap,
    fileFetch,
    fileUnfetch,
};

FaultyVfs *self(sqlite3_vfs *vfs)
{
    return static_cast<FaultyVfs *>(vfs->pAppData);
}

sqlite3_vfs *baseOf(sqlite3_vfs *vfs)
{
    return self(vfs)->base();
}

int vfsOpen(sqlite3_vfs *vfs, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
{
    File *file = fileOf(f);
    file->vfs = self(vfs);
    file->real = reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(f) + kHeader);
    // Cleared so that an open which fails before setting the methods is seen as having none.
    file->real->pMethods = nullptr;
    const int rc = baseOf(vfs)->xOpen(baseOf(vfs), name, file->real, flags, outFlags);
    // SQLite closes a file whose methods are set, even when the open failed.
    file->base.pMethods = file->real->pMethods ? &kMethods : nullptr;
    return rc;
}

int vfsDelete(sqlite3_vfs *vfs, const char *name, int syncDir)
{
    // The default file system gets its own pointer, not ours, as it may read its private data from
    // it.
    return baseOf(vfs)->xDelete(baseOf(vfs), name, syncDir);
}

int vfsAccess(sqlite3_vfs *vfs, const char *name, int flags, int *out)
{
    return baseOf(vfs)->xAccess(baseOf(vfs), name, flags, out);
}

int vfsFullPathname(sqlite3_vfs *vfs, const char *name, int size, char *out)
{
    return baseOf(vfs)->xFullPathname(baseOf(vfs), name, size, out);
}

void *vfsDlOpen(sqlite3_vfs *vfs, const char *name)
{
    return baseOf(vfs)->xDlOpen(baseOf(vfs), name);
}

void vfsDlError(sqlite3_vfs *vfs, int size, char *out)
{
    baseOf(vfs)->xDlError(baseOf(vfs), size, out);
}

void (*vfsDlSym(sqlite3_vfs *vfs, void *handle, const char *symbol))(void)
{
    return baseOf(vfs)->xDlSym(baseOf(vfs), handle, symbol);
}

void vfsDlClose(sqlite3_vfs *vfs, void *handle)
{
    baseOf(vfs)->xDlClose(baseOf(vfs), handle);
}

int vfsRandomness(sqlite3_vfs *vfs, int size, char *out)
{
    return baseOf(vfs)->xRandomness(baseOf(vfs), size, out);
}

int vfsSleep(sqlite3_vfs *vfs, int microseconds)
{
    return baseOf(vfs)->xSleep(baseOf(vfs), microseconds);
}

int vfsCurrentTime(sqlite3_vfs *vfs, double *out)
{
    return baseOf(vfs)->xCurrentTime(baseOf(vfs), out);
}

int vfsGetLastError(sqlite3_vfs *vfs, int size, char *out)
{
    return baseOf(vfs)->xGetLastError(baseOf(vfs), size, out);
}

int vfsCurrentTimeInt64(sqlite3_vfs *vfs, sqlite3_int64 *out)
{
    return baseOf(vfs)->xCurrentTimeInt64(baseOf(vfs), out);
}

} // namespace

// The default is looked up before this one is registered; the other way round, the lookup would
// return this object and each call would forward to itself.
FaultyVfs::FaultyVfs()
    : m_base(sqlite3_vfs_find(nullptr))
{
    m_vfs.iVersion = 2;
    m_vfs.szOsFile = kHeader + m_base->szOsFile;
    m_vfs.mxPathname = m_base->mxPathname;
    m_vfs.zName = "veldra-faulty";
    m_vfs.pAppData = this;
    m_vfs.xOpen = vfsOpen;
    m_vfs.xDelete = vfsDelete;
    m_vfs.xAccess = vfsAccess;
    m_vfs.xFullPathname = vfsFullPathname;
    m_vfs.xDlOpen = vfsDlOpen;
    m_vfs.xDlError = vfsDlError;
    m_vfs.xDlSym = vfsDlSym;
    m_vfs.xDlClose = vfsDlClose;
    m_vfs.xRandomness = vfsRandomness;
    m_vfs.xSleep = vfsSleep;
    m_vfs.xCurrentTime = vfsCurrentTime;
    m_vfs.xGetLastError = vfsGetLastError;
    m_vfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
    sqlite3_vfs_register(&m_vfs, 1);
}

// Connections opened through this object must be closed first, since they keep using m_vfs, which
// goes away with it.
FaultyVfs::~FaultyVfs()
{
    sqlite3_vfs_unregister(&m_vfs);
    sqlite3_vfs_register(m_base, 1);
}

void FaultyVfs::fail(Op op, int n, int code, bool sticky)
{
    for (auto &count : m_calls)
        count.store(0);
    m_fired.store(false);
    m_at.store(n);
    m_code.store(code);
    m_sticky.store(sticky);
    // Stored last, so a thread that sees the new operation also sees the count, code and
    // stickiness that go with it.
    m_op.store(int(op));
}

void FaultyVfs::disarm()
{
    m_op.store(-1);
}

int FaultyVfs::fault(Op op)
{
    // Counted even when nothing is armed, and the atomic increment gives each concurrent call its
    // own number. After fail(Write, 3, SQLITE_FULL), writes 1 and 2 go through, 3 fails and 4 goes
    // through again; with sticky, 4 and later ones fail too.
    const int call = ++m_calls[int(op)];
    if (m_op.load() != int(op))
        return SQLITE_OK;
    const int at = m_at.load();
    if (call == at || (m_sticky.load() && call > at)) {
        m_fired.store(true);
        return m_code.load();
    }
    return SQLITE_OK;
}

} // namespace veldra::test
