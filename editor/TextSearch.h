// SPDX-License-Identifier: MIT
#pragma once

#include "editor/MessagePosition.h"

#include <QObject>
#include <QString>
#include <vector>

class CSourceEditor;

struct CSearchOptions
{
    QString text;
    bool matchCase = false;
    bool wholeWord = false;
    bool regularExpression = false; // ECMAScript syntax
};

// Finding and replacing in the editor's text with Scintilla's own search, in bytes of the
// text's own encoding. Replacing goes through the undo history (Replace All as one step),
// so the modified state and the checksum follow it like any edit. Find All marks only the
// matches in view, as the view moves: marking a quarter of a million at once costs more
// than finding them. An edit makes the matches found stale, and their marks go.
class CTextSearch : public QObject
{
    Q_OBJECT
public:
    static constexpr int kFoundIndicator = 14;

    explicit CTextSearch(CSourceEditor& editor);

    enum class Result
    {
        Found,
        NotFound,
        BadPattern,
    };

    // The next match after the selection (forward) or before it, wrapping at the text's
    // end; selects it and brings it into view.
    Result FindNext(const CSearchOptions& options, bool forward);
    // Replaces the selection when it is a match (it was found before), then finds the next.
    Result Replace(const CSearchOptions& options, const QString& replacement);
    // Replaces every match as one step of the undo history; the number replaced, or -1 for
    // a bad pattern.
    int ReplaceAll(const CSearchOptions& options, const QString& replacement);
    // Every match, marked in the text with an indicator; empty for none or a bad pattern.
    std::vector<CByteRange> FindAll(const CSearchOptions& options, Result* result = nullptr);
    void ClearFound();
    // The matches of the last Find All, while the text is unchanged.
    const std::vector<CByteRange>& Found() const { return m_Found; }

private:
    void MarkFoundInView();
    QByteArray Bytes(const QString& text) const;
    int Flags(const CSearchOptions& options) const;
    // The match in [from, to) (backward when from > to): its start, -1 none, -2 bad pattern.
    long Search(const QByteArray& pattern, int flags, long from, long to);
    bool SelectionMatches(const CSearchOptions& options);

    CSourceEditor& m_Editor;
    std::vector<CByteRange> m_Found;
    bool m_FoundStale = false;
};
