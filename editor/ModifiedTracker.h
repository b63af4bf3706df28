// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QMetaObject>
#include <QtGlobal>
#include <cstdint>
#include <vector>

class CSourceEditor;

// Decides whether the editor's text differs from the text last loaded or saved, cheaply
// enough to run on every keystroke of a large file. Exact facts come first: a length
// other than the saved one means modified; the undo history standing at the save point
// set by MarkSaved means unmodified; when only a stretch of the text was edited, that
// stretch is summed from the saved sums around it. Only when no fact applies is the
// whole text summed. Sums that differ prove a change; sums that agree do not (an edit that
// keeps the 32-bit sum is easily made), so then the strong digests of the saved blocks
// decide, for the edited stretch only.
//
// The tracker lives on the notices the editor sends before each insertion and deletion, so
// its facts are current once a change is made, and it needs none of the editor's notices
// after a change (CEditorChangeNotifier turns those off). It trusts the save point only
// while every change went through the undo history: a history emptied after changes (a
// text set in one piece, as SetEditorBytes and SCI_SETTEXT do) or changes made
// with undo collection off leave it to the sums until the next MarkSaved. Nothing but
// MarkSaved, or SetSavePoint right after IsModified returned false, may move the
// editor's save point.
class CModifiedTracker
{
public:
    CModifiedTracker() = default;
    ~CModifiedTracker();
    CModifiedTracker(const CModifiedTracker&) = delete;
    CModifiedTracker& operator=(const CModifiedTracker&) = delete;

    // The editor's current text is now the saved one: remembers its length and sums,
    // sets the editor's save point and stores the text's checksum in checksum.
    void MarkSaved(CSourceEditor& editor, uint32_t& checksum);

    // True when the editor's text differs from the text whose checksum is given. For a
    // checksum other than the one MarkSaved stored, only the text's own checksum can decide.
    bool IsModified(CSourceEditor& editor, uint32_t checksum) const;

private:
    void Watch(CSourceEditor& editor);
    void Unwatch();
    void OnChange(int position, int type, int length);
    bool FactsCurrent(CSourceEditor& editor, qint64 length) const;
    bool AtTrustedSavePoint(CSourceEditor& editor) const;
    bool EditedStretchDiffers(CSourceEditor& editor, qint64 length) const;
    bool BlocksAsSaved(const char* data, qint64 from, qint64 to) const;

    CSourceEditor* m_Editor = nullptr;
    QMetaObject::Connection m_ChangeConnection;
    QMetaObject::Connection m_SavePointConnection;
    QMetaObject::Connection m_DestroyedConnection;

    bool m_Marked = false;
    uint32_t m_Checksum = 0;
    qint64 m_SavedLength = 0;
    std::vector<uint32_t> m_Checkpoints; // [k]: checksum of the saved text's first k blocks
    QByteArray m_BlockDigests;           // TextDigest of each block of the saved text, in turn

    // Kept up to date from the change notifications since MarkSaved.
    qint64 m_Length = 0; // the text's length
    // Bytes at the start and at the end unchanged since the save. A stretch found summing as
    // saved counts as unchanged again, so that edits made and undone by hand in one place
    // do not make every later keystroke elsewhere sum all the text in between.
    mutable qint64 m_KeptHead = 0;
    mutable qint64 m_KeptTail = 0;
    bool m_LeftSavePoint = false;
    bool m_SavePointValid = false; // every change since the save went through the undo history
};
