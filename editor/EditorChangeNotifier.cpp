// SPDX-License-Identifier: MIT
#include "editor/EditorChangeNotifier.h"

#include "editor/SourceEditor.h"

#include <algorithm>

namespace {

constexpr int kBeforeChange = SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE;

// Every bit a notice after an insertion or deletion carries: Scintilla passes a notice on
// when any of its bits is in the mask, so all of them must be out.
constexpr int kAfterChange = SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT | SC_PERFORMED_USER | SC_PERFORMED_UNDO |
                             SC_PERFORMED_REDO | SC_MULTISTEPUNDOREDO | SC_LASTSTEPINUNDOREDO |
                             SC_MULTILINEUNDOREDO | SC_STARTACTION;

constexpr int kTextChange = SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT;

// Scintilla keeps the widths of pieces under 30 bytes in this cache and measures longer ones
// each time. Its 1024 entries thrash in a long minified line, with its many different tags,
// names and words: with this many, laying out a 20 MB page of real markup takes a quarter less.
constexpr unsigned long kMeasuredPieces = 0x40000;

// A line is coloured within a change only when it is this long and longer than a 32nd of the
// text before the change: reporting a change in full costs a little per byte before it.
constexpr long kLongLine = 64L * 1024;
constexpr long kTextPerLine = 32;

} // namespace

CEditorChangeNotifier::CEditorChangeNotifier(CSourceEditor& editor) : QObject(&editor), m_Editor(editor)
{
    connect(&editor, &CSourceEditor::modified, this,
            [this](Scintilla::ModificationFlags type, Scintilla::Position position,
                   Scintilla::Position length) { OnModified(int(position), int(type), int(length)); });
    editor.Send(SCI_SETPOSITIONCACHE, kMeasuredPieces);
    QAccessible::installActivationObserver(this);
    ApplyAccessibility(QAccessible::isActive());
}

CEditorChangeNotifier::~CEditorChangeNotifier()
{
    QAccessible::removeActivationObserver(this);
}

int CEditorChangeNotifier::EventMask(bool accessibilityActive)
{
    if (accessibilityActive)
        return SC_MODEVENTMASKALL;
    // Style, indicator and marker changes carry SC_PERFORMED_USER too and nothing here needs
    // them; marking thousands of messages or matches would send a notice for each.
    return (SC_MODEVENTMASKALL & ~kAfterChange & ~SC_MOD_CHANGESTYLE & ~SC_MOD_CHANGEINDICATOR &
            ~SC_MOD_CHANGEMARKER) |
           kBeforeChange;
}

void CEditorChangeNotifier::accessibilityActiveChanged(bool active)
{
    ApplyAccessibility(active);
}

void CEditorChangeNotifier::ApplyAccessibility(bool active)
{
    m_AccessibilityActive = active;
    SetEventMask(m_ColourAfterChange);
}

void CEditorChangeNotifier::SetEventMask(bool withChanges)
{
    const int mask = EventMask(m_AccessibilityActive) | (withChanges ? kTextChange : 0);
    m_Editor.Send(SCI_SETMODEVENTMASK, static_cast<unsigned long>(mask));
}

void CEditorChangeNotifier::OnModified(int position, int type, int length)
{
    if (type & kBeforeChange) {
        if (ColourWithChange(position, type, length)) {
            m_ColourAfterChange = true;
            SetEventMask(true);
        }
        // The notice before a change comes in either mask; the change is done by the time
        // the event loop runs again.
        if (!m_Pending) {
            m_Pending = true;
            QMetaObject::invokeMethod(this, &CEditorChangeNotifier::Deliver, Qt::QueuedConnection);
        }
    } else if ((type & kTextChange) && m_ColourAfterChange) {
        m_ColourAfterChange = false;
        SetEventMask(false);
        ColourChangedLine(position);
    }
}

bool CEditorChangeNotifier::ColourWithChange(int position, int type, int length) const
{
    if (!m_Editor.HasLexer())
        return false;
    // Typing, and Backspace or Delete with nothing selected: the caret's line is laid out at
    // once. A deletion of a selection is left alone, since the typing that replaces it follows.
    const long caret = m_Editor.Send(SCI_GETCURRENTPOS);
    const bool inserting = (type & SC_MOD_BEFOREINSERT) != 0;
    if (inserting
            ? position != caret
            : m_Editor.Send(SCI_GETSELECTIONEMPTY) == 0 || (position != caret && position + length != caret))
        return false;
    const long line = m_Editor.Send(SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    if (m_Editor.Send(SCI_LINELENGTH, static_cast<unsigned long>(line)) <
        std::max(kLongLine, position / kTextPerLine))
        return false;
    // New text gets style 0, the style of text content. Beside content, it most likely stays
    // content and the lexer leaves the line's styles as they were, as it does where content is
    // deleted: the line is laid out only once anyway.
    const auto styleAt = [this](long at) {
        return at < 0 ? 0 : m_Editor.Send(SCI_GETSTYLEAT, static_cast<unsigned long>(at));
    };
    if (inserting)
        return styleAt(position - 1) != 0 && styleAt(position) != 0;
    return styleAt(position) != 0 || styleAt(position + length - 1) != 0;
}

void CEditorChangeNotifier::ColourChangedLine(int position)
{
    // From where the lexer would start, to the start of the next line, so that the paint after
    // the change colours only what follows (a colouring that ends inside a line is started
    // again from the line's start).
    const long line = m_Editor.Send(SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    const long styled = m_Editor.Send(SCI_GETENDSTYLED);
    const long from = m_Editor.Send(
        SCI_POSITIONFROMLINE,
        static_cast<unsigned long>(m_Editor.Send(SCI_LINEFROMPOSITION, static_cast<unsigned long>(styled))));
    const long to = m_Editor.Send(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1));
    if (to > from)
        m_Editor.Send(SCI_COLOURISE, static_cast<unsigned long>(from), to);
}

void CEditorChangeNotifier::Deliver()
{
    m_Pending = false;
    // A change announced but never made leaves the reports reduced again.
    if (m_ColourAfterChange) {
        m_ColourAfterChange = false;
        SetEventMask(false);
    }
    emit changed();
}
