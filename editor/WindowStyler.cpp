// SPDX-License-Identifier: MIT
#include "editor/WindowStyler.h"

#include "editor/SourceEditor.h"

#include <SciLexer.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// What is styled on each side of the shown stretch of a long line, so that a short scroll
// finds it done, and how far back the start of a tag is looked for.
constexpr qint64 kAround = qint64(8) * 1024;
constexpr qint64 kLookBack = qint64(4) * 1024;

bool IsNameByte(unsigned char c)
{
    return std::isalnum(c) || c == '-' || c == '_' || c == ':' || c == '.' || c >= 0x80;
}

bool StartsWith(QByteArrayView text, qsizetype at, const char* prefix)
{
    const auto length = qsizetype(std::strlen(prefix));
    return at + length <= text.size() && std::memcmp(text.data() + at, prefix, size_t(length)) == 0;
}

// Where the markup started by "<" at `at` ends (just after it), and its style.
enum class Markup
{
    Comment,
    Declaration,
    Question,
    Tag,
};

Markup MarkupAt(QByteArrayView text, qsizetype at)
{
    if (StartsWith(text, at, "<!--"))
        return Markup::Comment;
    if (StartsWith(text, at, "<!"))
        return Markup::Declaration;
    if (StartsWith(text, at, "<?"))
        return Markup::Question;
    return Markup::Tag;
}

// Styles a comment, declaration or processing instruction from at; answers where it ends.
qsizetype StyleUntil(QByteArrayView text, qsizetype at, qsizetype to, const char* close, char style,
                     std::vector<char>& styles, qsizetype from)
{
    const auto closeLength = qsizetype(std::strlen(close));
    qsizetype i = at;
    while (i < to && !StartsWith(text, i, close))
        ++i;
    const qsizetype end = std::min(to, i + (i < to ? closeLength : 0));
    std::fill(styles.begin() + (at - from), styles.begin() + (end - from), style);
    return end;
}

// Styles a tag from its "<" at at; answers where it ends.
qsizetype StyleTag(QByteArrayView text, qsizetype at, qsizetype to, std::vector<char>& styles, qsizetype from)
{
    const auto set = [&](qsizetype i, int style) { styles[size_t(i - from)] = char(style); };
    qsizetype i = at;
    set(i++, SCE_H_TAG);
    if (i < to && text[i] == '/')
        set(i++, SCE_H_TAG);
    while (i < to && IsNameByte(static_cast<unsigned char>(text[i])))
        set(i++, SCE_H_TAG);
    while (i < to) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '>') {
            set(i++, SCE_H_TAG);
            return i;
        }
        if (c == '/' && i + 1 < to && text[i + 1] == '>') {
            set(i++, SCE_H_TAGEND);
            set(i++, SCE_H_TAGEND);
            return i;
        }
        if (c == '<') // a tag that never closed: the next one starts here
            return i;
        if (c == '"' || c == '\'') {
            const int style = c == '"' ? SCE_H_DOUBLESTRING : SCE_H_SINGLESTRING;
            set(i++, style);
            while (i < to && static_cast<unsigned char>(text[i]) != c)
                set(i++, style);
            if (i < to)
                set(i++, style);
        } else if (c == '=') {
            set(i++, SCE_H_OTHER);
            while (i < to && text[i] != '>' && !std::isspace(static_cast<unsigned char>(text[i])) &&
                   text[i] != '"' && text[i] != '\'')
                set(i++, SCE_H_VALUE);
        } else if (IsNameByte(c)) {
            while (i < to && IsNameByte(static_cast<unsigned char>(text[i])))
                set(i++, SCE_H_ATTRIBUTE);
        } else {
            set(i++, SCE_H_DEFAULT);
        }
    }
    return i;
}

} // namespace

bool HasLongLine(QByteArrayView text)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            if (i - start >= kLongLine)
                return true;
            start = i + 1;
        }
    }
    return text.size() - start >= kLongLine;
}

std::vector<char> MarkupStyles(QByteArrayView text, qsizetype from, qsizetype to)
{
    to = std::min(to, text.size());
    std::vector<char> styles(size_t(std::max<qsizetype>(to - from, 0)), char(SCE_H_DEFAULT));
    for (qsizetype i = from; i < to;) {
        const char c = text[i];
        if (c == '<') {
            switch (MarkupAt(text, i)) {
            case Markup::Comment:
                i = StyleUntil(text, i, to, "-->", char(SCE_H_COMMENT), styles, from);
                break;
            case Markup::Declaration:
                i = StyleUntil(text, i, to, ">", char(SCE_H_SGML_DEFAULT), styles, from);
                break;
            case Markup::Question:
                i = StyleUntil(text, i, to, "?>", char(SCE_H_QUESTION), styles, from);
                break;
            case Markup::Tag:
                i = StyleTag(text, i, to, styles, from);
                break;
            }
        } else if (c == '&') {
            qsizetype end = i + 1;
            while (end < to && end - i < 32 &&
                   (IsNameByte(static_cast<unsigned char>(text[end])) || text[end] == '#'))
                ++end;
            if (end < to && text[end] == ';' && end > i + 1)
                std::fill(styles.begin() + (i - from), styles.begin() + (end + 1 - from), char(SCE_H_ENTITY));
            i = end;
        } else {
            ++i;
        }
    }
    return styles;
}

