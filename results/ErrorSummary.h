// SPDX-License-Identifier: MIT
#pragma once

#include "results/ResultsObserver.h"

#include <QString>
#include <cstdint>
#include <vector>

class CTextPool;

// The error summary: every distinct message text met since the last Tidy All, once whatever
// its case, sorted so, each with the kind it was first met with; after Tidy All the header
// " * Error Summary" is row 0. The results store fills it and keeps its counts.
class CErrorSummary
{
public:
    CErrorSummary(const CTextPool& texts, const std::vector<IResultsObserver*>& observers);

    int Count() const { return int(m_Items.size()) + (m_Header ? 1 : 0); } // rows, header included
    bool HasHeader() const { return m_Header; }
    bool IsHeader(int row) const { return m_Header && row == 0; }
    QString Text(int row) const;          // the header's text on the header
    int Kind(int row) const;              // 0 on the header
    int GroupAt(int row) const;           // -1 on the header or out of range
    int RowOf(const QString& text) const; // the row holding it but for case, -1 when none

    // Empties the list and puts the header in.
    void ResetWithHeader();
    // Lists the text (a pool id) with that kind unless its group is listed already.
    void Include(uint32_t text, int kind);
    // The row holding the text but for case goes; false when there is none.
    bool Remove(const QString& text);
    // The row holding the text but for case shows `replacement`, equal to it but for case,
    // with that kind; false when there is none.
    bool Replace(const QString& text, uint32_t replacement, int kind);

private:
    struct CItem
    {
        uint32_t group = 0;
        uint32_t text = 0;
        int kind = 0;
    };

    int LowerBound(QStringView text) const; // among the items, not counting the header
    int FirstItemRow() const { return m_Header ? 1 : 0; }
    template <class Act> void Notify(Act act) const
    {
        for (IResultsObserver* observer : m_Observers)
            act(*observer);
    }

    const CTextPool& m_Texts;
    const std::vector<IResultsObserver*>& m_Observers;
    std::vector<CItem> m_Items;
    std::vector<uint8_t> m_Listed; // per group
    bool m_Header = false;
};
