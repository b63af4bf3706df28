#pragma once

#include <QByteArray>
#include <QString>

struct CFileReadResult
{
    bool ok = false;
    int error = 0; // errno of the failed step when !ok
    QByteArray bytes;
};

// Reads the whole file as raw bytes. A folder fails with EISDIR, a pipe or device with EINVAL.
CFileReadResult ReadWholeFile(const QString& path);

// Writes bytes as the file's whole new contents: into a new file beside it, then moved
// into place, so a failure leaves the old file whole. An existing file keeps its
// permissions, and one without any write permission is refused even where the user
// could override that. On failure error holds the errno to report.
bool WriteFileSafely(const QString& path, const QByteArray& bytes, int& error);
