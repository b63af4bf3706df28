// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <vector>

// Where a message at Tidy's line and column lies in the bytes Tidy read, found as the editor
// finds it there (so that the window can mark it without walking the editor's text): lines end
// at LF, CR or CR LF; a character is a UTF-8 sequence when the whole text is well-formed UTF-8
// (the editor's code page then), else one byte, and CR LF is one; Tidy's columns count a tab to
// the next multiple of tabSize, and past its line's end every character, the line break
// included, is one column.
struct CTextPlace
{
    qint64 start = 0; // the first byte of the message's place; may lie after end when the column
                      // reaches past its line
    qint64 end = 0;   // where the next line starts (the text's end on the last line)
    int charColumn =
        0; // from 1: the characters (code points, a tab one) from the line's start to start, plus one
};

struct CLineAndColumn
{
    int line = 0;   // from 1
    int column = 0; // from 1, tabs expanded
};

// The place of each of places, in the order given. A line before the first or past the last
// gives the text's end for both (charColumn 0). Each line is walked once, however many messages
// it holds.
std::vector<CTextPlace> TextPlaces(QByteArrayView text, const std::vector<CLineAndColumn>& places,
                                   int tabSize);
