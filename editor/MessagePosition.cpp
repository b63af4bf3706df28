// SPDX-License-Identifier: MIT
#include "editor/MessagePosition.h"

#include "editor/EditorText.h"
#include "editor/SourceEditor.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace {

// The column after a character that starts at column, counted from 1.
int64_t NextColumn(int64_t column, bool isTab, int64_t tabSize)
{
    if (!isTab)
        return column + 1;
    return (column - 1) / tabSize * tabSize + tabSize + 1;
}

// The text as the walk over a line reads it.
struct CWalkedText
{
    CSourceEditor& editor;
    QByteArrayView bytes;
    bool utf8 = false;
    int64_t tabSize = 8;

    // One character on, whatever its bytes: a UTF-8 sequence or a CR LF pair. A plain
    // ASCII byte is one character in either code page; the editor decides the rest, so
    // that its own rules for broken sequences hold.
    qsizetype PositionAfter(qsizetype position) const
    {
        const auto byte = static_cast<unsigned char>(bytes[position]);
        if (byte != '\r' && (byte < 0x80 || !utf8))
            return position + 1;
        return editor.Send(SCI_POSITIONAFTER, static_cast<unsigned long>(position));
    }
};

// Walks one line from its start, column by column as Tidy counts them.
class CLineWalk
{
public:
    CLineWalk(const CWalkedText& text, int line, long lines) : m_Text(text)
    {
        const auto index = static_cast<unsigned long>(line - 1);
        m_Position = text.editor.Send(SCI_POSITIONFROMLINE, index);
        m_LineEnd = text.editor.Send(SCI_GETLINEENDPOSITION, index);
        m_NextLine = line < lines ? text.editor.Send(SCI_POSITIONFROMLINE, index + 1) : text.bytes.size();
    }

    // From where the walk stands on to column: columns asked for must not fall.
    CByteRange RangeAt(int column)
    {
        // Tidy's columns expand tabs; a column inside a tab's span lands on the tab. Past
        // the line's end every character, the line break included, is one column.
        while (m_At < column && m_Position < m_Text.bytes.size()) {
            const bool isTab = m_Position < m_LineEnd && m_Text.bytes[m_Position] == '\t';
            const int64_t next = NextColumn(m_At, isTab, m_Text.tabSize);
            if (next > column)
                break;
            m_At = next;
            m_Position = m_Text.PositionAfter(m_Position);
        }
        return {static_cast<int>(m_Position), static_cast<int>(m_NextLine)};
    }

private:
    const CWalkedText& m_Text;
    qsizetype m_Position = 0;
    qsizetype m_LineEnd = 0;
    qsizetype m_NextLine = 0;
    int64_t m_At = 1;
};

} // namespace

CByteRange MessageRange(CSourceEditor& editor, int line, int column, int tabSize)
{
    return MessageRanges(editor, {{line, column}}, tabSize).front();
}

std::vector<CByteRange> MessageRanges(CSourceEditor& editor, const std::vector<CLineColumn>& places,
                                      int tabSize)
{
    const CWalkedText text{editor, EditorBytesInPlace(editor), editor.Send(SCI_GETCODEPAGE) == SC_CP_UTF8,
                           std::max(tabSize, 1)};
    const long lines = editor.Send(SCI_GETLINECOUNT);
    const auto textEnd = static_cast<int>(text.bytes.size());
    std::vector<CByteRange> ranges(places.size(), CByteRange{textEnd, textEnd});
    std::vector<size_t> order(places.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return places[a] < places[b]; });
    for (auto it = order.begin(); it != order.end();) {
        const int line = places[*it].line;
        const auto lineDone = std::find_if(it, order.end(), [&](size_t i) { return places[i].line != line; });
        if (line >= 1 && line <= lines) {
            // The columns of one line come in rising order, so its walk only goes on.
            CLineWalk walk(text, line, lines);
            for (; it != lineDone; ++it)
                ranges[*it] = walk.RangeAt(places[*it].column);
        }
        it = lineDone;
    }
    return ranges;
}
