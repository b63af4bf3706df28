// SPDX-License-Identifier: MIT
#include "cleaning/LostText.h"

#include <QByteArray>
#include <QHash>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Long enough that a piece of text found again is the same place, not a chance repeat.
constexpr qsizetype kProbeBytes = 16;
// Where the texts part, each is searched for the other's next piece this far ahead first,
// then four times as far, and so on: the nearer find wins.
constexpr qsizetype kFirstWindow = 4096;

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

qsizetype Characters(QByteArrayView text)
{
    return std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuation(c); });
}

using CRuns = std::vector<std::pair<qsizetype, qsizetype>>; // [begin, end) byte ranges

class CAlignment
{
public:
    CAlignment(QByteArrayView a, QByteArrayView b)
        : m_A(a), m_B(b), m_Budget(8 * (qint64(a.size()) + b.size()) + (qint64(1) << 20))
    {
    }

    // Lines b up against a; false when that took more searching than the budget allows, and
    // the rest of each is left from Rest() on.
    bool Run()
    {
        const qsizetype n = m_A.size();
        const qsizetype m = m_B.size();
        while (m_I < n) {
            const auto [atA, atB] = std::mismatch(m_A.begin() + m_I, m_A.end(), m_B.begin() + m_J, m_B.end());
            m_J += atA - (m_A.begin() + m_I);
            m_I = atA - m_A.begin();
            if (m_I == n)
                break;
            // Both agreed up to here, so both step back to the same character's start.
            while (m_I > 0 && IsContinuation(m_A[m_I])) {
                --m_I;
                --m_J;
            }
            if (m_J == m) {
                m_Lost.emplace_back(m_I, n);
                m_I = n;
                break;
            }
            if (m_Budget < 0)
                return false;
            if (IsReplacement(m_A, m_I) || IsReplacement(m_B, m_J)) {
                m_I += CharacterBytes(m_A, m_I);
                m_J += CharacterBytes(m_B, m_J);
                continue;
            }
            Resynchronise();
        }
        if (m_J < m)
            m_Added.emplace_back(m_J, m);
        return true;
    }

    const CRuns& Lost() const { return m_Lost; }
    const CRuns& Added() const { return m_Added; }
    std::pair<qsizetype, qsizetype> Rest() const { return {m_I, m_J}; }
    qint64& Budget() { return m_Budget; }

private:
    // Text b added before a's next piece, or a piece of a that b leaves out: the nearer.
    void Resynchronise()
    {
        const qsizetype n = m_A.size();
        const qsizetype m = m_B.size();
        const qsizetype after = m_I + CharacterBytes(m_A, m_I);
        const QByteArrayView probeA = m_A.sliced(m_I, std::min(kProbeBytes, n - m_I));
        const QByteArrayView probeB = m_B.sliced(m_J, std::min(kProbeBytes, m - m_J));
        qsizetype added = -1;
        qsizetype found = -1;
        for (qsizetype window = kFirstWindow;; window *= 4) {
            const qsizetype inB = std::min(window, m - m_J);
            const qsizetype inA = std::min(window, n - after);
            added = m_B.sliced(m_J, inB).indexOf(probeA);
            found = m_A.sliced(after, inA).indexOf(probeB);
            m_Budget -= inA + inB;
            if (added >= 0 || found >= 0 || (inB == m - m_J && inA == n - after) || m_Budget < 0)
                break;
        }
        if (added >= 0 && (found < 0 || added <= after - m_I + found)) {
            m_Added.emplace_back(m_J, m_J + added);
            m_J += added;
        } else if (found >= 0) {
            m_Lost.emplace_back(m_I, after + found);
            m_I = after + found;
        } else { // one character stands for another
            m_Lost.emplace_back(m_I, after);
            m_I = after;
            const qsizetype replaced = CharacterBytes(m_B, m_J);
            m_Added.emplace_back(m_J, m_J + replaced);
            m_J += replaced;
        }
    }

    QByteArrayView m_A;
    QByteArrayView m_B;
    qint64 m_Budget;
    qsizetype m_I = 0;
    qsizetype m_J = 0;
    CRuns m_Lost;
    CRuns m_Added;
};

// Text that moved (Tidy takes a <style> or <title> out of the body into the head) is a piece
// lost at one place and added at another: it counts as kept.
CRuns WithoutMoved(QByteArrayView a, QByteArrayView b, const CRuns& lost, const CRuns& addedRuns,
                   qint64& budget)
{
    QByteArray added;
    for (const auto& [begin, end] : addedRuns)
        added.append(b.sliced(begin, end - begin)).append('\0');
    CRuns kept;
    for (const auto& [begin, end] : lost) {
        const QByteArrayView piece = a.sliced(begin, end - begin);
        budget -= added.size();
        if (budget < 0 || !added.contains(piece))
            kept.emplace_back(begin, end);
    }
    return kept;
}

// Past the budget, the rest is compared as a count of each character: order no longer counts,
// but nothing of a's rest is lost unless b's rest holds fewer of it.
void CountRest(QByteArrayView a, QByteArrayView b, CLostText& lost)
{
    QHash<QByteArrayView, qsizetype> counts;
    for (qsizetype at = 0; at < b.size(); at += CharacterBytes(b, at))
        ++counts[b.sliced(at, CharacterBytes(b, at))];
    for (qsizetype at = 0; at < a.size(); at += CharacterBytes(a, at)) {
        qsizetype& left = counts[a.sliced(at, CharacterBytes(a, at))];
        if (left-- > 0)
            continue;
        if (lost.characters == 0) {
            lost.firstBegin = at;
            lost.firstEnd = at + CharacterBytes(a, at);
        }
        ++lost.characters;
    }
}

} // namespace

CLostText FindLostText(QByteArrayView a, QByteArrayView b)
{
    CLostText lost;
    CAlignment alignment(a, b);
    const bool lined = alignment.Run();
    for (const auto& [begin, end] :
         WithoutMoved(a, b, alignment.Lost(), alignment.Added(), alignment.Budget())) {
        if (lost.characters == 0) {
            lost.firstBegin = begin;
            lost.firstEnd = end;
        }
        lost.characters += Characters(a.sliced(begin, end - begin));
    }
    if (!lined) {
        const auto [i, j] = alignment.Rest();
        CLostText rest;
        CountRest(a.sliced(i), b.sliced(j), rest);
        if (lost.characters == 0 && rest.characters > 0) {
            lost.firstBegin = i + rest.firstBegin;
            lost.firstEnd = i + rest.firstEnd;
        }
        lost.characters += rest.characters;
    }
    return lost;
}
