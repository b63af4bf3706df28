// SPDX-License-Identifier: MIT
#include "editor/MessageMarker.h"

#include "editor/DrawingSuspension.h"
#include "editor/SourceEditor.h"

#include <algorithm>

namespace {

// The ranges as few as cover the same bytes, in order. All marks have one colour, and the
// messages of a one-line page all run to its end: marked one by one, each byte of it
// would be styled once per message.
std::vector<CByteRange> Union(const std::vector<CByteRange>& ranges)
{
    std::vector<CByteRange> sorted;
    sorted.reserve(ranges.size());
    for (const CByteRange& range : ranges)
        sorted.push_back({std::min(range.start, range.end), std::max(range.start, range.end)});
    std::sort(sorted.begin(), sorted.end(),
              [](const CByteRange& a, const CByteRange& b) { return a.start < b.start; });
    std::vector<CByteRange> merged;
    for (const CByteRange& range : sorted) {
        if (!merged.empty() && range.start <= merged.back().end)
            merged.back().end = std::max(merged.back().end, range.end);
        else
            merged.push_back(range);
    }
    return merged;
}

} // namespace

void CMessageMarker::Mark(CSourceEditor& editor, int start, int end)
{
    const long length = editor.Send(SCI_GETLENGTH);
    const long from = std::clamp<long>(std::min(start, end), 0, length);
    const long to = std::clamp<long>(std::max(start, end), 0, length);
    if (from == to)
        return;
    // A font set on the editor since the last mark resets every style to the default.
    ApplyStyle(editor);
    editor.Send(SCI_STARTSTYLING, static_cast<unsigned long>(from), 0xffL);
    editor.Send(SCI_SETSTYLING, static_cast<unsigned long>(to - from), long(kMarkStyle));
}

void CMessageMarker::MarkRanges(CSourceEditor& editor, const std::vector<CByteRange>& ranges)
{
    const CDrawingSuspension suspension(*editor.viewport());
    for (const CByteRange& range : Union(ranges))
        Mark(editor, range.start, range.end);
}

void CMessageMarker::SetColour(CSourceEditor& editor, const QColor& colour)
{
    m_Colour = colour;
    ApplyStyle(editor);
}

void CMessageMarker::ClearAll(CSourceEditor& editor)
{
    editor.Send(SCI_CLEARDOCUMENTSTYLE);
}

void CMessageMarker::ApplyStyle(CSourceEditor& editor) const
{
    editor.Send(SCI_STYLESETFORE, static_cast<unsigned long>(kMarkStyle), CSourceEditor::Bgr(m_Colour));
    editor.Send(SCI_STYLESETBOLD, static_cast<unsigned long>(kMarkStyle), 1L);
}
