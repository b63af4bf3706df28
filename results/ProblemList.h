// SPDX-License-Identifier: MIT
#pragma once

#include "results/ResultsObserver.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class CResultsStore;

// The rows of the Problems view: every shown message of every file as one flat list (a
// file's error node among them, as an error), sorted by any column and narrowed by a search
// and by kind, file or key. It reads the store when rebuilt and keeps only a few numbers a
// row, so that a million rows sort on integers: each column's values are ranked once (texts
// and keys are few), never compared as text per row.
class CProblemList
{
public:
    enum Column : int
    {
        FileColumn,
        LineColumn,
        ColumnColumn,
        KindColumn,
        KeyColumn,
        TextColumn,
        ColumnCount
    };

    struct CFilter
    {
        QString search; // any part of the file's path, the key or the text, in any case
        bool errorsOnly = false;
        NodeId file = 0; // 0: every file
        QByteArray key;  // with keyOnly: only messages of this key (empty: without one)
        bool keyOnly = false;
        friend bool operator==(const CFilter&, const CFilter&) = default;
    };

    explicit CProblemList(const CResultsStore& store);

    // The rows as the store shows them now, sorted and narrowed as before.
    void Rebuild();
    void Sort(int column, bool descending);
    void SetFilter(const CFilter& filter);
    const CFilter& Filter() const { return m_Filter; }
    int SortColumn() const { return m_SortColumn; }
    bool SortDescending() const { return m_Descending; }

    // One row as the store held it at the rebuild: what the view shows, whatever changed since.
    struct CRow
    {
        NodeId file = 0;
        uint32_t message = 0; // index among the file's messages
        uint32_t fileRank = 0;
        uint32_t text = 0; // in the store's text pool, whose ids stay
        int32_t line = 0;
        int32_t column = 0;
        uint32_t key = 0; // as the store's record holds it: 0 none, else an id of its names + 1
        uint8_t kind = 0;
    };

    int Count() const { return int(m_View.size()); } // the rows shown
    int Total() const { return int(m_Rows.size()); } // before the narrowing
    const CRow* RowAt(int row) const;                // null out of range
    CResultNode Node(int row) const;                 // null out of range
    // The row's message when the store still holds it as the row shows it; null when it
    // changed since the rebuild.
    CResultNode LiveNode(int row) const;
    int RowOf(CResultNode message) const; // -1 when not shown
    // The message's file's path, as GetNodePath gives it (made once a file, at the rebuild).
    const QString& FilePath(int row) const;
    QString KeyText(uint32_t key) const; // a row's key as text; empty for none

    // Over the rows shown: how many of each kind (by Kind), and of each key (most first,
    // then by key).
    const std::array<int, 6>& KindCounts() const { return m_KindCounts; }
    const std::vector<std::pair<QByteArray, int>>& KeyCounts() const { return m_KeyCounts; }

private:
    void Order();  // m_Order from the rows and the sort
    void Narrow(); // m_View from m_Order and the filter, with the counts
    std::vector<uint32_t> TextRanks() const;
    std::vector<uint32_t> KeyRanks() const;

    const CResultsStore& m_Store;
    std::vector<CRow> m_Rows;      // in the tree's order
    std::vector<QString> m_Paths;  // by fileRank
    std::vector<uint32_t> m_Order; // indexes of m_Rows, sorted
    std::vector<uint32_t> m_View;  // the entries of m_Order the filter keeps
    int m_SortColumn = -1;         // -1: the tree's order
    bool m_Descending = false;
    CFilter m_Filter;
    std::array<int, 6> m_KindCounts{};
    std::vector<std::pair<QByteArray, int>> m_KeyCounts;
};
