// SPDX-License-Identifier: MIT
// The safe save. QSaveFile cannot serve here: it always writes a new file and renames it
// into place, which gives the file to the saver, splits hard links, drops extended
// attributes and needs a writable folder. This chooses between that rename and a careful
// rewrite in place, at the level of the system calls.
#include "core/FileIO.h"

#include "core/PathCodec.h"
#include "core/PosixFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

using namespace PosixFile;

namespace {

// Returned by the rename step when it finds that a rename cannot keep the file what it is
// after all: the caller rewrites the file in place instead.
constexpr int FallBackInPlace = -1;

// Where a save writes: the file the path leads to, every symlink followed, and whether it
// exists yet.
struct CSaveTarget
{
    QByteArray path;
    QByteArray folder;
    QByteArray name;
    bool exists = false;
    struct stat status = {};
};

QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// Follows symlinks to the file a write would reach, which need not exist yet.
int ResolveTarget(const QByteArray& native, QByteArray& target)
{
    QByteArray current = native;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status;
        if (::lstat(current.constData(), &status) != 0) {
            target = current;
            return errno == ENOENT ? 0 : LastError();
        }
        if (!S_ISLNK(status.st_mode)) {
            target = current;
            return 0;
        }
        QByteArray link(qsizetype(status.st_size > 0 ? status.st_size : 4096) + 1, '\0');
        const ssize_t length = ::readlink(current.constData(), link.data(), size_t(link.size()));
        if (length < 0 || length >= link.size())
            return length < 0 ? LastError() : ENAMETOOLONG;
        link.truncate(length);
        current = link.startsWith('/') ? link : FolderOf(current) + '/' + link;
    }
    return ELOOP;
}

// The access the effective user has, as the system would grant it to a write.
bool MayAccess(const QByteArray& path, int mode)
{
    return ::faccessat(AT_FDCWD, path.constData(), mode, AT_EACCESS) == 0;
}

