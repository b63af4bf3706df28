// SPDX-License-Identifier: MIT
#include "editor/TextSearch.h"

#include "editor/EditorText.h"
#include "editor/SourceEditor.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace {

bool IsAscii(const QByteArray& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A byte that Scintilla counts as part of a word by default.
bool IsWordByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || std::isalnum(u) || c == '_';
}

struct FoldedHash
{
    size_t operator()(char c) const { return size_t(std::tolower(static_cast<unsigned char>(c))); }
};
struct FoldedEqual
{
    bool operator()(char a, char b) const
    {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    }
};

// Every match of a plain pattern in text, as Scintilla's own search finds them, without a
// round trip per match: Scintilla's search costs several nanoseconds a byte.
std::vector<CByteRange> ScanPlain(QByteArrayView text, const QByteArray& pattern, bool matchCase,
                                  bool wholeWord)
{
    std::vector<CByteRange> found;
    const char* begin = text.data();
    const char* end = begin + text.size();
    const std::boyer_moore_horspool_searcher exact(pattern.begin(), pattern.end());
    const std::boyer_moore_horspool_searcher folded(pattern.begin(), pattern.end(), FoldedHash(),
                                                    FoldedEqual());
    const auto next = [&](const char* from) {
        return matchCase ? std::search(from, end, exact) : std::search(from, end, folded);
    };
    for (const char* at = next(begin); at != end; at = next(at + 1)) {
        const char* after = at + pattern.size();
        if (wholeWord && ((at > begin && IsWordByte(at[-1])) || (after < end && IsWordByte(*after))))
            continue;
        found.push_back({int(at - begin), int(after - begin)});
        if (after >= end)
            break;
        at = after - 1; // matches do not overlap
    }
    return found;
}
} // namespace

CTextSearch::CTextSearch(CSourceEditor& editor) : m_Editor(editor)
{
    m_Editor.Send(SCI_INDICSETSTYLE, kFoundIndicator, INDIC_ROUNDBOX);
    m_Editor.Send(SCI_INDICSETFORE, kFoundIndicator, CSourceEditor::Bgr(QColor(255, 200, 0)));
    m_Editor.Send(SCI_INDICSETALPHA, kFoundIndicator, 90);
    m_Editor.Send(SCI_INDICSETUNDER, kFoundIndicator, 1);
    connect(&m_Editor, &CSourceEditor::modified, this, [this](Scintilla::ModificationFlags type) {
        if (int(type) & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE | SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT))
            m_FoundStale = !m_Found.empty();
    });
    connect(&m_Editor, &CSourceEditor::updateUi, this, &CTextSearch::MarkFoundInView);
}

void CTextSearch::MarkFoundInView()
{
    if (m_FoundStale) {
        ClearFound();
        return;
    }
    if (m_Found.empty())
        return;
    const long firstLine = m_Editor.Send(SCI_DOCLINEFROMVISIBLE,
                                         static_cast<unsigned long>(m_Editor.Send(SCI_GETFIRSTVISIBLELINE)));
    const long lastLine = firstLine + m_Editor.Send(SCI_LINESONSCREEN) + 1;
    const long from = m_Editor.Send(SCI_POSITIONFROMLINE, static_cast<unsigned long>(firstLine));
    long to = m_Editor.Send(SCI_POSITIONFROMLINE, static_cast<unsigned long>(lastLine));
    if (to < 0)
        to = m_Editor.Send(SCI_GETLENGTH);
    const auto first = std::lower_bound(m_Found.begin(), m_Found.end(), from,
                                        [](const CByteRange& range, long at) { return range.end < at; });
    m_Editor.Send(SCI_SETINDICATORCURRENT, kFoundIndicator);
    for (auto it = first; it != m_Found.end() && it->start <= to; ++it) {
        if (m_Editor.Send(SCI_INDICATORVALUEAT, kFoundIndicator, it->start) == 0)
            m_Editor.Send(SCI_INDICATORFILLRANGE, static_cast<unsigned long>(it->start), it->end - it->start);
    }
}

QByteArray CTextSearch::Bytes(const QString& text) const
{
    // One byte per character where the text is not UTF-8 (code page 0).
    return m_Editor.Send(SCI_GETCODEPAGE) == SC_CP_UTF8 ? text.toUtf8() : text.toLatin1();
}

int CTextSearch::Flags(const CSearchOptions& options) const
{
    int flags = 0;
    if (options.matchCase)
        flags |= SCFIND_MATCHCASE;
    if (options.wholeWord)
        flags |= SCFIND_WHOLEWORD;
    if (options.regularExpression)
        flags |= SCFIND_REGEXP | SCFIND_CXX11REGEX;
    return flags;
}

long CTextSearch::Search(const QByteArray& pattern, int flags, long from, long to)
{
    m_Editor.Send(SCI_SETSEARCHFLAGS, static_cast<unsigned long>(flags));
    m_Editor.Send(SCI_SETTARGETRANGE, static_cast<unsigned long>(from), to);
    m_Editor.Send(SCI_SETSTATUS, SC_STATUS_OK);
    const long found =
        m_Editor.Send(SCI_SEARCHINTARGET, static_cast<unsigned long>(pattern.size()), pattern.constData());
    if (found < 0 && m_Editor.Send(SCI_GETSTATUS) == SC_STATUS_WARN_REGEX) {
        m_Editor.Send(SCI_SETSTATUS, SC_STATUS_OK);
        return -2;
    }
    return found;
}

