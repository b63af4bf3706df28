// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

// A place in a document as the protocol names it: a line from 0 and a character offset in
// UTF-16 code units within it.
struct CLspPosition
{
    int line = 0;
    int character = 0;
    friend bool operator==(const CLspPosition&, const CLspPosition&) = default;
};

// An open document's text as UTF-8 bytes, which is what Tidy reads, with the start of every
// line, so that the protocol's positions and the byte places of Tidy's messages turn into each
// other without walking the whole text. Lines end at "\n", "\r\n" or "\r", as both the protocol
// and Tidy count them.
class CLspText
{
public:
    CLspText() : m_LineStarts{0} {}
    explicit CLspText(QByteArray utf8);

    const QByteArray& Bytes() const { return m_Bytes; }
    int LineCount() const { return int(m_LineStarts.size()); }

    // The byte offset of a position. A character past its line's end stands for the line's
    // end (before its break), one inside a surrogate pair for that character's start, a line
    // past the last for the end of the text.
    qsizetype OffsetOf(CLspPosition position) const;
    // The position of a byte offset (clamped to the text).
    CLspPosition PositionOf(qsizetype offset) const;
    CLspPosition End() const { return PositionOf(m_Bytes.size()); }
    // The positions of many offsets, in their order, in one walk over the lines they are on
    // (a position each costs a walk from its line's start: many on one long line would cost
    // the line's length each).
    std::vector<CLspPosition> PositionsOf(const std::vector<qsizetype>& offsets) const;
    // Where offset starts a line after the first, the end of the line before it (before its
    // break); any other offset itself.
    qsizetype EndOfLineBefore(qsizetype offset) const;

    // Replaces the stretch between two positions by the text; false (and nothing changes)
    // when from lies after to.
    bool Replace(CLspPosition from, CLspPosition to, QByteArrayView utf8);

private:
    int LineOf(qsizetype offset) const;
    qsizetype LineEnd(int line) const; // before the line's break
    void FindLineStarts(qsizetype from, qsizetype to, std::vector<qsizetype>& starts) const;

    QByteArray m_Bytes;
    std::vector<qsizetype> m_LineStarts; // the first is 0
};
