// SPDX-License-Identifier: MIT
#include "results/ErrorSummary.h"

#include "core/Collation.h"
#include "engine/TidyMessage.h"
#include "resources/Strings.h"
#include "results/TextPool.h"

#include <algorithm>

CErrorSummary::CErrorSummary(const CTextPool& texts, const std::vector<IResultsObserver*>& observers)
    : m_Texts(texts), m_Observers(observers)
{
}

int CErrorSummary::LeftOutIndex(int row) const
{
    if (!LeftOutShown())
        return -1;
    const int index = row - LeftOutStart() - 1;
    return index >= 0 && index < int(m_LeftOut.items.size()) ? index : -1;
}

bool CErrorSummary::IsLeftOut(int row) const
{
    return LeftOutShown() && row >= LeftOutStart() && row < Count();
}

const CErrorSummary::CItem* CErrorSummary::ItemAt(int row) const
{
    const int item = row - FirstItemRow();
    if (item >= 0 && item < int(m_Items.items.size()))
        return &m_Items.items[item];
    const int left = LeftOutIndex(row);
    return left >= 0 ? &m_LeftOut.items[left] : nullptr;
}

QString CErrorSummary::Text(int row) const
{
    if (IsHeader(row))
        return QString::fromUtf8(Str::SummaryHeader);
    if (LeftOutShown() && row == LeftOutStart())
        return QString::fromUtf8(Str::SummaryLeftOutHeader);
    const CItem* item = ItemAt(row);
    return item ? m_Texts.Text(item->text) : QString();
}

int CErrorSummary::Kind(int row) const
{
    const CItem* item = ItemAt(row);
    return item ? item->kind : Kind::None;
}

int CErrorSummary::GroupAt(int row) const
{
    const int item = row - FirstItemRow();
    return item >= 0 && item < int(m_Items.items.size()) ? int(m_Items.items[item].group) : -1;
}

int CErrorSummary::LeftOutGroupAt(int row) const
{
    const int left = LeftOutIndex(row);
    return left >= 0 ? int(m_LeftOut.items[left].group) : -1;
}

// Items are sorted ignoring case and no two are equal so: the first item not before the
// text is the only one that can match it.
int CErrorSummary::LowerBound(const CSection& section, QStringView text) const
{
    const auto found = std::lower_bound(
        section.items.begin(), section.items.end(), text,
        [this](const CItem& item, QStringView t) { return FoldedLess(m_Texts.Text(item.text), t); });
    return int(found - section.items.begin());
}

int CErrorSummary::Find(const CSection& section, QStringView text) const
{
    const int item = LowerBound(section, text);
    if (item < int(section.items.size()) && CompareFolded(m_Texts.Text(section.items[item].text), text) == 0)
        return item;
    return -1;
}

int CErrorSummary::RowOf(const QString& text) const
{
    const int item = Find(m_Items, text);
    return item < 0 ? -1 : item + FirstItemRow();
}

int CErrorSummary::LeftOutRowOf(const QString& text) const
{
    const int item = LeftOutShown() ? Find(m_LeftOut, text) : -1;
    return item < 0 ? -1 : LeftOutStart() + 1 + item;
}

void CErrorSummary::ResetWithHeader()
{
    Notify([](IResultsObserver& o) { o.SummaryAboutToReset(); });
    m_Items.items.clear();
    m_Items.listed.assign(m_Items.listed.size(), 0);
    m_Header = true;
    Notify([](IResultsObserver& o) { o.SummaryReset(); });
}

int CErrorSummary::Insert(CSection& section, uint32_t text, int kind)
{
    const uint32_t group = m_Texts.Group(text);
    if (group >= section.listed.size())
        section.listed.resize(m_Texts.GroupCount(), 0);
    if (section.listed[group])
        return -1;
    section.listed[group] = 1;
    const int item = LowerBound(section, m_Texts.Text(text));
    section.items.insert(section.items.begin() + item, {group, text, kind});
    return item;
}

void CErrorSummary::Include(uint32_t text, int kind)
{
    const uint32_t group = m_Texts.Group(text);
    if (group < m_Items.listed.size() && m_Items.listed[group])
        return;
    const int row = LowerBound(m_Items, m_Texts.Text(text)) + FirstItemRow();
    Notify([row](IResultsObserver& o) { o.SummaryAboutToInsert(row, row); });
    Insert(m_Items, text, kind);
    Notify([](IResultsObserver& o) { o.SummaryInserted(); });
}

