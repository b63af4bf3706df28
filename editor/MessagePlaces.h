// SPDX-License-Identifier: MIT
#pragma once

#include "editor/MessagePosition.h"

#include <QByteArray>
#include <QMetaObject>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

class CSourceEditor;

// Where the messages of the file in the editor lie in its text, kept in step with edits.
// Taken while the editor holds the very text Tidy read, each message's line and column
// become a range of that text; text inserted or deleted before a range moves it along, so
// that after edits a message still points at what it was about. A range whose first byte
// is deleted (retyped over, or the whole text replaced, as Replace and its undo do) is
// gone: its message has no place in the text any more.
//
// Lives on the notices the editor sends before each insertion and deletion, as
// CModifiedTracker does.
class CMessagePlaces
{
public:
    CMessagePlaces() = default;
    ~CMessagePlaces();
    CMessagePlaces(const CMessagePlaces&) = delete;
    CMessagePlaces& operator=(const CMessagePlaces&) = delete;

    // The editor's text is the one the messages at places were found in.
    void Take(CSourceEditor& editor, const std::vector<CLineColumn>& places, int tabSize);
    // The same with the places' ranges known (ranges[i] that of places[i]), as the run that
    // found the messages gives them.
    void Take(CSourceEditor& editor, const std::vector<CLineColumn>& places,
              const std::vector<CByteRange>& ranges);
    // The messages describe no text the editor holds, or another text came in.
    void Forget();
    // Places are taken and still followed.
    bool Holds() const;
    // The range now of the message at place; none when its place is gone or was not taken.
    std::optional<CByteRange> Find(CLineColumn place) const;

    // Where the messages at places lie in the editor's text now, in order; none for a message
    // whose place is no longer in the text, so that no wrong place is ever shown. checked is
    // the TextDigest of the text they were found in; while the editor holds that text again
    // (a copy loaded from disk, an undo back to it), the places of all of their file's
    // messages are taken anew. Messages of no known text (checked empty) are read on the
    // text as it is.
    // rangesOfAll, when given, gives the ranges of all's places in the text checked, in
    // all's order (empty when not known): they are taken as they are.
    std::vector<std::optional<CByteRange>>
    Locate(CSourceEditor& editor, const QByteArray& checked, const std::vector<CLineColumn>& places,
           const std::function<std::vector<CLineColumn>()>& all, int tabSize,
           const std::function<std::vector<CByteRange>()>& rangesOfAll = {});

private:
    struct CPlace
    {
        CLineColumn place;
        qint64 start = 0;
        qint64 end = 0;
        bool gone = false;
    };

    std::optional<CByteRange> Followed(CLineColumn place) const; // Find, once Holds() is known
    void OnChange(int position, int type, int length);

    CSourceEditor* m_Editor = nullptr;
    QMetaObject::Connection m_ChangeConnection;
    QMetaObject::Connection m_DestroyedConnection;
    std::vector<CPlace> m_Places; // ordered by place, each place once
    qint64 m_Length = 0;          // the text's length, as the notices tell it
};
