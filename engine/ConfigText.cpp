// SPDX-License-Identifier: MIT
#include "engine/ConfigText.h"

#include "engine/TidyOptions.h"

#include <algorithm>

namespace {

// What libtidy's reader makes of the bytes 0x80 to 0x9F, which it reads as Windows-1252:
// the character's code, of which an option name keeps the low byte; 0 for the five that
// Windows-1252 leaves undefined, which it drops.
constexpr char16_t kWindows1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                       0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// libtidy reads a configuration as ASCII and drops these bytes before it looks at them:
// control characters other than tab, the line ends and escape, and the undefined ones above.
bool IsUnseen(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80 && u < 0xA0)
        return kWindows1252[u - 0x80] == 0;
    return u < 0x20 && c != '\t' && c != '\n' && c != '\r' && u != 0x1b;
}

// The byte an option name holds for a byte libtidy sees: the low byte of its character.
// So 0x87 (U+2021) reads as '!', and "unknown\x87" names libtidy's placeholder "unknown!".
char NameByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 && u < 0xA0 ? char(kWindows1252[u - 0x80] & 0xFF) : c;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

struct Line
{
    qsizetype begin;
    qsizetype contentEnd; // before the line end
    qsizetype end;        // after it
};

QList<Line> SplitLines(const QByteArray& text)
{
    QList<Line> lines;
    qsizetype begin = 0;
    const qsizetype size = text.size();
    while (begin < size) {
        qsizetype at = begin;
        while (at < size && text[at] != '\n' && text[at] != '\r')
            ++at;
        qsizetype end = at;
        if (at < size) {
            end = at + 1;
            if (text[at] == '\r' && end < size && text[end] == '\n')
                ++end;
        }
        lines.append({begin, at, end});
        begin = end;
    }
    return lines;
}

// The first byte of [from, to) that libtidy sees and that is not a blank; -1 if none.
qsizetype FirstVisible(const QByteArray& text, qsizetype from, qsizetype to)
{
    for (qsizetype at = from; at < to; ++at)
        if (!IsUnseen(text[at]) && !IsBlank(text[at]))
            return at;
    return -1;
}

// Whether libtidy reads the line as part of the entry before it.
bool Continues(const QByteArray& text, const Line& line)
{
    for (qsizetype at = line.begin; at < line.contentEnd; ++at)
        if (!IsUnseen(text[at]))
            return IsBlank(text[at]);
    return true; // an empty line
}

} // namespace

CConfigText::CConfigText(QByteArray text) : m_Text(std::move(text))
{
    Parse();
}

void CConfigText::Parse()
{
    m_Entries.clear();
    const QList<Line> lines = SplitLines(m_Text);
    for (qsizetype i = 0; i < lines.size();) {
        const Line& head = lines[i];
        Entry entry;
        entry.begin = head.begin;
        entry.contentEnd = head.contentEnd;
        entry.end = head.end;
        // Continuation lines belong to the entry; blank ones after its last text do not
        // matter to Tidy, and are left out so that a rewrite keeps them.
        for (++i; i < lines.size() && Continues(m_Text, lines[i]); ++i) {
            if (FirstVisible(m_Text, lines[i].begin, lines[i].contentEnd) >= 0) {
                entry.contentEnd = lines[i].contentEnd;
                entry.end = lines[i].end;
            }
        }
        ReadName(entry, head.begin, head.contentEnd);
        m_Entries.append(entry);
    }
}

void CConfigText::ReadName(Entry& entry, qsizetype begin, qsizetype end) const
{
    const qsizetype first = FirstVisible(m_Text, begin, end);
    if (first < 0 || m_Text[first] == '#' || m_Text[first] == '/')
        return; // nothing, or a comment
    const qsizetype found = QByteArrayView(m_Text).sliced(first, end - first).indexOf(':');
    if (found < 0)
        return; // libtidy skips a line without a colon
    const qsizetype colon = first + found;
    QByteArray name;
    for (qsizetype at = first; at < colon; ++at)
        if (!IsUnseen(m_Text[at]))
            name.append(NameByte(m_Text[at]));
    const TidyOptions::Named named = TidyOptions::Find(name);
    entry.option = named.id;
    entry.unreadable = named.unreadable;
    qsizetype value = colon + 1;
    while (value < end && (IsBlank(m_Text[value]) || IsUnseen(m_Text[value])))
        ++value;
    entry.valueBegin = value;
    entry.headEnd = end;
}

const CConfigText::Entry* CConfigText::LastEntry(TidyOptionId option) const
{
    for (auto it = m_Entries.crbegin(); it != m_Entries.crend(); ++it)
        if (it->option == option && it->valueBegin >= 0)
            return &*it;
    return nullptr;
}

QList<QByteArray> CConfigText::Values(TidyOptionId option) const
{
    QList<QByteArray> values;
    for (const Entry& entry : m_Entries)
        if (entry.option == option && entry.valueBegin >= 0)
            values.append(m_Text.mid(entry.valueBegin, entry.headEnd - entry.valueBegin));
    return values;
}

bool CConfigText::Names(TidyOptionId option) const
{
    return std::any_of(m_Entries.cbegin(), m_Entries.cend(),
                       [option](const Entry& e) { return e.option == option; });
}

QByteArray CConfigText::EntriesFor(bool (*wanted)(TidyOptionId option)) const
{
    QByteArray entries;
    for (const Entry& entry : m_Entries) {
        if (entry.option == N_TIDY_OPTIONS || !wanted(entry.option))
            continue;
        entries.append(QByteArrayView(m_Text).sliced(entry.begin, entry.end - entry.begin));
        if (entry.end == entry.contentEnd)
            entries.append('\n'); // the text's last line
    }
    return entries;
}

bool CConfigText::HasUnreadableOption() const
{
    return std::any_of(m_Entries.cbegin(), m_Entries.cend(), [](const Entry& e) { return e.unreadable; });
}

QByteArray CConfigText::WithoutUnreadableOptions() const
{
    QByteArray text = m_Text;
    for (auto it = m_Entries.crbegin(); it != m_Entries.crend(); ++it)
        if (it->unreadable)
            text.remove(it->begin, it->end - it->begin);
    return text;
}

QByteArray CConfigText::LineEnd() const
{
    const qsizetype at = m_Text.indexOf('\n');
    const qsizetype cr = m_Text.indexOf('\r');
    if (cr >= 0 && (at < 0 || cr < at))
        return cr + 1 < m_Text.size() && m_Text[cr + 1] == '\n' ? QByteArrayLiteral("\r\n")
                                                                : QByteArrayLiteral("\r");
    return QByteArrayLiteral("\n");
}

namespace {
// A value is one line: a line end in it would start an entry of its own.
QByteArray OneLine(QByteArray value)
{
    return value.replace('\r', ' ').replace('\n', ' ');
}
} // namespace

void CConfigText::SetValue(TidyOptionId option, const QByteArray& value)
{
    const Entry* entry = LastEntry(option);
    if (entry == nullptr) {
        AppendValue(option, value);
        return;
    }
    m_Text.replace(entry->valueBegin, entry->contentEnd - entry->valueBegin, OneLine(value));
    Parse();
}

void CConfigText::AppendValue(TidyOptionId option, const QByteArray& value)
{
    const QByteArray name = TidyOptions::Name(option);
    if (name.isEmpty())
        return;
    const QByteArray lineEnd = LineEnd();
    if (!m_Text.isEmpty() && !m_Text.endsWith('\n') && !m_Text.endsWith('\r'))
        m_Text.append(lineEnd);
    m_Text.append(name).append(": ").append(OneLine(value)).append(lineEnd);
    Parse();
}
