// SPDX-License-Identifier: MIT
#include "lsp/LspText.h"

#include <algorithm>
#include <numeric>

namespace {

// The bytes of the UTF-8 sequence led by c and the UTF-16 code units of its character. A
// stray continuation byte counts as one of each: the text came from JSON and is well formed,
// so this only keeps a walk moving.
struct CSequence
{
    int bytes;
    int units;
};

CSequence SequenceAt(unsigned char c)
{
    if (c < 0xC0)
        return {1, 1};
    if (c < 0xE0)
        return {2, 1};
    if (c < 0xF0)
        return {3, 1};
    return {4, 2};
}

} // namespace

CLspText::CLspText(QByteArray utf8) : m_Bytes(std::move(utf8)), m_LineStarts{0}
{
    FindLineStarts(1, m_Bytes.size(), m_LineStarts);
}

void CLspText::FindLineStarts(qsizetype from, qsizetype to, std::vector<qsizetype>& starts) const
{
    // q starts a line when the byte before it ends one: "\n", or "\r" not followed by "\n".
    const char* bytes = m_Bytes.constData();
    const qsizetype size = m_Bytes.size();
    for (qsizetype q = std::max<qsizetype>(from, 1); q <= to; ++q) {
        const char before = bytes[q - 1];
        if (before == '\n' || (before == '\r' && (q == size || bytes[q] != '\n')))
            starts.push_back(q);
    }
}

int CLspText::LineOf(qsizetype offset) const
{
    const auto after = std::upper_bound(m_LineStarts.begin(), m_LineStarts.end(), offset);
    return int(after - m_LineStarts.begin()) - 1;
}

qsizetype CLspText::LineEnd(int line) const
{
    const qsizetype start = m_LineStarts[size_t(line)];
    qsizetype end = line + 1 < LineCount() ? m_LineStarts[size_t(line) + 1] : m_Bytes.size();
    if (end > start && m_Bytes[end - 1] == '\n')
        --end;
    if (end > start && m_Bytes[end - 1] == '\r')
        --end;
    return end;
}

qsizetype CLspText::OffsetOf(CLspPosition position) const
{
    if (position.line < 0)
        return 0;
    if (position.line >= LineCount())
        return m_Bytes.size();
    const qsizetype end = LineEnd(position.line);
    qsizetype at = m_LineStarts[size_t(position.line)];
    int units = 0;
    while (at < end && units < position.character) {
        const CSequence sequence = SequenceAt(uchar(m_Bytes[at]));
        if (units + sequence.units > position.character)
            break; // inside a surrogate pair: the character's start
        units += sequence.units;
        at += sequence.bytes;
    }
    return std::min(at, end);
}

CLspPosition CLspText::PositionOf(qsizetype offset) const
{
    offset = std::clamp<qsizetype>(offset, 0, m_Bytes.size());
    const int line = LineOf(offset);
    int units = 0;
    for (qsizetype at = m_LineStarts[size_t(line)]; at < offset;) {
        const CSequence sequence = SequenceAt(uchar(m_Bytes[at]));
        units += sequence.units;
        at += sequence.bytes;
    }
    return {line, units};
}

std::vector<CLspPosition> CLspText::PositionsOf(const std::vector<qsizetype>& offsets) const
{
    std::vector<qsizetype> clamped(offsets.size());
    std::transform(offsets.begin(), offsets.end(), clamped.begin(),
                   [this](qsizetype offset) { return std::clamp<qsizetype>(offset, 0, m_Bytes.size()); });
    std::vector<size_t> order(offsets.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return clamped[a] < clamped[b]; });
    std::vector<CLspPosition> positions(offsets.size());
    // The walk goes on from the last offset while the next is on the same line.
    int line = -1;
    qsizetype at = 0;
    int units = 0;
    for (const size_t i : order) {
        const qsizetype offset = clamped[i];
        if (line < 0 ||
            (size_t(line) + 1 < m_LineStarts.size() && offset >= m_LineStarts[size_t(line) + 1])) {
            line = LineOf(offset);
            at = m_LineStarts[size_t(line)];
            units = 0;
        }
        while (at < offset) {
            const CSequence sequence = SequenceAt(uchar(m_Bytes[at]));
            units += sequence.units;
            at += sequence.bytes;
        }
        positions[i] = {line, units};
    }
    return positions;
}

qsizetype CLspText::EndOfLineBefore(qsizetype offset) const
{
    const int line = LineOf(offset);
    if (line > 0 && m_LineStarts[size_t(line)] == offset)
        return LineEnd(line - 1);
    return offset;
}

bool CLspText::Replace(CLspPosition from, CLspPosition to, QByteArrayView utf8)
{
    const qsizetype a = OffsetOf(from);
    const qsizetype b = OffsetOf(to);
    if (a > b)
        return false;
    m_Bytes.replace(a, b - a, utf8);
    const qsizetype delta = utf8.size() - (b - a);
    // Only the starts in [a, b] can change, and those the new text brings: whether q starts a
    // line depends on the bytes at q - 1 and q alone. The later ones move by the change's size.
    auto first = std::lower_bound(m_LineStarts.begin(), m_LineStarts.end(), a);
    auto last = std::upper_bound(first, m_LineStarts.end(), b);
    for (auto it = last; it != m_LineStarts.end(); ++it)
        *it += delta;
    std::vector<qsizetype> found;
    if (a == 0)
        found.push_back(0);
    FindLineStarts(a, a + utf8.size(), found);
    first = m_LineStarts.erase(first, last);
    m_LineStarts.insert(first, found.begin(), found.end());
    return true;
}
