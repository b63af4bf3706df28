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
// line, so that the protocol's positions and Tidy's places turn into byte offsets and back
// without walking the whole text. Lines end at "\n", "\r\n" or "\r", as both the protocol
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

    // Replaces the stretch between two positions by the text; false (and nothing changes)
    // when from lies after to.
    bool Replace(CLspPosition from, CLspPosition to, QByteArrayView utf8);

    // The byte offset where Tidy's place lies: line and column from 1, columns counted as
    // Tidy counts them while reading (a tab up to the next multiple of tabSize unless
    // keepTabs, control characters not at all, every other character one). A column past its
    // line stands for the line's end, a line past the last for the end of the text.
    qsizetype OffsetOfTidyPlace(int line, int column, int tabSize, bool keepTabs) const;
    // The start of the line after the one holding offset; the end of the text on the last line.
    qsizetype NextLineStart(qsizetype offset) const;

private:
    int LineOf(qsizetype offset) const;
    qsizetype LineEnd(int line) const; // before the line's break
    void FindLineStarts(qsizetype from, qsizetype to, std::vector<qsizetype>& starts) const;

    QByteArray m_Bytes;
    std::vector<qsizetype> m_LineStarts; // the first is 0
};
