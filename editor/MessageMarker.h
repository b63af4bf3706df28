// SPDX-License-Identifier: MIT
#pragma once

#include "editor/MessagePosition.h"

#include <QColor>
#include <vector>

class CSourceEditor;

// Marks stretches of the editor's text bold in one colour (red unless told otherwise),
// with one Scintilla style, so the editor must have no lexer. Markings are formatting
// only and go when the text is replaced.
class CMessageMarker
{
public:
    // The style number used for markings; 0 is the text's plain style.
    static constexpr int kMarkStyle = 1;

    // Marks bytes [start, end) (either order; clamped to the text).
    void Mark(CSourceEditor& editor, int start, int end);

    // Marks every range with drawing held back until the last is done.
    void MarkRanges(CSourceEditor& editor, const std::vector<CByteRange>& ranges);

    // Sets the colour of all markings, those already made included.
    void SetColour(CSourceEditor& editor, const QColor& colour);

    // Removes every marking.
    void ClearAll(CSourceEditor& editor);

private:
    void ApplyStyle(CSourceEditor& editor) const;

    QColor m_Colour = QColor(255, 0, 0);
};