CTextSearch::Result CTextSearch::FindNext(const CSearchOptions& options, bool forward)
{
    if (options.text.isEmpty())
        return Result::NotFound;
    const QByteArray pattern = Bytes(options.text);
    const int flags = Flags(options);
    const long length = m_Editor.Send(SCI_GETLENGTH);
    const long start = m_Editor.Send(SCI_GETSELECTIONSTART);
    const long end = m_Editor.Send(SCI_GETSELECTIONEND);
    long found = forward ? Search(pattern, flags, end, length) : Search(pattern, flags, start, 0);
    if (found == -1) // wrap around
        found = forward ? Search(pattern, flags, 0, end) : Search(pattern, flags, length, start);
    if (found == -2)
        return Result::BadPattern;
    if (found < 0)
        return Result::NotFound;
    const long matchEnd = m_Editor.Send(SCI_GETTARGETEND);
    m_Editor.Send(SCI_SETSEL, static_cast<unsigned long>(found), matchEnd);
    m_Editor.Send(SCI_SCROLLCARET);
    return Result::Found;
}

bool CTextSearch::SelectionMatches(const CSearchOptions& options)
{
    const long start = m_Editor.Send(SCI_GETSELECTIONSTART);
    const long end = m_Editor.Send(SCI_GETSELECTIONEND);
    if (start == end && !options.regularExpression)
        return false;
    const long found = Search(Bytes(options.text), Flags(options), start, end);
    return found == start && m_Editor.Send(SCI_GETTARGETEND) == end;
}

CTextSearch::Result CTextSearch::Replace(const CSearchOptions& options, const QString& replacement)
{
    if (options.text.isEmpty())
        return Result::NotFound;
    if (SelectionMatches(options)) {
        // The target is the selection's match: replace it, keeping the caret after it.
        const QByteArray bytes = Bytes(replacement);
        const unsigned int message = options.regularExpression ? SCI_REPLACETARGETRE : SCI_REPLACETARGET;
        m_Editor.Send(message, static_cast<unsigned long>(bytes.size()), bytes.constData());
        const long after = m_Editor.Send(SCI_GETTARGETEND);
        m_Editor.Send(SCI_SETSEL, static_cast<unsigned long>(after), after);
    }
    return FindNext(options, true);
}

int CTextSearch::ReplaceAll(const CSearchOptions& options, const QString& replacement)
{
    if (options.text.isEmpty())
        return 0;
    const QByteArray pattern = Bytes(options.text);
    const QByteArray bytes = Bytes(replacement);
    const int flags = Flags(options);
    const unsigned int message = options.regularExpression ? SCI_REPLACETARGETRE : SCI_REPLACETARGET;
    int count = 0;
    long from = 0;
    bool begun = false;
    for (;;) {
        const long length = m_Editor.Send(SCI_GETLENGTH);
        const long found = Search(pattern, flags, from, length);
        if (found == -2) {
            if (begun)
                m_Editor.Send(SCI_ENDUNDOACTION);
            return begun ? count : -1;
        }
        if (found < 0)
            break;
        if (!begun) {
            m_Editor.Send(SCI_BEGINUNDOACTION);
            begun = true;
        }
        const long matchEnd = m_Editor.Send(SCI_GETTARGETEND);
        const long replaced =
            m_Editor.Send(message, static_cast<unsigned long>(bytes.size()), bytes.constData());
        ++count;
        from = found + replaced;
        // An empty match would be found again at the same place.
        if (matchEnd == found)
            from = m_Editor.Send(SCI_POSITIONAFTER, static_cast<unsigned long>(from));
        if (from >= m_Editor.Send(SCI_GETLENGTH) && matchEnd == found)
            break;
    }
    if (begun)
        m_Editor.Send(SCI_ENDUNDOACTION);
    return count;
}

std::vector<CByteRange> CTextSearch::FindAll(const CSearchOptions& options, Result* result)
{
    ClearFound();
    std::vector<CByteRange> found;
    if (result)
        *result = Result::NotFound;
    if (options.text.isEmpty())
        return found;
    const QByteArray pattern = Bytes(options.text);
    const int flags = Flags(options);
    const long length = m_Editor.Send(SCI_GETLENGTH);
    m_Editor.Send(SCI_SETINDICATORCURRENT, kFoundIndicator);
    // A plain pattern is scanned in the text's bytes; case folding beyond ASCII and regular
    // expressions are left to Scintilla.
    if (!options.regularExpression && (options.matchCase || IsAscii(pattern))) {
        found = ScanPlain(EditorBytesInPlace(m_Editor), pattern, options.matchCase, options.wholeWord);
        if (result && !found.empty())
            *result = Result::Found;
        m_Found = found;
        MarkFoundInView();
        return found;
    }
    for (long from = 0; from <= length;) {
        const long at = Search(pattern, flags, from, length);
        if (at == -2) {
            if (result)
                *result = Result::BadPattern;
            return {};
        }
        if (at < 0)
            break;
        const long end = m_Editor.Send(SCI_GETTARGETEND);
        found.push_back({int(at), int(end)});
        from = end > at ? end : m_Editor.Send(SCI_POSITIONAFTER, static_cast<unsigned long>(at));
        if (end == at && from == at)
            break;
    }
    if (result && !found.empty())
        *result = Result::Found;
    m_Found = found;
    MarkFoundInView();
    return found;
}

void CTextSearch::ClearFound()
{
    m_Found.clear();
    m_FoundStale = false;
    m_Editor.Send(SCI_SETINDICATORCURRENT, kFoundIndicator);
    m_Editor.Send(SCI_INDICATORCLEARRANGE, 0, m_Editor.Send(SCI_GETLENGTH));
}
