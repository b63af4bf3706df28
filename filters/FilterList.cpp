// SPDX-License-Identifier: MIT
#include "filters/FilterList.h"

#include "core/FileIO.h"
#include "core/FolderWalk.h"
#include "core/PathCodec.h"
#include "core/Prompts.h"
#include "core/TextFormat.h"
#include "core/Utf8.h"
#include "resources/Strings.h"

#include <QSet>
#include <cerrno>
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

QByteArray CFilterList::FileBytes() const
{
    QByteArray bytes;
    for (const CMessageFilter& entry : m_Entries) {
        bytes += entry.m_Enabled != 0 ? "1," : "0,";
        bool exact = false;
        const QByteArray text = EncodeLossless(entry.m_Text, &exact);
        // Only a text that was never read from a file could hold a character without a byte.
        bytes += exact ? text : entry.m_Text.toUtf8();
        bytes += "\r\n"; // the file's line break on every platform
    }
    return bytes;
}

bool CFilterList::SaveFile(QString& name, IPrompts& prompts)
{
    const bool asked = name.isEmpty();
    QString path = name;
    if (asked) {
        path = prompts.ChooseFile(FilterFileRequest(Prompt::FileRequest::Mode::Save));
        if (path.isEmpty())
            return false;
    }
    path = AbsoluteRoot(path);
    if (!asked && m_Source.known && path == m_Source.path) {
        if (!SaveOverSource(prompts))
            return false;
        name = path;
        return true;
    }
    // The safe save of documents: it refuses what is not a plain file, keeps the file's
    // identity, and leaves the old bytes whole (or names the copy holding them) when any
    // step fails.
    const CFileWriteResult written = WriteFileSafely(path, FileBytes(), CFileStatus());
    if (written.error != 0) {
        ReportUnableToOpen(prompts, path, written.error, written.keptCopy);
        return false;
    }
    m_Source = {path, true, written.status, m_Entries};
    name = path;
    return true;
}

bool CFilterList::SaveOverSource(IPrompts& prompts)
{
    const QString& path = m_Source.path;
    bool tookIn = false;
    // A version written between the look and the save sends the save round again; a file
    // that keeps changing is left alone after a few rounds.
    for (int round = 0; round < 3; ++round) {
        const CFileStatus now = ReadFileStatus(path);
        if (now.valid != m_Source.status.valid || (now.valid && !now.SameVersion(m_Source.status))) {
            const CFileReadResult newer = ReadWholeFile(path);
            if (!newer.ok && newer.error != ENOENT) {
                ReportUnableToOpen(prompts, path, newer.error);
                return false;
            }
            if (!TakeInNewerVersion(newer.bytes, newer.status)) {
                prompts.Error(FormatText(Str::FiltersChangedUnreadable, {DisplayPath(path)}));
                return false;
            }
            tookIn = tookIn || newer.ok;
        }
        const CFileWriteResult written = WriteFileSafely(path, FileBytes(), m_Source.status);
        if (written.error == FileError::ChangedWhileSaving)
            continue;
        if (written.error != 0) {
            ReportUnableToOpen(prompts, path, written.error, written.keptCopy);
            return false;
        }
        m_Source = {path, true, written.status, m_Entries};
        if (tookIn)
            prompts.Message(FormatText(Str::FiltersMerged, {DisplayPath(path)}), Prompt::Icon::Information,
                            Prompt::Buttons::Ok, Prompt::Answer::Ok);
        return true;
    }
    ReportUnableToOpen(prompts, path, FileError::ChangedWhileSaving);
    return false;
}

bool CFilterList::TakeInNewerVersion(const QByteArray& bytes, const CFileStatus& status)
{
    QList<CMessageFilter> entries;
    const bool readable = ForEachLine(bytes, [&entries](QByteArrayView line) {
        if (!IsGoodLine(line))
            return false;
        entries.append(CMessageFilter(LineText(line), line[0] == '1' ? 1 : 0));
        return true;
    });
    if (!readable)
        return false;
    // New are the texts the version this list knew did not hold; one this list holds
    // already keeps this list's flag, as this list is what is being saved.
    QSet<QString> known;
    for (const CMessageFilter& entry : m_Source.entries)
        known.insert(entry.m_Text);
    for (const CMessageFilter& entry : entries)
        if (!known.contains(entry.m_Text) && Find(entry.m_Text) < 0)
            Append(entry.m_Text, entry.m_Enabled);
    m_Source.status = status;
    m_Source.entries = std::move(entries);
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
        // A file that is not there yet is known to be absent: a save to it that finds one
        // there takes that one's entries in.
        if (file.error == ENOENT)
            m_Source = {path, true, CFileStatus(), {}};
        ReportUnableToOpen(prompts, path, file.error);
        return false;
    }
    bool replaced = false;
    QList<CMessageFilter> read; // the file's entries, to tell later what another program added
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
        read.append(CMessageFilter(LineText(line), line[0] == '1' ? 1 : 0));
        Append(read.last().m_Text, read.last().m_Enabled);
        return true;
    });
    if (!completed)
        return false;
    m_Source = {path, true, file.status, std::move(read)};
    name = path;
    return true;
}
