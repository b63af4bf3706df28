// SPDX-License-Identifier: MIT
#include "tests/support/TempFiles.h"

#include "core/PathCodec.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QByteArray kLevel(200, 'n'); // the name of each nested folder

// The nested folders below fd, deepest first, one level at a time: their whole paths are
// too long to name.
void RemoveLevels(int fd)
{
    const int next = ::openat(fd, kLevel.constData(), O_RDONLY | O_DIRECTORY);
    if (next < 0)
        return;
    RemoveLevels(next);
    ::close(next);
    ::unlinkat(fd, kLevel.constData(), AT_REMOVEDIR);
}
} // namespace

CTempFiles::~CTempFiles()
{
    // Folders nested past the path limit first: the walk below cannot name them.
    for (const QString& folder : std::as_const(m_Nested)) {
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
        if (fd >= 0) {
            RemoveLevels(fd);
            ::close(fd);
        }
    }
    const QByteArray root = QFile::encodeName(m_Dir.path());
    // First open every folder to its owner, then remove from the leaves up.
    ::nftw(
        root.constData(),
        [](const char* path, const struct stat* status, int type, FTW*) {
            if (type == FTW_D)
                ::chmod(path, (status->st_mode & 07777) | S_IRWXU);
            return 0;
        },
        16, FTW_PHYS | FTW_MOUNT);
    ::nftw(
        root.constData(),
        [](const char* path, const struct stat*, int, FTW*) {
            ::remove(path);
            return 0;
        },
        16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
}

QString CTempFiles::NestPastPathLimit(const QString& folder)
{
    QDir().mkpath(folder);
    m_Nested << folder;
    QString deepest = folder;
    int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    while (fd >= 0 && QFile::encodeName(deepest).size() < PATH_MAX) {
        ::mkdirat(fd, kLevel.constData(), 0700);
        const int next = ::openat(fd, kLevel.constData(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
        deepest += u'/' + QString::fromLatin1(kLevel);
    }
    if (fd >= 0)
        ::close(fd);
    return deepest;
}

QString CTempFiles::Write(const QString& name, const QByteArray& bytes)
{
    const QString path = m_Dir.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteTo(path, bytes);
    return path;
}

QByteArray CTempFiles::Read(const QString& path)
{
    return ReadOr(path, QByteArray());
}

QByteArray CTempFiles::ReadOr(const QString& path, const QByteArray& missing)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : missing;
}

bool CTempFiles::WriteTo(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

void CTempFiles::Touch(const QString& path, int seconds)
{
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(QDateTime::currentDateTime().addSecs(seconds), QFileDevice::FileModificationTime);
}

QByteArray CTempFiles::NativePathOf(const QByteArray& name) const
{
    return QFile::encodeName(m_Dir.path()) + '/' + name;
}

bool CTempFiles::WriteNative(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

QByteArray CTempFiles::ReadNativeOr(const QByteArray& path, const QByteArray& missing)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return missing;
    QByteArray bytes;
    char buffer[65536];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, qsizetype(got));
    ::close(fd);
    return got < 0 ? missing : bytes;
}

QList<QByteArray> CTempFiles::ListNative(const QByteArray& folder)
{
    QList<QByteArray> names = ListFolderNames(folder);
    std::sort(names.begin(), names.end());
    return names;
}
