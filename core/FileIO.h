// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Reading, looking at and saving the user's files. Paths are carried losslessly
// (core/PathCodec.h) and every call goes to the system with their exact bytes.

// Refusals the system has no errno for; ErrorText (core/TextFormat.h) gives their texts.
namespace FileError {
// A pipe, a device or a socket where a file was expected: reading one may never end,
// and saving would swap it for a plain file.
inline constexpr int NotRegularFile = 0x7100;
// At the moment of writing the path held another file than the one agreed on.
inline constexpr int ChangedWhileSaving = 0x7101;
} // namespace FileError

// A file's status as read from disk: enough to tell whether it is still the file, and the
// version of it, that was read.
struct CFileStatus
{
    bool valid = false; // false: the status could not be read (or was never read)
    QDateTime modified; // local time, whole seconds: the time messages show
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0; // modification time, nanoseconds since the epoch
    qint64 changedNs = 0;  // status change time, nanoseconds since the epoch
    quint32 mode = 0;      // the permission bits (07777)
    QByteArray target;     // the file's path with every symlink followed

    // The same file and the same version of it: device, inode, size and both times.
    bool SameVersion(const CFileStatus& other) const;
};

struct CFileReadResult
{
    bool ok = false;
    int error = 0; // errno or FileError code of the failed step when !ok
    QByteArray bytes;
    CFileStatus status; // of the file the bytes were read from, taken before reading
};

// Reads the whole file as raw bytes. A folder fails with EISDIR, a pipe, device or socket
// with FileError::NotRegularFile (without being opened).
CFileReadResult ReadWholeFile(const QString& path);

// The status of the file at path, symlinks followed; invalid when it does not exist or
// cannot be read.
CFileStatus ReadFileStatus(const QString& path);

// 0 when path names a regular file (symlinks followed); else ENOENT, EISDIR,
// FileError::NotRegularFile or the errno of the look-up.
int CheckRegularFile(const QString& path);

struct CFileWriteResult
{
    int error = 0;      // 0 when written; else an errno or a FileError code
    QString keptCopy;   // set when a save failed part way: the file's earlier bytes are there
    CFileStatus status; // of the file as written, when written
};

// Writes bytes as the file's whole new contents, keeping what the file is: its mode, owner,
// group, links and extended attributes. A save through a symlink writes the file it leads
// to. Where a new file moved into place keeps all of that, the new bytes go into a file
// beside it that then replaces it in one step; otherwise the file is rewritten in place,
// its space reserved first and a copy of its earlier bytes kept until the new ones are on
// disk. A failure leaves the old bytes in the file, or names the copy holding them.
// Refused: a folder, a pipe or device, and a file without any write permission (even for a
// user who could override that). When expected is valid and the path holds an existing file,
// that file must be the version expected (FileError::ChangedWhileSaving otherwise). Saves of
// one file are kept apart by a lock on it (flock) held from the last look at the version to
// the new text being in place: one that finds it held fails with ChangedWhileSaving at once.
// newFileMode: the permission bits (0777) a file made anew gets, whatever the umask says, so
// that a file deleted since it was read comes back as it was; -1: what the umask gives.
CFileWriteResult WriteFileSafely(const QString& path, const QByteArray& bytes, const CFileStatus& expected,
                                 int newFileMode = -1);

// The same without a check against an expected version; on failure error holds the code.
bool WriteFileSafely(const QString& path, const QByteArray& bytes, int& error);

// Makes a new file at relative ("a/b.html", "/"-separated) below folder and writes bytes as
// its contents; the folder, and those between, are made as needed. Never over anything that
// is there already (EEXIST, a link to nowhere included), and never through a link below the
// folder (ELOOP or ENOTDIR where a folder was to be): what it writes it has made itself. A
// failure leaves no new file behind.
CFileWriteResult CreateFileBelow(const QString& folder, const QString& relative, const QByteArray& bytes);