// Why the target cannot be written at all, as an errno; 0 when nothing stands in the way.
int Inspect(const QByteArray& native, CSaveTarget& target)
{
    if (const int error = ResolveTarget(native, target.path); error != 0)
        return error;
    target.folder = FolderOf(target.path);
    target.name = target.path.mid(target.path.lastIndexOf('/') + 1);
    if (::lstat(target.path.constData(), &target.status) == 0) {
        target.exists = true;
        // A pipe or device would be swapped for a plain file, or written to without end.
        if (const int error = TypeError(target.status.st_mode); error != 0)
            return error;
        if (!MayAccess(target.path, W_OK))
            return LastError();
        // Write protection holds for every user: a file nobody may write is not replaced.
        if ((target.status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return EACCES;
        return 0;
    }
    if (errno != ENOENT)
        return LastError();
    struct stat folder;
    if (::stat(target.folder.constData(), &folder) != 0)
        return LastError();
    if (!S_ISDIR(folder.st_mode))
        return ENOTDIR;
    return MayAccess(target.folder, W_OK | X_OK) ? 0 : LastError();
}

bool InOwnGroups(gid_t group)
{
    if (group == ::getegid())
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = ::getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

// True when a new file moved over the old one is the same file to everyone: the old one
// has no second name, a new file can be made beside it, and the new one can be given the
// old one's owner and group (so set-id bits stay with the owner they had). A new owner is
// also what a sticky folder refuses the rename for, so that needs no test of its own.
bool RenameKeepsIdentity(const CSaveTarget& target)
{
    const struct stat& file = target.status;
    if (file.st_nlink != 1 || !MayAccess(target.folder, W_OK | X_OK))
        return false;
    const uid_t me = ::geteuid();
    if (me != 0 && (file.st_uid != me || !InOwnGroups(file.st_gid)))
        return false;
    // Access lists, security labels and the like belong to the inode and would be lost.
    const ssize_t attributes = ::llistxattr(target.path.constData(), nullptr, 0);
    return attributes == 0 || (attributes < 0 && (errno == ENOTSUP || errno == ENOSYS));
}

// The start of the file's name for a file made beside it, short enough that the whole name
// stays within the system's limit.
QByteArray NameStem(const CSaveTarget& target)
{
    return target.name.left(200);
}

bool IsPermissionError(int error)
{
    return error == EACCES || error == EPERM;
}

// The file found at the target when the save began must still be there, and when a
// version was agreed on, be that version.
int CheckStillThere(const CSaveTarget& target, const CFileStatus& expected)
{
    struct stat now;
    if (::lstat(target.path.constData(), &now) != 0 || now.st_dev != target.status.st_dev ||
        now.st_ino != target.status.st_ino)
        return FileError::ChangedWhileSaving;
    if (expected.valid && !expected.SameVersion(StatusOf(now, QByteArray())))
        return FileError::ChangedWhileSaving;
    return 0;
}

void SyncFolder(const QByteArray& folder)
{
    const CFd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.IsOpen())
        ::fsync(dir.Get()); // the data is written already; this only hastens the name
}

int WrittenStatus(int fd, const QByteArray& path, CFileStatus& status)
{
    struct stat now;
    if (::fstat(fd, &now) != 0)
        return LastError();
    status = StatusOf(now, RealPath(path));
    return 0;
}

// Two saves of one file (two windows, two --fix runs, a window and a run) could each find the
// version they expect and then each put their own text in its place, the first one's lost
// without a word. Each save holds the file's lock from that look until its text is in place,
// so that the look and the replacing are one step to every other save. A save that finds the
// lock held leaves the file to the other, which is changing it: ChangedWhileSaving, at once,
// never a wait. A file system without locks has none to take.
int LockFile(const CSaveTarget& target, CFd& lock)
{
    constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(target.path.constData(), O_RDONLY | flags);
    if (fd < 0 && IsPermissionError(errno))
        fd = ::open(target.path.constData(), O_WRONLY | flags); // a file its owner may write, not read
    if (fd < 0)
        return errno == ENOENT || errno == ELOOP ? FileError::ChangedWhileSaving : LastError();
    CFd opened(fd);
    struct stat status;
    if (::fstat(opened.Get(), &status) != 0)
        return LastError();
    if (status.st_dev != target.status.st_dev || status.st_ino != target.status.st_ino)
        return FileError::ChangedWhileSaving;
    if (::flock(opened.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return FileError::ChangedWhileSaving;
        if (errno != ENOLCK && errno != EINVAL && errno != EOPNOTSUPP && errno != ENOSYS)
            return LastError();
    }
    lock.Reset(opened.Release());
    return 0;
}

// A file this save made, removed again unless the save keeps it.
class CMadeFile
{
public:
    explicit CMadeFile(QByteArray path) : m_Path(std::move(path)) {}
    CMadeFile(const CMadeFile&) = delete;
    CMadeFile& operator=(const CMadeFile&) = delete;
    ~CMadeFile()
    {
        if (!m_Path.isEmpty())
            ::unlink(m_Path.constData());
    }
    const QByteArray& Path() const { return m_Path; }
    void Keep() { m_Path.clear(); }

private:
    QByteArray m_Path;
};

int ReplaceByRename(const CSaveTarget& target, const QByteArray& bytes, const CFileStatus& expected,
                    CFileStatus& written)
{
    QByteArray name = target.folder + "/." + NameStem(target) + ".XXXXXX";
    const CFd fd(::mkostemp(name.data(), O_CLOEXEC));
    if (!fd.IsOpen())
        return IsPermissionError(errno) ? FallBackInPlace : LastError();
    CMadeFile made(name);
    if (const int error = WriteAll(fd.Get(), bytes.constData(), bytes.size(), 0); error != 0)
        return error;
    // Owner first: a change of owner clears the set-id bits that the mode then restores.
    const struct stat& old = target.status;
    if (::fchown(fd.Get(), old.st_uid, old.st_gid) != 0)
        return IsPermissionError(errno) ? FallBackInPlace : LastError();
    if (::fchmod(fd.Get(), old.st_mode & 07777) != 0 || ::fsync(fd.Get()) != 0)
        return LastError();
    if (const int error = CheckStillThere(target, expected); error != 0)
        return error;
    if (::rename(name.constData(), target.path.constData()) != 0)
        return IsPermissionError(errno) ? FallBackInPlace : LastError();
    made.Keep();
    SyncFolder(target.folder);
    return WrittenStatus(fd.Get(), target.path, written);
}

// Makes a copy of the file's earlier bytes beside it, or in the temporary folder when its
// own folder takes no new file. 0 or the errno of the last place tried.
int MakeKeptCopy(const CSaveTarget& target, const QByteArray& old, QByteArray& copy)
{
    const char* temp = ::getenv("TMPDIR");
    const QByteArray tempFolder =
        temp != nullptr && *temp != '\0' ? QByteArray(temp) : QByteArrayLiteral("/tmp");
    int error = 0;
    for (const QByteArray& folder : {target.folder, tempFolder}) {
        QByteArray name = folder + '/' + NameStem(target) + ".XXXXXX.bak";
        const CFd fd(::mkostemps(name.data(), 4, O_CLOEXEC));
        if (!fd.IsOpen()) {
            error = LastError();
            continue;
        }
        CMadeFile made(name);
        error = WriteAll(fd.Get(), old.constData(), old.size(), 0);
        if (error == 0 && ::fsync(fd.Get()) != 0)
            error = LastError();
        if (error == 0) {
            made.Keep();
            copy = name;
            return 0;
        }
    }
    return error;
}

// Makes sure the new size fits on the disk before anything of the old bytes is overwritten.
int Reserve(int fd, qint64 oldSize, qint64 newSize)
{
    if (newSize == 0)
        return 0;
    const int error = ::posix_fallocate(fd, 0, off_t(newSize));
    // A file system that reserves nothing leaves the writes to report a full disk.
    if (error == 0 || error == EOPNOTSUPP || error == EINVAL)
        return 0;
    // A partial reservation may have grown the file. Should shrinking it back fail as well, the
    // reservation's error is still the one that stopped the save.
    if (newSize > oldSize) {
        [[maybe_unused]] const int shrunk = ::ftruncate(fd, off_t(oldSize));
    }
    return error;
}

int WriteWhole(int fd, const QByteArray& bytes)
{
    int error = WriteAll(fd, bytes.constData(), bytes.size(), 0);
    if (error == 0 && ::ftruncate(fd, off_t(bytes.size())) != 0)
        error = LastError();
    if (error == 0 && ::fsync(fd) != 0)
        error = LastError();
    return error;
}

int RewriteInPlace(const CSaveTarget& target, const QByteArray& bytes, const CFileStatus& expected,
                   CFileWriteResult& result)
{
    // Read and write: the earlier bytes are kept aside before any of them is overwritten.
    const CFd fd(::open(target.path.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (!fd.IsOpen())
        return LastError();
    struct stat opened;
    if (::fstat(fd.Get(), &opened) != 0)
        return LastError();
    if (opened.st_dev != target.status.st_dev || opened.st_ino != target.status.st_ino ||
        (expected.valid && !expected.SameVersion(StatusOf(opened, QByteArray()))))
        return FileError::ChangedWhileSaving;
    QByteArray old;
    if (const int error = ReadAll(fd.Get(), old, opened.st_size); error != 0)
        return error;
    QByteArray copyName;
    if (const int error = MakeKeptCopy(target, old, copyName); error != 0)
        return error;
    CMadeFile copy(copyName);
    if (const int error = Reserve(fd.Get(), old.size(), bytes.size()); error != 0)
        return error;
    const int error = WriteWhole(fd.Get(), bytes);
    if (error == 0)
        return WrittenStatus(fd.Get(), target.path, result.status);
    // Put the earlier bytes back; only when that fails too does the copy stay, named.
    if (WriteWhole(fd.Get(), old) != 0) {
        result.keptCopy = DecodePath(copy.Path());
        copy.Keep();
    }
    return error;
}

int CreateNew(const CSaveTarget& target, const QByteArray& bytes, int mode, CFileStatus& written)
{
    // The mode the user's umask and the folder's default access list give a new file; or
    // the one asked for, set before any byte is in it: made private, then given its mode.
    const CFd fd(::open(target.path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                        mode < 0 ? 0666 : 0600));
    if (!fd.IsOpen())
        return LastError();
    CMadeFile made(target.path);
    if (mode >= 0 && ::fchmod(fd.Get(), mode_t(mode) & 0777) != 0)
        return LastError();
    int error = WriteAll(fd.Get(), bytes.constData(), bytes.size(), 0);
    if (error == 0 && ::fsync(fd.Get()) != 0)
        error = LastError();
    if (error != 0)
        return error;
    made.Keep();
    SyncFolder(target.folder);
    return WrittenStatus(fd.Get(), target.path, written);
}

} // namespace

CFileWriteResult WriteFileSafely(const QString& path, const QByteArray& bytes, const CFileStatus& expected,
                                 int newFileMode)
{
    CFileWriteResult result;
    bool encodable = false;
    const QByteArray native = EncodePath(path, &encodable);
    if (path.isEmpty() || !encodable) {
        result.error = path.isEmpty() ? ENOENT : EILSEQ;
        return result;
    }
    CSaveTarget target;
    result.error = Inspect(native, target);
    if (result.error != 0)
        return result;
    if (!target.exists) {
        result.error = CreateNew(target, bytes, newFileMode, result.status);
        return result;
    }
    if (expected.valid && !expected.SameVersion(StatusOf(target.status, QByteArray()))) {
        result.error = FileError::ChangedWhileSaving;
        return result;
    }
    CFd lock;
    if (result.error = LockFile(target, lock); result.error != 0)
        return result;
    result.error = RenameKeepsIdentity(target) ? ReplaceByRename(target, bytes, expected, result.status)
                                               : FallBackInPlace;
    if (result.error == FallBackInPlace)
        result.error = RewriteInPlace(target, bytes, expected, result);
    return result;
}

bool WriteFileSafely(const QString& path, const QByteArray& bytes, int& error)
{
    error = WriteFileSafely(path, bytes, CFileStatus()).error;
    return error == 0;
}

namespace {

// Makes the folder and those above it that are missing, following links as the path names
// them (the folder is the caller's own choice). An open descriptor of it, or -1 with errno.
int OpenMadeFolder(const QByteArray& folder)
{
    int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT)
        return fd;
    const QByteArray parent = FolderOf(folder);
    if (parent != folder) {
        const CFd above(OpenMadeFolder(parent));
        if (!above.IsOpen())
            return -1;
    }
    if (::mkdir(folder.constData(), 0777) != 0 && errno != EEXIST)
        return -1;
    return ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The folder named below the open one, made when missing; never one reached through a link.
int OpenChildFolder(int parent, const QByteArray& name)
{
    if (::mkdirat(parent, name.constData(), 0777) != 0 && errno != EEXIST)
        return -1;
    return ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

} // namespace

CFileWriteResult CreateFileBelow(const QString& folder, const QString& relative, const QByteArray& bytes)
{
    CFileWriteResult result;
    bool folderOk = false, relativeOk = false;
    QByteArray base = EncodePath(folder, &folderOk);
    while (base.size() > 1 && base.endsWith('/'))
        base.chop(1);
    const QByteArray below = EncodePath(relative, &relativeOk);
    if (!folderOk || !relativeOk || base.isEmpty() || below.isEmpty()) {
        result.error = folderOk && relativeOk ? ENOENT : EILSEQ;
        return result;
    }
    QList<QByteArray> names = below.split('/');
    // Only names that go down: ".." or "." would leave the folder or name it again.
    if (std::any_of(names.begin(), names.end(),
                    [](const QByteArray& name) { return name.isEmpty() || name == "." || name == ".."; })) {
        result.error = EINVAL;
        return result;
    }
    auto dir = std::make_unique<CFd>(OpenMadeFolder(base));
    for (qsizetype i = 0; dir->IsOpen() && i + 1 < names.size(); ++i)
        dir = std::make_unique<CFd>(OpenChildFolder(dir->Get(), names[i]));
    if (!dir->IsOpen()) {
        result.error = LastError();
        return result;
    }
    const QByteArray& name = names.last();
    const CFd fd(
        ::openat(dir->Get(), name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd.IsOpen()) {
        result.error = LastError();
        return result;
    }
    int error = WriteAll(fd.Get(), bytes.constData(), bytes.size(), 0);
    if (error == 0 && ::fsync(fd.Get()) != 0)
        error = LastError();
    if (error != 0) {
        ::unlinkat(dir->Get(), name.constData(), 0);
        result.error = error;
        return result;
    }
    ::fsync(dir->Get()); // the data is written already; this only hastens the name
    struct stat now;
    if (::fstat(fd.Get(), &now) == 0)
        result.status = StatusOf(now, RealPath(base + '/' + below));
    return result;
}
