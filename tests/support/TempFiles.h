// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A temporary folder for one test, with small helpers to make and read files in it.
class CTempFiles
{
public:
    CTempFiles() = default;
    CTempFiles(const CTempFiles&) = delete;
    CTempFiles& operator=(const CTempFiles&) = delete;
    // Removes everything, names that are not UTF-8 and write-protected folders too, which
    // QTemporaryDir would leave behind.
    ~CTempFiles();

    QString Write(const QString& name, const QByteArray& bytes);
    QString PathOf(const QString& name) const { return m_Dir.filePath(name); }
    static QByteArray Read(const QString& path);
    // The file's bytes, or `missing` when it cannot be read (so that an absent file and an
    // empty one differ in a comparison).
    static QByteArray ReadOr(const QString& path, const QByteArray& missing);
    // Writes the bytes as the file's whole contents; false when that failed.
    static bool WriteTo(const QString& path, const QByteArray& bytes);
    // Sets the file's modification time `seconds` from now.
    static void Touch(const QString& path, int seconds);
    // Nests folders in `folder` (made when missing) until their path is longer than the
    // system opens; the deepest path. They go with the folder, which Qt alone could not
    // remove.
    QString NestPastPathLimit(const QString& folder);

    // Names as the system's bytes, for names that are not UTF-8, which Qt's classes cannot
    // reach: the folder's own bytes with a name in it, and plain POSIX reads and writes.
    QByteArray NativePathOf(const QByteArray& name) const;
    static bool WriteNative(const QByteArray& path, const QByteArray& bytes);
    static QByteArray ReadNativeOr(const QByteArray& path, const QByteArray& missing);
    // The entries of a folder as bytes, sorted, "." and ".." left out.
    static QList<QByteArray> ListNative(const QByteArray& folder);

private:
    QTemporaryDir m_Dir;
    QStringList m_Nested;
};
