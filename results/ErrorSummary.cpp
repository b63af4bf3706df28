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

QString CErrorSummary::Text(int row) const
{
    if (IsHeader(row))
        return QString::fromUtf8(Str::SummaryHeader);
    const int item = row - FirstItemRow();
    return item >= 0 && item < int(m_Items.size()) ? m_Texts.Text(m_Items[item].text) : QString();
}

int CErrorSummary::Kind(int row) const
{
    const int item = row - FirstItemRow();
    return item >= 0 && item < int(m_Items.size()) ? m_Items[item].kind : Kind::None;
}

int CErrorSummary::GroupAt(int row) const
{
    const int item = row - FirstItemRow();
    return item >= 0 && item < int(m_Items.size()) ? int(m_Items[item].group) : -1;
}

// Items are sorted ignoring case and no two are equal so: the first item not before the
// text is the only one that can match it.
int CErrorSummary::LowerBound(QStringView text) const
{
    const auto found =
        std::lower_bound(m_Items.begin(), m_Items.end(), text, [this](const CItem& item, QStringView t) {
            return FoldedLess(m_Texts.Text(item.text), t);
        });
    return int(found - m_Items.begin());
}

int CErrorSummary::RowOf(const QString& text) const
{
    const int item = LowerBound(text);
    if (item < int(m_Items.size()) && CompareFolded(m_Texts.Text(m_Items[item].text), text) == 0)
        return item + FirstItemRow();
    return -1;
}

void CErrorSummary::ResetWithHeader()
{
    Notify([](IResultsObserver& o) { o.SummaryAboutToReset(); });
    m_Items.clear();
    m_Listed.assign(m_Listed.size(), 0);
    m_Header = true;
    Notify([](IResultsObserver& o) { o.SummaryReset(); });
}

void CErrorSummary::Include(uint32_t text, int kind)
{
    const uint32_t group = m_Texts.Group(text);
    if (group >= m_Listed.size())
        m_Listed.resize(m_Texts.GroupCount(), 0);
    if (m_Listed[group])
        return;
    m_Listed[group] = 1;
    const int item = LowerBound(m_Texts.Text(text));
    const int row = item + FirstItemRow();
    Notify([row](IResultsObserver& o) { o.SummaryAboutToInsert(row); });
    m_Items.insert(m_Items.begin() + item, {group, text, kind});
    Notify([](IResultsObserver& o) { o.SummaryInserted(); });
}

bool CErrorSummary::Remove(const QString& text)
{
    const int row = RowOf(text);
    if (row < 0)
        return false;
    const int item = row - FirstItemRow();
    Notify([row](IResultsObserver& o) { o.SummaryAboutToRemove(row); });
    m_Listed[m_Items[item].group] = 0;
    m_Items.erase(m_Items.begin() + item);
    Notify([](IResultsObserver& o) { o.SummaryRemoved(); });
    return true;
}

bool CErrorSummary::Replace(const QString& text, uint32_t replacement, int kind)
{
    const int row = RowOf(text);
    // The replacement sorts where the text did, as one equal to it but for case does.
    if (row < 0 || m_Texts.Group(replacement) != m_Items[row - FirstItemRow()].group)
        return false;
    m_Items[row - FirstItemRow()].text = replacement;
    m_Items[row - FirstItemRow()].kind = kind;
    Notify([row](IResultsObserver& o) { o.SummaryRowChanged(row); });
    return true;
}
