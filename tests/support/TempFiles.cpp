#include "tests/support/TempFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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
