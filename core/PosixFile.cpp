// SPDX-License-Identifier: MIT
#include "core/PosixFile.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace PosixFile {

CFd::~CFd()
{
    Reset(-1);
}

void CFd::Reset(int fd)
{
    if (m_Fd >= 0)
        ::close(m_Fd);
    m_Fd = fd;
}

int LastError()
{
    return errno != 0 ? errno : EIO;
}

QByteArray RealPath(const QByteArray& native)
{
    char* resolved = ::realpath(native.constData(), nullptr);
    if (resolved == nullptr)
        return QByteArray();
    QByteArray path(resolved);
    ::free(resolved);
    return path;
}

CFileStatus StatusOf(const struct stat& status, const QByteArray& target)
{
    constexpr qint64 billion = 1000000000;
    CFileStatus result;
    result.valid = true;
    result.device = quint64(status.st_dev);
    result.inode = quint64(status.st_ino);
    result.size = qint64(status.st_size);
    result.modifiedNs = qint64(status.st_mtim.tv_sec) * billion + status.st_mtim.tv_nsec;
    result.changedNs = qint64(status.st_ctim.tv_sec) * billion + status.st_ctim.tv_nsec;
    result.mode = quint32(status.st_mode & 07777);
    // Whole seconds, as the newer-copy questions show them.
    result.modified = QDateTime::fromSecsSinceEpoch(qint64(status.st_mtim.tv_sec), Qt::LocalTime);
    result.target = target;
    return result;
}

int TypeError(mode_t mode)
{
    if (S_ISDIR(mode))
        return EISDIR;
    return S_ISREG(mode) ? 0 : FileError::NotRegularFile;
}

int WriteAll(int fd, const char* data, qsizetype size, off_t offset)
{
    while (size > 0) {
        const ssize_t done = ::pwrite(fd, data, size_t(size), offset);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return LastError();
        }
        if (done == 0)
            return EIO;
        data += done;
        size -= done;
        offset += done;
    }
    return 0;
}

int ReadAll(int fd, QByteArray& bytes, qint64 sizeHint)
{
    bytes.clear();
    if (sizeHint > 0)
        bytes.reserve(qsizetype(sizeHint));
    char buffer[65536];
    off_t offset = 0;
    for (;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, offset);
        if (got == 0)
            return 0;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return LastError();
        }
        bytes.append(buffer, qsizetype(got));
        offset += got;
    }
}

} // namespace PosixFile
