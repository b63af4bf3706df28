// SPDX-License-Identifier: MIT
#include "core/FileIO.h"

#include "core/PathCodec.h"
#include "core/PosixFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace PosixFile;

bool CFileStatus::SameVersion(const CFileStatus& other) const
{
    return valid == other.valid && device == other.device && inode == other.inode && size == other.size &&
           modifiedNs == other.modifiedNs && changedNs == other.changedNs;
}

CFileReadResult ReadWholeFile(const QString& path)
{
    CFileReadResult result;
    bool encodable = false;
    const QByteArray native = EncodePath(path, &encodable);
    if (!encodable) {
        result.error = EILSEQ;
        return result;
    }
    // Looked at before opening: opening a device can act on it, and a pipe waits for a writer.
    if (const int error = CheckRegularFile(path); error != 0) {
        result.error = error;
        return result;
    }
    // O_NONBLOCK in case the path became a pipe since; on a plain file it changes nothing.
    const CFd file(::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!file.IsOpen()) {
        result.error = LastError();
        return result;
    }
    struct stat status;
    if (::fstat(file.Get(), &status) != 0) {
        result.error = LastError();
        return result;
    }
    if (const int error = TypeError(status.st_mode); error != 0) {
        result.error = error;
        return result;
    }
    result.status = StatusOf(status, RealPath(native));
    if (const int error = ReadAll(file.Get(), result.bytes, status.st_size); error != 0) {
        result.error = error;
        result.bytes.clear();
        result.status = CFileStatus();
        return result;
    }
    result.ok = true;
    return result;
}

CFileStatus ReadFileStatus(const QString& path)
{
    if (path.isEmpty())
        return CFileStatus();
    bool encodable = false;
    const QByteArray native = EncodePath(path, &encodable);
    struct stat status;
    if (!encodable || ::stat(native.constData(), &status) != 0)
        return CFileStatus();
    return StatusOf(status, RealPath(native));
}

int CheckRegularFile(const QString& path)
{
    if (path.isEmpty())
        return ENOENT;
    bool encodable = false;
    const QByteArray native = EncodePath(path, &encodable);
    if (!encodable)
        return EILSEQ;
    struct stat status;
    if (::stat(native.constData(), &status) != 0)
        return LastError();
    return TypeError(status.st_mode);
}
