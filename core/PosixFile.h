// SPDX-License-Identifier: MIT
#pragma once

#include "core/FileIO.h"

#include <QByteArray>
#include <utility>

#include <sys/stat.h>
#include <sys/types.h>

// The small POSIX pieces the file reader and the safe save share. Qt's file classes are
// not used for the user's files: they cannot keep a file's owner, links or identity when
// saving, and they re-encode names lossily.
namespace PosixFile {

// Owns a file descriptor: closed on every path.
class CFd
{
public:
    CFd() = default;
    explicit CFd(int fd) : m_Fd(fd) {}
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    ~CFd();
    int Get() const { return m_Fd; }
    bool IsOpen() const { return m_Fd >= 0; }
    // Gives the descriptor up without closing it.
    int Release() { return std::exchange(m_Fd, -1); }
    // Closes the one held, and holds fd.
    void Reset(int fd);

private:
    int m_Fd = -1;
};

// The errno left by a failed call, or EIO when the call left none.
int LastError();

// The path with every symlink followed; empty when it cannot be resolved.
QByteArray RealPath(const QByteArray& native);

CFileStatus StatusOf(const struct stat& status, const QByteArray& target);

// Why a file of this type is not read or written as a document: EISDIR, NotRegularFile,
// or 0 for a regular file.
int TypeError(mode_t mode);

// Writes all of data at offset (retrying short writes); 0 or the errno.
int WriteAll(int fd, const char* data, qsizetype size, off_t offset);

// Reads the whole file from its start; sizeHint (its size as last seen) only reserves
// room. 0 or the errno.
int ReadAll(int fd, QByteArray& bytes, qint64 sizeHint);

} // namespace PosixFile
