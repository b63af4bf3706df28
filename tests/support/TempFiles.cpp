#include "tests/support/TempFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>
#include <fcntl.h>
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
    for (const QString& folder : std::as_const(m_Nested)) {
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
        if (fd >= 0) {
            RemoveLevels(fd);
            ::close(fd);
        }
    }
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
