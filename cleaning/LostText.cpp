#include "cleaning/LostText.h"

#include <algorithm>

namespace {

// Long enough that a piece of text found again is the same place, not a chance repeat.
constexpr qsizetype kProbeBytes = 16;
// How far ahead in b a place of a is looked for, past text b added.
constexpr qsizetype kAddedWindow = qsizetype(1) << 16;

bool IsContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

qsizetype CharacterBytes(QByteArrayView text, qsizetype at)
{
    qsizetype end = at + 1;
    while (end < text.size() && IsContinuation(text[end]))
        ++end;
    return end - at;
}

bool IsReplacement(QByteArrayView text, qsizetype at)
{
    return text.sliced(at).startsWith("\xEF\xBF\xBD");
}

} // namespace

CLostText FindLostText(QByteArrayView a, QByteArrayView b)
{
    CLostText lost;
    const auto lose = [&lost, a](qsizetype from, qsizetype to) {
        if (lost.characters == 0) {
            lost.firstBegin = from;
            lost.firstEnd = to;
        }
        lost.characters +=
            std::count_if(a.begin() + from, a.begin() + to, [](char c) { return !IsContinuation(c); });
    };
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    qint64 budget = 16 * (qint64(n) + m) + (qint64(1) << 20);
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < n) {
        const auto [atA, atB] = std::mismatch(a.begin() + i, a.end(), b.begin() + j, b.end());
        j += atA - (a.begin() + i);
        i = atA - a.begin();
        if (i == n)
            break;
        // Both agreed up to here, so both step back to the same character's start.
        while (i > 0 && IsContinuation(a[i])) {
            --i;
            --j;
        }
        if (j == m || budget < 0) {
            lose(i, n);
            break;
        }
        if (IsReplacement(a, i) || IsReplacement(b, j)) {
            i += CharacterBytes(a, i);
            j += CharacterBytes(b, j);
            continue;
        }
        // Text b added before a's next piece, or a piece of a that b leaves out: the nearer.
        const qsizetype window = std::min(kAddedWindow, m - j);
        const qsizetype added = b.sliced(j, window).indexOf(a.sliced(i, std::min(kProbeBytes, n - i)));
        const qsizetype after = i + CharacterBytes(a, i);
        const qsizetype found = a.sliced(after).indexOf(b.sliced(j, std::min(kProbeBytes, m - j)));
        budget -= window + (found >= 0 ? found : n - after);
        if (added >= 0 && (found < 0 || added <= after - i + found)) {
            j += added;
        } else if (found >= 0) {
            lose(i, after + found);
            i = after + found;
        } else { // one character stands for another
            lose(i, after);
            i = after;
            j += CharacterBytes(b, j);
        }
    }
    return lost;
}
