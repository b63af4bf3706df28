#include "document/MessageMarker.h"

#include "document/DrawingSuspension.h"

#include <Qsci/qsciscintilla.h>
#include <algorithm>

void CMessageMarker::Mark(QsciScintilla& editor, int start, int end)
{
    const long length = editor.SendScintilla(QsciScintilla::SCI_GETLENGTH);
    const long from = std::clamp<long>(std::min(start, end), 0, length);
    const long to = std::clamp<long>(std::max(start, end), 0, length);
    if (from == to)
        return;
    // A font set on the editor since the last mark resets every style to the default.
    ApplyStyle(editor);
    editor.SendScintilla(QsciScintilla::SCI_STARTSTYLING, static_cast<unsigned long>(from), 0xffL);
    editor.SendScintilla(QsciScintilla::SCI_SETSTYLING, static_cast<unsigned long>(to - from),
                         long(kMarkStyle));
}

void CMessageMarker::MarkRanges(QsciScintilla& editor, const std::vector<CByteRange>& ranges)
{
    const CDrawingSuspension suspension(*editor.viewport());
    for (const CByteRange& range : ranges)
        Mark(editor, range.start, range.end);
}

void CMessageMarker::SetColour(QsciScintilla& editor, const QColor& colour)
{
    m_Colour = colour;
    ApplyStyle(editor);
}

void CMessageMarker::ClearAll(QsciScintilla& editor)
{
    editor.SendScintilla(QsciScintilla::SCI_CLEARDOCUMENTSTYLE);
}

void CMessageMarker::ApplyStyle(QsciScintilla& editor) const
{
    editor.SendScintilla(QsciScintilla::SCI_STYLESETFORE, static_cast<unsigned long>(kMarkStyle), m_Colour);
    editor.SendScintilla(QsciScintilla::SCI_STYLESETBOLD, static_cast<unsigned long>(kMarkStyle), 1L);
}