bool CErrorSummary::Remove(const QString& text)
{
    const int row = RowOf(text);
    if (row < 0)
        return false;
    const int item = row - FirstItemRow();
    Notify([row](IResultsObserver& o) { o.SummaryAboutToRemove(row, row); });
    m_Items.listed[m_Items.items[item].group] = 0;
    m_Items.items.erase(m_Items.items.begin() + item);
    Notify([](IResultsObserver& o) { o.SummaryRemoved(); });
    return true;
}

bool CErrorSummary::Replace(const QString& text, uint32_t replacement, int kind)
{
    const int row = RowOf(text);
    // The replacement sorts where the text did, as one equal to it but for case does.
    if (row < 0 || m_Texts.Group(replacement) != m_Items.items[row - FirstItemRow()].group)
        return false;
    m_Items.items[row - FirstItemRow()].text = replacement;
    m_Items.items[row - FirstItemRow()].kind = kind;
    Notify([row](IResultsObserver& o) { o.SummaryRowChanged(row); });
    return true;
}

// ---- The profile's section: its header comes and goes with its first and last row.

void CErrorSummary::ShowLeftOut(bool on)
{
    if (on == m_LeftOutOn)
        return;
    const int first = LeftOutStart();
    const int last = first + int(m_LeftOut.items.size());
    const bool rows = m_Header && !m_LeftOut.items.empty();
    if (rows && on)
        Notify([=](IResultsObserver& o) { o.SummaryAboutToInsert(first, last); });
    if (rows && !on)
        Notify([=](IResultsObserver& o) { o.SummaryAboutToRemove(first, last); });
    m_LeftOutOn = on;
    if (rows && on)
        Notify([](IResultsObserver& o) { o.SummaryInserted(); });
    if (rows && !on)
        Notify([](IResultsObserver& o) { o.SummaryRemoved(); });
}

void CErrorSummary::IncludeLeftOut(uint32_t text, int kind)
{
    const uint32_t group = m_Texts.Group(text);
    if (group < m_LeftOut.listed.size() && m_LeftOut.listed[group])
        return;
    if (!LeftOutVisible()) {
        Insert(m_LeftOut, text, kind);
        return;
    }
    const bool header = m_LeftOut.items.empty();
    const int row = LeftOutStart() + 1 + LowerBound(m_LeftOut, m_Texts.Text(text));
    const int first = header ? row - 1 : row;
    Notify([=](IResultsObserver& o) { o.SummaryAboutToInsert(first, row); });
    Insert(m_LeftOut, text, kind);
    Notify([](IResultsObserver& o) { o.SummaryInserted(); });
}

void CErrorSummary::RemoveLeftOut(uint32_t group)
{
    if (group >= m_LeftOut.listed.size() || !m_LeftOut.listed[group])
        return;
    const auto found = std::find_if(m_LeftOut.items.begin(), m_LeftOut.items.end(),
                                    [group](const CItem& item) { return item.group == group; });
    const int row = LeftOutStart() + 1 + int(found - m_LeftOut.items.begin());
    const int first = m_LeftOut.items.size() == 1 ? row - 1 : row;
    const bool shown = LeftOutVisible();
    if (shown)
        Notify([=](IResultsObserver& o) { o.SummaryAboutToRemove(first, row); });
    m_LeftOut.listed[group] = 0;
    m_LeftOut.items.erase(found);
    if (shown)
        Notify([](IResultsObserver& o) { o.SummaryRemoved(); });
}

void CErrorSummary::ClearLeftOut()
{
    const bool shown = LeftOutShown();
    const int first = LeftOutStart();
    const int last = first + int(m_LeftOut.items.size());
    if (shown)
        Notify([=](IResultsObserver& o) { o.SummaryAboutToRemove(first, last); });
    m_LeftOut.items.clear();
    m_LeftOut.listed.assign(m_LeftOut.listed.size(), 0);
    if (shown)
        Notify([](IResultsObserver& o) { o.SummaryRemoved(); });
}
