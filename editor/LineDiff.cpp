#include "editor/LineDiff.h"

#include <algorithm>

namespace {
// The comparison table grows as the product of both middles' line counts.
constexpr qint64 kMaxCells = 4'000'000;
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

    qsizetype head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    qsizetype tail = 0;
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    const qsizetype n = a.size() - head - tail;
    const qsizetype m = b.size() - head - tail;

    if (n * m > kMaxCells || n == 0 || m == 0) {
        std::fill(diff.changedLeft.begin() + head, diff.changedLeft.begin() + head + n, true);
        std::fill(diff.changedRight.begin() + head, diff.changedRight.begin() + head + m, true);
    } else {
        // lcs[i][j]: common lines of a's middle from i and b's middle from j.
        std::vector<int> lcs(size_t((n + 1) * (m + 1)), 0);
        const auto at = [m](qsizetype i, qsizetype j) { return size_t(i * (m + 1) + j); };
        for (qsizetype i = n - 1; i >= 0; --i)
            for (qsizetype j = m - 1; j >= 0; --j)
                lcs[at(i, j)] = a[head + i] == b[head + j] ? lcs[at(i + 1, j + 1)] + 1
                                                           : std::max(lcs[at(i + 1, j)], lcs[at(i, j + 1)]);
        qsizetype i = 0, j = 0;
        while (i < n && j < m) {
            if (a[head + i] == b[head + j]) {
                ++i;
                ++j;
            } else if (lcs[at(i + 1, j)] >= lcs[at(i, j + 1)]) {
                diff.changedLeft[size_t(head + i++)] = true;
            } else {
                diff.changedRight[size_t(head + j++)] = true;
            }
        }
        for (; i < n; ++i)
            diff.changedLeft[size_t(head + i)] = true;
        for (; j < m; ++j)
            diff.changedRight[size_t(head + j)] = true;
    }
    diff.changedLines = int(std::count(diff.changedLeft.begin(), diff.changedLeft.end(), true) +
                            std::count(diff.changedRight.begin(), diff.changedRight.end(), true));
    return diff;
}
