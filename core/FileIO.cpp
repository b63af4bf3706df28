#include "core/FileIO.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes a file descriptor on every path.
struct CFdCloser
{
    int fd = -1;
    ~CFdCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The errno left by a failed call, or EIO when the call left none.
int LastError()
{
    return errno != 0 ? errno : EIO;
}

// Why path cannot be written as a file, as an errno; 0 when nothing stands in the way.
// existingMode is the permission bits of the file there, -1 when there is none.
// Checked first because the new file replaces the old one by a rename, which the old
// file's own permissions would not stop.
int WriteObstacle(const QByteArray& nativePath, const QString& path, int& existingMode)
{
    existingMode = -1;
    struct stat target;
    if (::stat(nativePath.constData(), &target) == 0) {
        existingMode = target.st_mode & 07777;
        if (S_ISDIR(target.st_mode))
            return EISDIR;
        // A new file moved into place would swap a pipe or device for a plain file.
        if (!S_ISREG(target.st_mode))
            return EINVAL;
        if (::access(nativePath.constData(), W_OK) != 0)
            return LastError();
        // Write protection holds for every user: a file nobody may write is not replaced.
        if ((target.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return EACCES;
    } else if (errno != ENOENT) {
        return LastError();
    }
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    struct stat dir;
    if (::stat(folder.constData(), &dir) != 0)
        return LastError();
    if (!S_ISDIR(dir.st_mode))
        return ENOTDIR;
    if (::access(folder.constData(), W_OK | X_OK) != 0)
        return LastError();
    return 0;
}

} // namespace

CFileReadResult ReadWholeFile(const QString& path)
{
    CFileReadResult result;
    const QByteArray nativePath = QFile::encodeName(path);
    CFdCloser file;
    // Without O_NONBLOCK opening a pipe waits for a writer; on a plain file it changes nothing.
    file.fd = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file.fd < 0) {
        result.error = LastError();
        return result;
    }
    struct stat status;
    if (::fstat(file.fd, &status) != 0) {
        result.error = LastError();
        return result;
    }
    // A folder opens for reading here; it is not a file to edit.
    if (S_ISDIR(status.st_mode)) {
        result.error = EISDIR;
        return result;
    }
    // Nor is a pipe or a device, which may never end.
    if (!S_ISREG(status.st_mode)) {
        result.error = EINVAL;
        return result;
    }
    QByteArray bytes;
    if (status.st_size > 0)
        bytes.reserve(static_cast<qsizetype>(status.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.fd, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            result.error = LastError();
            return result;
        }
        bytes.append(buffer, static_cast<qsizetype>(got));
    }
    result.ok = true;
    result.bytes = std::move(bytes);
    return result;
}

bool WriteFileSafely(const QString& path, const QByteArray& bytes, int& error)
{
    error = 0;
    if (path.isEmpty()) {
        error = ENOENT;
        return false;
    }
    const QByteArray nativePath = QFile::encodeName(path);
    int existingMode = -1;
    error = WriteObstacle(nativePath, path, existingMode);
    if (error != 0)
        return false;

    QSaveFile file(path);
    // Never fall back to writing over the old file in place.
    file.setDirectWriteFallback(false);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        error = LastError();
        return false;
    }
    // The new file takes the old one's exact mode bits, which QSaveFile copies only as far
    // as the current user's view of them goes.
    if (existingMode >= 0 && ::fchmod(file.handle(), static_cast<mode_t>(existingMode)) != 0) {
        error = LastError();
        file.cancelWriting();
        return false;
    }
    errno = 0;
    if (file.write(bytes) != bytes.size()) {
        error = LastError();
        file.cancelWriting();
        return false;
    }
    errno = 0;
    if (!file.commit()) {
        error = LastError();
        return false;
    }
    return true;
}
