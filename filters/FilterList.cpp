#include "filters/FilterList.h"

#include "core/FileIO.h"
#include "core/FolderWalk.h"
#include "core/Prompts.h"
#include "core/TextFormat.h"
#include "core/Utf8.h"
#include "resources/Strings.h"

#include <functional>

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

// The message a document gets for the same failure.
void ReportUnableToOpen(IPrompts& prompts, const QString& path, int code, const QString& keptCopy = QString())
{
    prompts.Error(FileErrorText(path, code, keptCopy));
}

bool IsGoodLine(QByteArrayView line)
{
    return line.size() >= 2 && (line[0] == '0' || line[0] == '1') && line[1] == ',';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The text of a good line: after the first comma, leading white space dropped, trailing kept.
QString LineText(QByteArrayView line)
{
    qsizetype start = 2;
    while (start < line.size() && IsBlank(line[start]))
        ++start;
    return DecodeLossless(line.sliced(start));
}

// Calls `take` for each line of a filter file until it returns false: lines end at line
// feeds, a carriage return before a line feed is dropped, and a final line break makes no
// extra empty line. False when `take` stopped the walk.
bool ForEachLine(QByteArrayView bytes, const std::function<bool(QByteArrayView)>& take)
{
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype feed = bytes.indexOf('\n', start);
        QByteArrayView line = bytes.sliced(start, (feed < 0 ? bytes.size() : feed) - start);
        if (feed >= 0 && line.endsWith('\r'))
            line.chop(1);
        if (!take(line))
            return false;
        start = feed < 0 ? bytes.size() : feed + 1;
    }
    return true;
}
} // namespace

int CFilterList::Find(const QString& text) const
{
    return m_FirstIndex.value(text, -1);
}

int CFilterList::Add(const QString& text, int32_t enabled)
{
    const int index = Find(text);
    if (index >= 0) {
        m_Entries[index].m_Enabled = 1;
        m_EnabledTexts.insert(text);
        return index;
    }
    Append(text, enabled);
    return Count() - 1;
}

void CFilterList::Append(const QString& text, int32_t enabled)
{
    if (!m_FirstIndex.contains(text))
        m_FirstIndex.insert(text, Count());
    if (enabled != 0)
        m_EnabledTexts.insert(text);
    m_Entries.append(CMessageFilter(text, enabled));
}

bool CFilterList::IsFiltered(const QString& text) const
{
    return m_EnabledTexts.contains(text);
}

void CFilterList::RemoveAll()
{
    m_Entries.clear();
    m_FirstIndex.clear();
    m_EnabledTexts.clear();
}

void CFilterList::Reserve(qsizetype count)
{
    m_Entries.reserve(count);
    m_FirstIndex.reserve(count);
    m_EnabledTexts.reserve(count);
}

void CFilterList::Assign(const QList<CMessageFilter>& entries)
{
    RemoveAll();
    Reserve(entries.size());
    for (const CMessageFilter& entry : entries)
        Append(entry.m_Text, entry.m_Enabled);
}

bool CFilterList::SaveFile(QString& name, IPrompts& prompts) const
{
    QString path = name;
    if (path.isEmpty()) {
        path = prompts.ChooseFile(FilterFileRequest(Prompt::FileRequest::Mode::Save));
        if (path.isEmpty())
            return false;
    }
    path = AbsoluteRoot(path);

    QByteArray bytes;
    for (const CMessageFilter& entry : m_Entries) {
        bytes += entry.m_Enabled != 0 ? "1," : "0,";
        bool exact = false;
        const QByteArray text = EncodeLossless(entry.m_Text, &exact);
        // Only a text that was never read from a file could hold a character without a byte.
        bytes += exact ? text : entry.m_Text.toUtf8();
        bytes += "\r\n"; // the file's line break on every platform
    }
    // The safe save of documents: it refuses what is not a plain file, keeps the file's
    // identity, and leaves the old bytes whole (or names the copy holding them) when any
    // step fails.
    const CFileWriteResult written = WriteFileSafely(path, bytes, CFileStatus());
    if (written.error != 0) {
        ReportUnableToOpen(prompts, path, written.error, written.keptCopy);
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
    path = AbsoluteRoot(path);

    // The file is read whole before anything changes, so that a read error leaves the
    // list as it was instead of half replaced. Only a plain file is read: a pipe would
    // never end, nor would a device such as /dev/zero.
    const CFileReadResult file = ReadWholeFile(path);
    if (!file.ok) {
        ReportUnableToOpen(prompts, path, file.error);
        return false;
    }
    bool replaced = false;
    const bool completed = ForEachLine(file.bytes, [&](QByteArrayView line) {
        if (!IsGoodLine(line)) {
            const QString text = FormatText(Str::BadFilterLine, {QString::fromUtf8(line)});
            return prompts.Ask(text, Prompt::Buttons::YesNo, Prompt::Answer::Yes, Prompt::Icon::Error) ==
                   Prompt::Answer::Yes;
        }
        if (!replaced) {
            RemoveAll();
            Reserve(file.bytes.count('\n') + 1);
            replaced = true;
        }
        // Appended as read, not through Add: a repeated "0," line stays disabled.
        Append(LineText(line), line[0] == '1' ? 1 : 0);
        return true;
    });
    if (!completed)
        return false;
    name = path;
    return true;
}
