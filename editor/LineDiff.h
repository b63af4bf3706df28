// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <utility>
#include <vector>

// Which lines of two texts differ, and how they line up side by side: lines outside a longest
// common subsequence of lines are changed. Lines are split at LF (a CR before it stays part of
// the line). Past a size the middle part, after the common head and tail, is counted as
// changed whole rather than compared.
struct CLineDiff
{
    // One row of the two texts side by side: a line of each, or -1 for a gap that keeps the
    // other side's line level with its neighbours. Changed rows pair the changed lines of a
    // stretch in turn.
    struct CRow
    {
        int left = -1;
        int right = -1;
        bool changed = false;
    };

    std::vector<bool> changedLeft;  // per line of the first text
    std::vector<bool> changedRight; // per line of the second text
    int changedLines = 0;           // lines changed on either side
    std::vector<CRow> rows;

    static CLineDiff Compare(const QByteArray& left, const QByteArray& right);
    static QList<QByteArray> Lines(const QByteArray& text);
};

// The bytes that differ between two lines set side by side, as [start, end) ranges in each:
// those outside a longest common subsequence of their bytes (for long lines, all between the
// common start and end).
struct CInlineDiff
{
    std::vector<std::pair<int, int>> left;
    std::vector<std::pair<int, int>> right;

    static CInlineDiff Compare(QByteArrayView left, QByteArrayView right);
};
