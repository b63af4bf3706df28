#pragma once

#include <QByteArray>
#include <QList>
#include <vector>

// Which lines of two texts differ: lines outside a longest common subsequence of lines.
// Lines are split at LF (a CR before it stays part of the line). Past a size the middle
// part, after the common head and tail, is counted as changed whole rather than compared.
struct CLineDiff
{
    std::vector<bool> changedLeft;  // per line of the first text
    std::vector<bool> changedRight; // per line of the second text
    int changedLines = 0;           // lines changed on either side

    static CLineDiff Compare(const QByteArray& left, const QByteArray& right);
    static QList<QByteArray> Lines(const QByteArray& text);
};