CWindowStyler::CWindowStyler(CSourceEditor& editor) : QObject(&editor), m_Editor(editor)
{
    connect(&editor, &CSourceEditor::styleNeeded, this, [this](Scintilla::Position end) {
        if (m_On)
            OnStyleNeeded(end);
    });
    // Positions move with any change: the windows are found again where the text is shown.
    connect(&editor, &CSourceEditor::modified, this, [this](Scintilla::ModificationFlags type) {
        if (int(type) & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE | SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT))
            m_Styled.clear();
    });
    connect(&editor, &CSourceEditor::updateUi, this, [this](Scintilla::Update updated) {
        if (m_On && (int(updated) & (SC_UPDATE_H_SCROLL | SC_UPDATE_V_SCROLL | SC_UPDATE_CONTENT)))
            StyleShownLines();
    });
    connect(&editor, &CSourceEditor::resized, this, [this] {
        if (m_On)
            StyleShownLines();
    });
}

void CWindowStyler::SetOn(bool on)
{
    m_On = on;
    m_Styled.clear();
}

void CWindowStyler::OnStyleNeeded(qint64 end)
{
    const qint64 first = m_Editor.Send(SCI_LINEFROMPOSITION, uptr_t(m_Editor.Send(SCI_GETENDSTYLED)));
    const qint64 last = m_Editor.Send(SCI_LINEFROMPOSITION, uptr_t(end));
    for (qint64 line = first; line <= last; ++line)
        StyleLine(line, true);
    // Done as far as asked: what lies outside the windows keeps the style it has.
    m_Editor.Send(SCI_STARTSTYLING, uptr_t(end));
}

void CWindowStyler::StyleShownLines()
{
    const qint64 first =
        m_Editor.Send(SCI_DOCLINEFROMVISIBLE, uptr_t(m_Editor.Send(SCI_GETFIRSTVISIBLELINE)));
    const qint64 last = std::min<qint64>(first + m_Editor.Send(SCI_LINESONSCREEN) + 1, m_Editor.Lines() - 1);
    const qint64 styled = m_Editor.Send(SCI_GETENDSTYLED);
    for (qint64 line = first; line <= last; ++line)
        StyleLine(line, false);
    // Styling a window moves the end of the styled text: it stays where it was.
    m_Editor.Send(SCI_STARTSTYLING, uptr_t(std::max<qint64>(styled, m_Editor.Send(SCI_GETENDSTYLED))));
}

void CWindowStyler::StyleLine(qint64 line, bool wholeIfShort)
{
    const qint64 start = m_Editor.Send(SCI_POSITIONFROMLINE, uptr_t(line));
    const qint64 end = m_Editor.Send(SCI_GETLINEENDPOSITION, uptr_t(line));
    if (end - start < kLongLine) {
        if (wholeIfShort)
            Apply(start, end, start);
        return;
    }
    const qint64 first =
        m_Editor.Send(SCI_DOCLINEFROMVISIBLE, uptr_t(m_Editor.Send(SCI_GETFIRSTVISIBLELINE)));
    if (line < first || line > first + m_Editor.Send(SCI_LINESONSCREEN))
        return;
    int left = 0;
    for (int margin = 0; margin < int(m_Editor.Send(SCI_GETMARGINS)); ++margin)
        left += m_Editor.MarginWidth(margin);
    const auto y = m_Editor.Send(SCI_POINTYFROMPOSITION, 0, start);
    const qint64 shownFrom = m_Editor.Send(SCI_POSITIONFROMPOINT, uptr_t(left), y);
    const qint64 shownTo = m_Editor.Send(SCI_POSITIONFROMPOINT, uptr_t(m_Editor.viewport()->width()), y);
    const auto done = m_Styled.find(line);
    if (done != m_Styled.end() && done->second.first <= shownFrom && shownTo <= done->second.second)
        return;
    const qint64 from = std::max(start, shownFrom - kAround);
    const qint64 to = std::min(end, shownTo + kAround);
    // Read from the nearest tag boundary before the window, so that a tag cut by it is known.
    qint64 stateFrom = from;
    const qint64 back = std::max(start, from - kLookBack);
    const char* bytes = m_Editor.RangePointer(back, from - back);
    for (qint64 i = from - 1; i >= back; --i) {
        const char c = bytes[i - back];
        if (c == '<' || c == '>') {
            stateFrom = c == '<' ? i : i + 1;
            break;
        }
    }
    Apply(from, to, stateFrom);
    m_Styled[line] = {from, to};
}

void CWindowStyler::Apply(qint64 from, qint64 to, qint64 stateFrom)
{
    if (to <= from)
        return;
    const QByteArrayView text(m_Editor.RangePointer(stateFrom, to - stateFrom), to - stateFrom);
    const std::vector<char> styles = MarkupStyles(text, 0, text.size());
    m_Editor.Send(SCI_STARTSTYLING, uptr_t(stateFrom));
    m_Editor.Send(SCI_SETSTYLINGEX, uptr_t(styles.size()), styles.data());
}
