#include "filters/FilterList.h"

#include "core/Prompts.h"
#include "core/TextFormat.h"
#include "resources/Strings.h"

#include <QByteArrayList>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
Prompt::FileRequest FilterFileRequest(Prompt::FileRequest::Mode mode)
{
    Prompt::FileRequest request;
    request.mode = mode;
    request.fileName = QStringLiteral("Filters.flt");
    request.types = Prompt::ParseFileTypes(Str::FilterFileTypes);
    request.defaultSuffix = QStringLiteral(".flt");
    request.mustExist = mode != Prompt::FileRequest::Mode::Save;
    return request;
}

void ReportUnableToOpen(IPrompts& prompts, const QString& path, int code)
{
    prompts.Error(FormatText(Str::UnableToOpenFile, {QDir::toNativeSeparators(path), ErrorText(code)}));
}

// Reads the whole file; on failure returns the errno of the failing call.
int ReadWholeFile(const QString& path, QByteArray& bytes)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int code = 0;
    char chunk[16384];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got > 0) {
            bytes.append(chunk, got);
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            code = errno;
            break;
        }
    }
    ::close(fd);
    return code;
}

// Why the file cannot be replaced, as an errno, or 0 when it can. QSaveFile replaces a
// file by renaming, which would pass over a read-only file and hide the reason for a
// missing folder, so both are checked here first.
int WriteProbe(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status = {};
    if (::stat(native.constData(), &status) == 0) {
        if (S_ISDIR(status.st_mode))
            return EISDIR;
        // No write bit at all is the read-only mark, which binds even the superuser.
        if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return EACCES;
        return ::access(native.constData(), W_OK) == 0 ? 0 : errno;
    }
    if (errno != ENOENT)
        return errno;
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::stat(folder.constData(), &status) != 0)
        return errno;
    if (!S_ISDIR(status.st_mode))
        return ENOTDIR;
    return ::access(folder.constData(), W_OK | X_OK) == 0 ? 0 : errno;
}

int LastErrorOr(int fallback)
{
    return errno != 0 ? errno : fallback;
}

bool IsGoodLine(const QByteArray& line)
{
    return line.size() >= 2 && (line[0] == '0' || line[0] == '1') && line[1] == ',';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The text of a good line: after the first comma, leading white space dropped, trailing kept.
QString LineText(const QByteArray& line)
{
    qsizetype start = 2;
    while (start < line.size() && IsBlank(line[start]))
        ++start;
    return QString::fromUtf8(line.constData() + start, line.size() - start);
}

// The lines of a filter file: split at line feeds, a carriage return before a line feed
// dropped, no extra empty line for a final line break.
QByteArrayList SplitLines(const QByteArray& bytes)
{
    QByteArrayList lines = bytes.split('\n');
    // Every piece but the last was ended by a line feed; the last is either the empty
    // rest after a final line break or a last line without one.
    const QByteArray last = lines.takeLast();
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    if (!last.isEmpty())
        lines.append(last);
    return lines;
}
} // namespace

int CFilterList::Find(const QString& text) const
{
    for (int i = 0; i < Count(); ++i) {
        if (m_Entries[i].m_Text == text)
            return i;
    }
    return -1;
}

int CFilterList::Add(const QString& text, int32_t enabled)
{
    const int index = Find(text);
    if (index >= 0) {
        m_Entries[index].m_Enabled = 1;
        return index;
    }
    m_Entries.append(CMessageFilter(text, enabled));
    return Count() - 1;
}

bool CFilterList::IsFiltered(const QString& text) const
{
    const int index = Find(text);
    return index >= 0 && m_Entries[index].m_Enabled != 0;
}

void CFilterList::RemoveAll()
{
    m_Entries.clear();
}

bool CFilterList::SaveFile(QString& name, IPrompts& prompts) const
{
    QString path = name;
    if (path.isEmpty()) {
        path = prompts.ChooseFile(FilterFileRequest(Prompt::FileRequest::Mode::Save));
        if (path.isEmpty())
            return false;
    }
    path = QFileInfo(path).absoluteFilePath();

    if (const int code = WriteProbe(path); code != 0) {
        ReportUnableToOpen(prompts, path, code);
        return false;
    }
    QByteArray bytes;
    for (const CMessageFilter& entry : m_Entries) {
        bytes += entry.m_Enabled != 0 ? "1," : "0,";
        bytes += entry.m_Text.toUtf8();
        bytes += "\r\n"; // the file's line break on every platform
    }
    // Written aside and renamed into place on commit, so that a failure at any step
    // leaves the old file whole.
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        ReportUnableToOpen(prompts, path, LastErrorOr(EACCES));
        return false;
    }
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        const int code = LastErrorOr(EIO);
        file.cancelWriting();
        ReportUnableToOpen(prompts, path, code);
        return false;
    }
    name = path;
    return true;
}

bool CFilterList::LoadFile(QString& name, IPrompts& prompts)
{
    QString path = name;
    if (path.isEmpty()) {
        path = prompts.ChooseFile(FilterFileRequest(Prompt::FileRequest::Mode::OpenOne));
        if (path.isEmpty())
            return false;
    }
    path = QFileInfo(path).absoluteFilePath();

    // The file is read whole before anything changes, so that a read error leaves the
    // list as it was instead of half replaced.
    QByteArray bytes;
    if (const int code = ReadWholeFile(path, bytes); code != 0) {
        ReportUnableToOpen(prompts, path, code);
        return false;
    }
    bool replaced = false;
    for (const QByteArray& line : SplitLines(bytes)) {
        if (!IsGoodLine(line)) {
            const QString text = FormatText(Str::BadFilterLine, {QString::fromUtf8(line)});
            if (prompts.Ask(text, Prompt::Buttons::YesNo, Prompt::Answer::Yes, Prompt::Icon::Error) !=
                Prompt::Answer::Yes)
                return false;
            continue;
        }
        if (!replaced) {
            RemoveAll();
            replaced = true;
        }
        Add(LineText(line), line[0] == '1' ? 1 : 0);
    }
    name = path;
    return true;
}
