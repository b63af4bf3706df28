// SPDX-License-Identifier: MIT
#pragma once

#include "engine/TidyMessage.h"

#include <QString>
#include <compare>
#include <vector>

class CSourceEditor;

// A stretch of the editor's text in byte positions. start may lie after end when a
// column reaches past its line.
struct CByteRange
{
    int start = 0;
    int end = 0;
};

// A message's place as Tidy reports it: line and column from 1, tabs expanded.
struct CLineColumn
{
    int line = 0;
    int column = 0;
    // NOLINTNEXTLINE(modernize-use-nullptr): clang-tidy 14 takes the 0 of a defaulted <=> for a pointer
    friend auto operator<=>(const CLineColumn&, const CLineColumn&) = default;
};

// Where a message at line and column (both from 1, as Tidy counts them with tabs
// expanded to tabSize) lies in the editor: from its column to the start of the next
// line. A line past the text gives the text's end for both.
CByteRange MessageRange(CSourceEditor& editor, int line, int column, int tabSize);

// MessageRange of every place, in the order given. Each line holding messages is walked
// once, however many messages it holds: a minified page has thousands on its one line.
std::vector<CByteRange> MessageRanges(CSourceEditor& editor, const std::vector<CLineColumn>& places,
                                      int tabSize);
