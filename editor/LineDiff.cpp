// SPDX-License-Identifier: MIT
#include "editor/LineDiff.h"

#include <algorithm>

namespace {
// The comparison table grows as the product of both middles' lengths.
constexpr qint64 kMaxLineCells = 4'000'000;
constexpr qint64 kMaxByteCells = 1'000'000;

enum class COp
{
    Same,
    Left, // only in the first sequence
    Right // only in the second
};

// The steps from a to b: a longest common subsequence, after the common head and tail, with
// the elements outside it; a middle too large to compare is taken as changed whole.
template <typename Sequence> std::vector<COp> DiffSteps(const Sequence& a, const Sequence& b, qint64 maxCells)
{
    const qsizetype sizeA = a.size();
    const qsizetype sizeB = b.size();
    qsizetype head = 0;
    while (head < sizeA && head < sizeB && a[head] == b[head])
        ++head;
    qsizetype tail = 0;
    while (tail < sizeA - head && tail < sizeB - head && a[sizeA - 1 - tail] == b[sizeB - 1 - tail])
        ++tail;
    const qsizetype n = sizeA - head - tail;
    const qsizetype m = sizeB - head - tail;
    std::vector<COp> steps(size_t(head), COp::Same);
    if (n * m > maxCells || n == 0 || m == 0) {
        steps.insert(steps.end(), size_t(n), COp::Left);
        steps.insert(steps.end(), size_t(m), COp::Right);
    } else {
        // lcs[i][j]: common elements of a's middle from i and b's middle from j.
        std::vector<int> lcs(size_t((n + 1) * (m + 1)), 0);
        const auto at = [m](qsizetype i, qsizetype j) { return size_t(i * (m + 1) + j); };
        for (qsizetype i = n - 1; i >= 0; --i)
            for (qsizetype j = m - 1; j >= 0; --j)
                lcs[at(i, j)] = a[head + i] == b[head + j] ? lcs[at(i + 1, j + 1)] + 1
                                                           : std::max(lcs[at(i + 1, j)], lcs[at(i, j + 1)]);
        qsizetype i = 0;
        qsizetype j = 0;
        while (i < n || j < m) {
            if (i < n && j < m && a[head + i] == b[head + j]) {
                steps.push_back(COp::Same);
                ++i;
                ++j;
            } else if (j == m || (i < n && lcs[at(i + 1, j)] >= lcs[at(i, j + 1)])) {
                steps.push_back(COp::Left);
                ++i;
            } else {
                steps.push_back(COp::Right);
                ++j;
            }
        }
    }
    steps.insert(steps.end(), size_t(tail), COp::Same);
    return steps;
}

// Rows of a stretch of changed lines: the i-th line taken out beside the i-th put in.
void PairChanged(std::vector<int>& lefts, std::vector<int>& rights, std::vector<CLineDiff::CRow>& rows)
{
    for (size_t k = 0; k < std::max(lefts.size(), rights.size()); ++k)
        rows.push_back({k < lefts.size() ? lefts[k] : -1, k < rights.size() ? rights[k] : -1, true});
    lefts.clear();
    rights.clear();
}

// [start, end) ranges of the steps of one side (kind) that are not shared.
std::vector<std::pair<int, int>> Ranges(const std::vector<COp>& steps, COp kind)
{
    std::vector<std::pair<int, int>> ranges;
    int position = 0;
    for (const COp step : steps) {
        if (step != kind && step != COp::Same)
            continue; // the other side's
        if (step == kind) {
            if (!ranges.empty() && ranges.back().second == position)
                ranges.back().second = position + 1;
            else
                ranges.emplace_back(position, position + 1);
        }
        ++position;
    }
    return ranges;
}
} // namespace

QList<QByteArray> CLineDiff::Lines(const QByteArray& text)
{
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // a final line end starts no line
    return lines;
}

CLineDiff CLineDiff::Compare(const QByteArray& left, const QByteArray& right)
{
    const QList<QByteArray> a = Lines(left);
    const QList<QByteArray> b = Lines(right);
    CLineDiff diff;
    diff.changedLeft.assign(size_t(a.size()), false);
    diff.changedRight.assign(size_t(b.size()), false);
    std::vector<int> lefts;
    std::vector<int> rights;
    int i = 0;
    int j = 0;
    for (const COp step : DiffSteps(a, b, kMaxLineCells)) {
        if (step == COp::Same) {
            PairChanged(lefts, rights, diff.rows);
            diff.rows.push_back({i++, j++, false});
        } else if (step == COp::Left) {
            diff.changedLeft[size_t(i)] = true;
            lefts.push_back(i++);
        } else {
            diff.changedRight[size_t(j)] = true;
            rights.push_back(j++);
        }
    }
    PairChanged(lefts, rights, diff.rows);
    diff.changedLines = int(std::count(diff.changedLeft.begin(), diff.changedLeft.end(), true) +
                            std::count(diff.changedRight.begin(), diff.changedRight.end(), true));
    return diff;
}

CInlineDiff CInlineDiff::Compare(QByteArrayView left, QByteArrayView right)
{
    const std::vector<COp> steps = DiffSteps(left, right, kMaxByteCells);
    return {Ranges(steps, COp::Left), Ranges(steps, COp::Right)};
}
