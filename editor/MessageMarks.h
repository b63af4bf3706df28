// SPDX-License-Identifier: MIT
#pragma once

#include "editor/MessagePosition.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

class CSourceEditor;

// One message as the editor marks it.
struct CMarkedMessage
{
    CByteRange range;
    int kind = 0; // Kind::Error, Warning or Info
    QString text; // what its tooltip says
};

// The marks of the file's messages beside the plain red bold style: the text of each message
// coloured by its kind (error red, warning amber, note blue) over whatever colours a lexer
// gives, with a light box behind it, and an icon per kind in the marker margin of each line
// that has messages. Indicators and markers are formatting only and move with the text.
class CMessageMarks
{
public:
    static constexpr int kMarkerMargin = 1;
    // Markers are drawn in number order, so the most severe comes last and shows on top.
    static constexpr int kNoteMarker = 0;
    static constexpr int kWarningMarker = 1;
    static constexpr int kErrorMarker = 2;

    explicit CMessageMarks(CSourceEditor& editor);

    // Replaces every mark with those of messages.
    void Show(const std::vector<CMarkedMessage>& messages);
    void Clear();

    // Colours for the paper: on a printer without colour every mark is black.
    void UsePaperColours(bool colour);
    void UseScreenColours();

    // The texts of the messages marked on an editor line (from 0), in marking order.
    QStringList MessagesOnLine(int line) const;
    // The text changed: lines may have moved since the marks were made.
    void TextChanged() { m_Edited = true; }

    static int IndicatorOf(int kind);
    static int MarkerOf(int kind);
    static QColor ColourOf(int kind);

private:
    void DefineLooks(bool black);

    CSourceEditor& m_Editor;
    struct Mark
    {
        int handle = -1;
        QString text;
    };
    std::vector<Mark> m_Marks;
    QHash<int, QStringList> m_ByLine; // as marked
    bool m_Edited = false;
};
