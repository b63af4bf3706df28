// SPDX-License-Identifier: MIT
#include "engine/TextPlaces.h"

#include "core/Utf8.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <numeric>
#include <tuple>

namespace {

// The column after a character that starts at column, counted from 1.
qint64 NextColumn(qint64 column, bool isTab, qint64 tabSize)
{
    return isTab ? (column - 1) / tabSize * tabSize + tabSize + 1 : column + 1;
}

class CLineWalker
{
public:
    CLineWalker(QByteArrayView text, int tabSize)
        : m_Text(text), m_Utf8(IsValidUtf8(text)), m_TabSize(std::max(tabSize, 1))
    {
        FindLineEnd();
    }

    // Moves on to line (from 1, not before the line it is on); false past the last line.
    bool GoTo(int line)
    {
        while (m_Line < line) {
            if (m_NextLine < 0)
                return false;
            m_LineStart = m_NextLine;
            ++m_Line;
            FindLineEnd();
        }
        return m_Line == line;
    }

    // The place of column on the line gone to; columns asked on one line must not fall.
    CTextPlace At(int column)
    {
        const qint64 size = m_Text.size();
        while (m_At < column && m_Position < size) {
            const bool isTab = m_Position < m_LineEnd && m_Text[m_Position] == '\t';
            const qint64 next = NextColumn(m_At, isTab, m_TabSize);
            if (next > column)
                break;
            m_At = next;
            const qint64 after = PositionAfter(m_Position);
            m_Characters +=
                m_Text[m_Position] == '\r' && after == m_Position + 2 ? 2 : 1; // CR LF: two characters
            m_Position = after;
        }
        return {m_Position, m_NextLine < 0 ? size : m_NextLine,
                int(std::min<qint64>(m_Characters + 1, INT_MAX))};
    }

private:
    void FindLineEnd()
    {
        const qint64 size = m_Text.size();
        // The line ends at its first LF or CR: memchr finds either far faster than a loop
        // over the bytes, and most of a large page's lines are walked to reach its messages.
        // (An empty text has no bytes to search, nor a pointer memchr may be given.)
        const char* start = m_Text.data() + m_LineStart;
        const auto left = size_t(size - m_LineStart);
        const auto* lf = left ? static_cast<const char*>(std::memchr(start, '\n', left)) : nullptr;
        const size_t beforeLf = lf ? size_t(lf - start) : left;
        const auto* cr = beforeLf ? static_cast<const char*>(std::memchr(start, '\r', beforeLf)) : nullptr;
        const qint64 i = m_LineStart + qint64(cr ? size_t(cr - start) : beforeLf);
        m_LineEnd = i;
        if (i == size)
            m_NextLine = -1;
        else
            m_NextLine = m_Text[i] == '\r' && i + 1 < size && m_Text[i + 1] == '\n' ? i + 2 : i + 1;
        m_Position = m_LineStart;
        m_At = 1;
        m_Characters = 0;
    }

    // One character on: a UTF-8 sequence in a UTF-8 text, a CR LF pair, else one byte.
    qint64 PositionAfter(qint64 position) const
    {
        const auto byte = static_cast<unsigned char>(m_Text[position]);
        if (byte == '\r')
            return position + 1 < m_Text.size() && m_Text[position + 1] == '\n' ? position + 2 : position + 1;
        if (byte < 0x80 || !m_Utf8)
            return position + 1;
        return position + std::max(Utf8SequenceLength(m_Text, position), 1);
    }

    QByteArrayView m_Text;
    bool m_Utf8;
    qint64 m_TabSize;
    int m_Line = 1;
    qint64 m_LineStart = 0;
    qint64 m_LineEnd = 0;
    qint64 m_NextLine = -1; // -1 on the last line
    qint64 m_Position = 0;
    qint64 m_At = 1;
    qint64 m_Characters = 0;
};

} // namespace

std::vector<CTextPlace> TextPlaces(QByteArrayView text, const std::vector<CLineAndColumn>& places,
                                   int tabSize)
{
    const qint64 size = text.size();
    std::vector<CTextPlace> found(places.size(), CTextPlace{size, size, 0});
    std::vector<size_t> order(places.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::tie(places[a].line, places[a].column) < std::tie(places[b].line, places[b].column);
    });
    CLineWalker walker(text, tabSize);
    for (size_t i : order) {
        const CLineAndColumn& place = places[i];
        if (place.line < 1)
            continue;
        if (!walker.GoTo(place.line))
            break; // this line and every later one lie past the text
        found[i] = walker.At(place.column);
    }
    return found;
}
