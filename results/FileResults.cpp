// SPDX-License-Identifier: MIT
#include "results/FileResults.h"

#include "core/Collation.h"
#include "engine/FileReport.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <numeric>

namespace {
// The "[%03d,%03d] " head of a located message, as ASCII.
struct CHead
{
    std::array<char, 32> chars{};
    int size = 0;

    explicit CHead(const CStoredMessage& m)
    {
        size = std::snprintf(chars.data(), chars.size(), "[%03d,%03d] ", int(m.line), int(m.column));
    }
};

QString Displayed(const CStoredMessage& m, const QString& text)
{
    CTidyMessage message;
    message.Line = m.line;
    message.Column = m.column;
    message.Text = text;
    return message.DisplayText();
}

// Heads hold digits and punctuation only, which no case folding changes, and no head is the
// start of another (each ends at its ']'): the first difference decides.
int CompareHeads(const CHead& a, const CHead& b)
{
    const int common = std::min(a.size, b.size);
    for (int i = 0; i < common; ++i) {
        if (a.chars[i] != b.chars[i])
            return a.chars[i] < b.chars[i] ? -1 : 1;
    }
    return 0;
}
} // namespace

int CompareDisplayed(const CStoredMessage& a, const QString& aText, const CStoredMessage& b,
                     const QString& bText)
{
    if (a.HasLocation() && b.HasLocation()) {
        const int heads = CompareHeads(CHead(a), CHead(b));
        return heads != 0 ? heads : CompareNames(aText, bText);
    }
    if (!a.HasLocation() && !b.HasLocation())
        return CompareNames(aText, bText);
    return CompareNames(a.HasLocation() ? Displayed(a, aText) : aText,
                        b.HasLocation() ? Displayed(b, bText) : bText);
}

uint32_t CFileResults::LocalText(const QString& text)
{
    const auto found = m_TextIds.constFind(text);
    if (found != m_TextIds.constEnd())
        return *found;
    const auto id = uint32_t(m_Texts.size());
    m_Texts.push_back(text);
    m_TextIds.insert(text, id);
    return id;
}

void CFileResults::Add(const CTidyMessage& message, int kind)
{
    CStoredMessage stored;
    stored.line = message.Line;
    stored.column = message.Column;
    stored.text = LocalText(message.Text);
    stored.kind = uint8_t(kind);
    m_Messages.push_back(stored);
    m_Finished = false;
}

void CFileResults::Add(const CMessageRecord& record, bool hiddenByRun)
{
    Add(record.message, record.kind);
    CStoredMessage& stored = m_Messages.back();
    stored.charColumn = record.charColumn;
    // Ids from 1 in the same list as the texts; 0 is none.
    if (!record.key.isEmpty())
        stored.key = LocalText(QString::fromLatin1(record.key)) + 1;
    if (!record.arguments.isEmpty())
        stored.arguments = LocalText(record.arguments.join(kArgumentSeparator)) + 1;
    // A text is at most 4 GiB (what one TidyLib buffer holds): its byte positions fit.
    if (record.HasPlace() && record.start < qint64(CStoredMessage::kNoByte) &&
        record.end < qint64(CStoredMessage::kNoByte)) {
        stored.start = uint32_t(record.start);
        stored.end = uint32_t(record.end);
    }
    if (hiddenByRun)
        stored.flags |= MessageFlag::HiddenByRun;
}

void CFileResults::SetError(const QString& text)
{
    m_Messages.clear();
    m_Texts.clear();
    m_TextIds.clear();
    CStoredMessage stored;
    stored.text = LocalText(text);
    stored.kind = Kind::Error;
    stored.flags = MessageFlag::ErrorNode;
    m_Messages.push_back(stored);
    m_Error = true;
    m_Finished = false;
}

void CFileResults::Finish()
{
    if (m_Finished)
        return;
    std::vector<uint32_t> order(m_Messages.size());
    std::iota(order.begin(), order.end(), 0U);
    // Each head made once, not at every comparison.
    std::vector<CHead> heads;
    heads.reserve(m_Messages.size());
    for (const CStoredMessage& message : m_Messages)
        heads.emplace_back(message);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const CStoredMessage& ma = m_Messages[a];
        const CStoredMessage& mb = m_Messages[b];
        if (ma.HasLocation() && mb.HasLocation()) {
            const int byHead = CompareHeads(heads[a], heads[b]);
            return byHead != 0 ? byHead < 0 : CompareNames(m_Texts[ma.text], m_Texts[mb.text]) < 0;
        }
        return CompareDisplayed(ma, m_Texts[ma.text], mb, m_Texts[mb.text]) < 0;
    });
    // The messages move into the tree's order; the report's order is kept as indexes of it.
    std::vector<CStoredMessage> sorted;
    sorted.reserve(m_Messages.size());
    m_ReportOrder.assign(m_Messages.size(), 0);
    for (size_t i = 0; i < order.size(); ++i) {
        sorted.push_back(m_Messages[order[i]]);
        m_ReportOrder[order[i]] = uint32_t(i);
    }
    m_Messages = std::move(sorted);
    m_Finished = true;
}

CFileResults FileResultsOf(const CFileReport& report)
{
    CFileResults results;
    if (!report.errorText.isEmpty()) {
        results.SetError(report.errorText);
        return results;
    }
    // The filter list and the profile are the store's to apply, live; any other reason a run
    // hides a message for is the run's own. Hidden ones are kept too, so that the counts can
    // say so.
    for (const CReportedMessage& kept : report.messages) {
        results.Add(kept, kept.hidden != HiddenBy::None && kept.hidden != HiddenBy::FilterList &&
                              kept.hidden != HiddenBy::Profile);
        if (kept.hidden == HiddenBy::Profile)
            results.MarkLast(MessageFlag::Profile);
    }
    return results;
}
