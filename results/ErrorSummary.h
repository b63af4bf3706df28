// SPDX-License-Identifier: MIT
#pragma once

#include "results/ResultsObserver.h"

#include <QString>
#include <cstdint>
#include <vector>

class CTextPool;

// The error summary: every distinct message text met since the last Tidy All, once whatever
// its case, sorted so, each with the kind it was first met with; after Tidy All the header
// " * Error Summary" is row 0. While the HTML profile is on and hides messages, its own header
// and one row per text it hides (sorted and grouped the same way) follow the items: those rows
// are information, nothing to act on. The results store fills it and keeps its counts.
class CErrorSummary
{
public:
    CErrorSummary(const CTextPool& texts, const std::vector<IResultsObserver*>& observers);

    // Rows: the header, the items, and the profile's section when it is shown.
    int Count() const { return LeftOutStart() + (LeftOutShown() ? 1 + int(m_LeftOut.items.size()) : 0); }
    bool HasHeader() const { return m_Header; }
    bool IsHeader(int row) const { return m_Header && row == 0; }
    bool IsItem(int row) const { return GroupAt(row) >= 0; } // a text met: not a header or left out
    bool IsLeftOut(int row) const;                           // the profile's section, its header too
    QString Text(int row) const;                             // a header's text on a header
    int Kind(int row) const;                                 // 0 on a header
    int GroupAt(int row) const;                              // an item's group; -1 on any other row
    int LeftOutGroupAt(int row) const;                       // a left-out text's group; -1 on any other row
    int RowOf(const QString& text) const;                    // the item holding it but for case, -1 when none
    int LeftOutRowOf(const QString& text) const;             // the same among the left-out rows

    // Empties the list and puts the header in; the profile's section stays.
    void ResetWithHeader();
    // Lists the text (a pool id) with that kind unless its group is listed already.
    void Include(uint32_t text, int kind);
    // The row holding the text but for case goes; false when there is none.
    bool Remove(const QString& text);
    // The row holding the text but for case shows `replacement`, equal to it but for case,
    // with that kind; false when there is none.
    bool Replace(const QString& text, uint32_t replacement, int kind);

    // The profile's section: the store lists a text of each group the profile hides messages
    // of, and takes it away when it hides none any more; shown while `on` (the profile is on).
    void ShowLeftOut(bool on);
    void IncludeLeftOut(uint32_t text, int kind);
    void RemoveLeftOut(uint32_t group);
    void ClearLeftOut();

private:
    struct CItem
    {
        uint32_t group = 0;
        uint32_t text = 0;
        int kind = 0;
    };
    struct CSection
    {
        std::vector<CItem> items;
        std::vector<uint8_t> listed; // per group
    };

    int LowerBound(const CSection& section, QStringView text) const;
    int Find(const CSection& section, QStringView text) const; // its index, -1 when none
    // Lists the text in the section unless its group is; its index, -1 when it was listed.
    int Insert(CSection& section, uint32_t text, int kind);
    int FirstItemRow() const { return m_Header ? 1 : 0; }
    int LeftOutStart() const { return FirstItemRow() + int(m_Items.items.size()); } // its header's row
    bool LeftOutVisible() const { return m_Header && m_LeftOutOn; }
    bool LeftOutShown() const { return LeftOutVisible() && !m_LeftOut.items.empty(); }
    int LeftOutIndex(int row) const; // -1 when not a left-out text's row
    const CItem* ItemAt(int row) const;
    void NotifyInsert(int first, int last) const;
    void NotifyRemove(int first, int last) const;
    template <class Act> void Notify(Act act) const
    {
        for (IResultsObserver* observer : m_Observers)
            act(*observer);
    }

    const CTextPool& m_Texts;
    const std::vector<IResultsObserver*>& m_Observers;
    CSection m_Items;
    CSection m_LeftOut;
    bool m_Header = false;
    bool m_LeftOutOn = true;
};
