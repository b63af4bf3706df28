#include "editor/EditorChangeNotifier.h"

#include <QAccessibleWidget>
#include <Qsci/qsciscintilla.h>
#include <algorithm>

namespace {

constexpr int kBeforeChange = QsciScintilla::SC_MOD_BEFOREINSERT | QsciScintilla::SC_MOD_BEFOREDELETE;

// Every bit a notice after an insertion or deletion carries: Scintilla passes a notice on
// when any of its bits is in the mask, so all of them must be out.
constexpr int kAfterChange = QsciScintilla::SC_MOD_INSERTTEXT | QsciScintilla::SC_MOD_DELETETEXT |
                             QsciScintilla::SC_PERFORMED_USER | QsciScintilla::SC_PERFORMED_UNDO |
                             QsciScintilla::SC_PERFORMED_REDO | QsciScintilla::SC_MULTISTEPUNDOREDO |
                             QsciScintilla::SC_LASTSTEPINUNDOREDO | QsciScintilla::SC_MULTILINEUNDOREDO |
                             QsciScintilla::SC_STARTACTION;

constexpr int kTextChange = QsciScintilla::SC_MOD_INSERTTEXT | QsciScintilla::SC_MOD_DELETETEXT;

// Scintilla keeps the widths of pieces under 30 bytes in this cache and measures longer ones
// each time. Its 1024 entries thrash in a long minified line, with its many different tags,
// names and words: with this many, laying out a 20 MB page of real markup takes a quarter less.
constexpr unsigned long kMeasuredPieces = 0x40000;

// Laying a line out again costs about 0.3 s per MB of the line; reporting a change in full
// costs QScintilla about 7 ms per MB of text before the change (it counts the characters there
// for assistive technology). So a line is coloured within a change only when it is this long
// and longer than a 32nd of the text before the change.
constexpr long kLongLine = 64L * 1024;
constexpr long kTextPerLine = 32;

long Send(QsciScintilla& editor, unsigned int message, unsigned long wParam = 0, long lParam = 0)
{
    return editor.SendScintilla(message, wParam, lParam);
}

// Editors given a notifier carry this property: only they get the plain accessible object.
const char* const kQuietAccessible = "quillmarkQuietAccessible";

// Asked before QScintilla's factory (the last one installed is asked first).
QAccessibleInterface* QuietAccessible(const QString&, QObject* object)
{
    if (QAccessible::isActive() || !object || !object->isWidgetType() ||
        !object->property(kQuietAccessible).toBool())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::EditableText);
}

void InstallQuietAccessible()
{
    // After QScintilla's own factory, which the first editor installed.
    static const bool installed = [] {
        QAccessible::installFactory(QuietAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

CEditorChangeNotifier::CEditorChangeNotifier(QsciScintilla& editor) : QObject(&editor), m_Editor(editor)
{
    connect(&editor, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int length) { OnModified(position, type, length); });
    Send(editor, QsciScintilla::SCI_SETPOSITIONCACHE, kMeasuredPieces);
    editor.setProperty(kQuietAccessible, true);
    InstallQuietAccessible();
    QAccessible::installActivationObserver(this);
    ApplyAccessibility(QAccessible::isActive());
    RenewAccessible();
}

CEditorChangeNotifier::~CEditorChangeNotifier()
{
    QAccessible::removeActivationObserver(this);
}

int CEditorChangeNotifier::EventMask(bool accessibilityActive)
{
    if (accessibilityActive)
        return QsciScintilla::SC_MODEVENTMASKALL;
    // Style, indicator and marker changes carry SC_PERFORMED_USER too and nothing here needs
    // them; marking thousands of messages or matches would send a notice for each.
    return (QsciScintilla::SC_MODEVENTMASKALL & ~kAfterChange & ~QsciScintilla::SC_MOD_CHANGESTYLE &
            ~QsciScintilla::SC_MOD_CHANGEINDICATOR & ~QsciScintilla::SC_MOD_CHANGEMARKER) |
           kBeforeChange;
}

void CEditorChangeNotifier::accessibilityActiveChanged(bool active)
{
    ApplyAccessibility(active);
    RenewAccessible();
}

void CEditorChangeNotifier::ApplyAccessibility(bool active)
{
    m_AccessibilityActive = active;
    SetEventMask(m_ColourAfterChange);
}

void CEditorChangeNotifier::SetEventMask(bool withChanges)
{
    const int mask = EventMask(m_AccessibilityActive) | (withChanges ? kTextChange : 0);
    Send(m_Editor, QsciScintilla::SCI_SETMODEVENTMASK, static_cast<unsigned long>(mask));
}

void CEditorChangeNotifier::RenewAccessible()
{
    // Asking makes one when there is none yet; either way the next question makes a fresh one.
    if (QAccessibleInterface* current = QAccessible::queryAccessibleInterface(&m_Editor))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(current));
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
    if (!m_Editor.lexer())
        return false;
    // Typing, and Backspace or Delete with nothing selected: the caret's line is laid out at
    // once. A deletion of a selection is left alone, since the typing that replaces it follows.
    const long caret = Send(m_Editor, QsciScintilla::SCI_GETCURRENTPOS);
    const bool inserting = (type & QsciScintilla::SC_MOD_BEFOREINSERT) != 0;
    if (inserting ? position != caret
                  : Send(m_Editor, QsciScintilla::SCI_GETSELECTIONEMPTY) == 0 ||
                        (position != caret && position + length != caret))
        return false;
    const long line =
        Send(m_Editor, QsciScintilla::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    if (Send(m_Editor, QsciScintilla::SCI_LINELENGTH, static_cast<unsigned long>(line)) <
        std::max(kLongLine, position / kTextPerLine))
        return false;
    // New text gets style 0, the style of text content. Beside content, it most likely stays
    // content and the lexer leaves the line's styles as they were, as it does where content is
    // deleted: the line is laid out only once anyway.
    const auto styleAt = [this](long at) {
        return at < 0 ? 0 : Send(m_Editor, QsciScintilla::SCI_GETSTYLEAT, static_cast<unsigned long>(at));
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
    const long line =
        Send(m_Editor, QsciScintilla::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    const long styled = Send(m_Editor, QsciScintilla::SCI_GETENDSTYLED);
    const long from = Send(m_Editor, QsciScintilla::SCI_POSITIONFROMLINE,
                           static_cast<unsigned long>(Send(m_Editor, QsciScintilla::SCI_LINEFROMPOSITION,
                                                           static_cast<unsigned long>(styled))));
    const long to = Send(m_Editor, QsciScintilla::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1));
    if (to > from)
        Send(m_Editor, QsciScintilla::SCI_COLOURISE, static_cast<unsigned long>(from), to);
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
