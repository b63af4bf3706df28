// SPDX-License-Identifier: MIT
#include "editor/EditorAccessible.h"

#include "editor/SourceEditor.h"

#include <algorithm>

namespace {

QString Decoded(const CSourceEditor& editor, QByteArrayView bytes)
{
    return editor.Send(SCI_GETCODEPAGE) == SC_CP_UTF8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

bool Indexed(const CSourceEditor& editor)
{
    return (editor.Send(SCI_GETLINECHARACTERINDEX) & SC_LINECHARACTERINDEX_UTF16) != 0;
}

CEditorAccessibility::Listener g_Listener = QAccessible::updateAccessibility;

// Made for every editor; the text object only while something reads it.
QAccessibleInterface* EditorAccessibleFactory(const QString&, QObject* object)
{
    auto* editor = qobject_cast<CSourceEditor*>(object);
    if (!editor)
        return nullptr;
    // As the activation notices last said, which is what the rest of the editor follows too.
    const auto* accessibility =
        editor->findChild<CEditorAccessibility*>(QString(), Qt::FindDirectChildrenOnly);
    if (accessibility && accessibility->Active())
        return new CEditorAccessible(*editor);
    return new QAccessibleWidget(editor, QAccessible::EditableText);
}

} // namespace

CEditorAccessible::CEditorAccessible(CSourceEditor& editor)
    : QAccessibleWidget(&editor, QAccessible::EditableText)
{
}

CSourceEditor& CEditorAccessible::Editor() const
{
    return *static_cast<CSourceEditor*>(widget());
}

void* CEditorAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString CEditorAccessible::text(QAccessible::Text type) const
{
    if (type == QAccessible::Value)
        return text(0, characterCount());
    return QAccessibleWidget::text(type);
}

void CEditorAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
    if (selectionIndex < 0 || selectionIndex >= selectionCount())
        return;
    const CSourceEditor& editor = Editor();
    *startOffset =
        CEditorAccessibility::OffsetOf(editor, editor.Send(SCI_GETSELECTIONNSTART, selectionIndex));
    *endOffset = CEditorAccessibility::OffsetOf(editor, editor.Send(SCI_GETSELECTIONNEND, selectionIndex));
}

int CEditorAccessible::selectionCount() const
{
    return Editor().Send(SCI_GETSELECTIONEMPTY) ? 0 : int(Editor().Send(SCI_GETSELECTIONS));
}

void CEditorAccessible::addSelection(int startOffset, int endOffset)
{
    CSourceEditor& editor = Editor();
    const qint64 start = CEditorAccessibility::PositionOf(editor, startOffset);
    const qint64 end = CEditorAccessibility::PositionOf(editor, endOffset);
    if (selectionCount() == 0)
        editor.Send(SCI_SETSELECTION, uptr_t(end), start);
    else
        editor.Send(SCI_ADDSELECTION, uptr_t(end), start);
}

void CEditorAccessible::removeSelection(int selectionIndex)
{
    CSourceEditor& editor = Editor();
    if (selectionIndex < 0 || selectionIndex >= selectionCount())
        return;
    if (editor.Send(SCI_GETSELECTIONS) > 1)
        editor.Send(SCI_DROPSELECTIONN, uptr_t(selectionIndex));
    else
        editor.Send(SCI_SETEMPTYSELECTION, uptr_t(editor.Send(SCI_GETCURRENTPOS)));
}

void CEditorAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    CSourceEditor& editor = Editor();
    const qint64 start = CEditorAccessibility::PositionOf(editor, startOffset);
    const qint64 end = CEditorAccessibility::PositionOf(editor, endOffset);
    if (selectionIndex <= 0 || selectionIndex >= editor.Send(SCI_GETSELECTIONS)) {
        editor.Send(SCI_SETSELECTION, uptr_t(end), start);
        return;
    }
    editor.Send(SCI_SETSELECTIONNANCHOR, uptr_t(selectionIndex), start);
    editor.Send(SCI_SETSELECTIONNCARET, uptr_t(selectionIndex), end);
}

int CEditorAccessible::cursorPosition() const
{
    return CEditorAccessibility::OffsetOf(Editor(), Editor().Send(SCI_GETCURRENTPOS));
}

void CEditorAccessible::setCursorPosition(int position)
{
    Editor().Send(SCI_GOTOPOS, uptr_t(CEditorAccessibility::PositionOf(Editor(), position)));
}

QString CEditorAccessible::text(int startOffset, int endOffset) const
{
    const CSourceEditor& editor = Editor();
    const qint64 start = CEditorAccessibility::PositionOf(editor, startOffset);
    const qint64 end = CEditorAccessibility::PositionOf(editor, endOffset);
    if (end <= start)
        return {};
    return Decoded(editor, QByteArrayView(editor.RangePointer(start, end - start), end - start));
}

int CEditorAccessible::characterCount() const
{
    return CEditorAccessibility::OffsetOf(Editor(), Editor().Length());
}

QRect CEditorAccessible::characterRect(int offset) const
{
    const CSourceEditor& editor = Editor();
    const qint64 position = CEditorAccessibility::PositionOf(editor, offset);
    const auto x = int(editor.Send(SCI_POINTXFROMPOSITION, 0, position));
    const auto y = int(editor.Send(SCI_POINTYFROMPOSITION, 0, position));
    const qint64 after = editor.Send(SCI_POSITIONAFTER, uptr_t(position));
    const int width = std::max(1, int(editor.Send(SCI_POINTXFROMPOSITION, 0, after)) - x);
    const auto height =
        int(editor.Send(SCI_TEXTHEIGHT, uptr_t(editor.Send(SCI_LINEFROMPOSITION, uptr_t(position)))));
    return QRect(editor.viewport()->mapToGlobal(QPoint(x, y)), QSize(width, height));
}

int CEditorAccessible::offsetAtPoint(const QPoint& point) const
{
    const CSourceEditor& editor = Editor();
    const QPoint local = editor.viewport()->mapFromGlobal(point);
    const qint64 position = editor.Send(SCI_CHARPOSITIONFROMPOINTCLOSE, uptr_t(local.x()), local.y());
    return position < 0 ? -1 : CEditorAccessibility::OffsetOf(editor, position);
}

void CEditorAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    CSourceEditor& editor = Editor();
    editor.Send(SCI_SCROLLRANGE, uptr_t(CEditorAccessibility::PositionOf(editor, endIndex)),
                CEditorAccessibility::PositionOf(editor, startIndex));
}

QString CEditorAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    // Colours and marks are not told: the text has no attributes of its own.
    *startOffset = offset;
    *endOffset = offset;
    return {};
}

CEditorAccessibility::CEditorAccessibility(CSourceEditor& editor) : QObject(&editor), m_Editor(editor)
{
    static const bool installed = [] {
        QAccessible::installFactory(EditorAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    connect(&editor, &CSourceEditor::modified, this,
            [this](Scintilla::ModificationFlags type, Scintilla::Position position, Scintilla::Position,
                   Scintilla::Position, const QByteArray& text) { OnModified(int(type), position, text); });
    connect(&editor, &CSourceEditor::updateUi, this,
            [this](Scintilla::Update updated) { OnUpdate(int(updated)); });
    QAccessible::installActivationObserver(this);
    Apply(QAccessible::isActive());
}

CEditorAccessibility::~CEditorAccessibility()
{
    QAccessible::removeActivationObserver(this);
}

void CEditorAccessibility::SetListener(Listener listener)
{
    g_Listener = listener ? listener : QAccessible::updateAccessibility;
}

int CEditorAccessibility::OffsetOf(const CSourceEditor& editor, qint64 position)
{
    position = std::clamp<qint64>(position, 0, editor.Length());
    if (editor.Send(SCI_GETCODEPAGE) != SC_CP_UTF8)
        return int(position);
    if (!Indexed(editor))
        return int(editor.Send(SCI_COUNTCODEUNITS, 0, position));
    const auto line = uptr_t(editor.Send(SCI_LINEFROMPOSITION, uptr_t(position)));
    const qint64 start = editor.Send(SCI_POSITIONFROMLINE, line);
    return int(editor.Send(SCI_INDEXPOSITIONFROMLINE, line, SC_LINECHARACTERINDEX_UTF16) +
               editor.Send(SCI_COUNTCODEUNITS, uptr_t(start), position));
}

qint64 CEditorAccessibility::PositionOf(const CSourceEditor& editor, int offset)
{
    const qint64 length = editor.Length();
    if (offset <= 0)
        return 0;
    if (editor.Send(SCI_GETCODEPAGE) != SC_CP_UTF8)
        return std::min<qint64>(offset, length);
    if (offset >= OffsetOf(editor, length))
        return length;
    qint64 start = 0;
    qint64 within = offset;
    if (Indexed(editor)) {
        const auto line =
            uptr_t(editor.Send(SCI_LINEFROMINDEXPOSITION, uptr_t(offset), SC_LINECHARACTERINDEX_UTF16));
        start = editor.Send(SCI_POSITIONFROMLINE, line);
        within = offset - editor.Send(SCI_INDEXPOSITIONFROMLINE, line, SC_LINECHARACTERINDEX_UTF16);
    }
    return editor.Send(SCI_POSITIONRELATIVECODEUNITS, uptr_t(start), within);
}

void CEditorAccessibility::accessibilityActiveChanged(bool active)
{
    Apply(active);
}

void CEditorAccessibility::Apply(bool active)
{
    if (active != m_Active) {
        m_Editor.Send(active ? SCI_ALLOCATELINECHARACTERINDEX : SCI_RELEASELINECHARACTERINDEX,
                      SC_LINECHARACTERINDEX_UTF16);
    }
    m_Active = active;
    // The next question makes the object for the new state.
    if (QAccessibleInterface* current = QAccessible::queryAccessibleInterface(&m_Editor))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(current));
}

void CEditorAccessibility::OnModified(int type, qint64 position, const QByteArray& text)
{
    if (!m_Active || !(type & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT)))
        return;
    const int offset = OffsetOf(m_Editor, position);
    if (type & SC_MOD_INSERTTEXT) {
        QAccessibleTextInsertEvent inserted(&m_Editor, offset, Decoded(m_Editor, text));
        g_Listener(&inserted);
    } else {
        QAccessibleTextRemoveEvent removed(&m_Editor, offset, Decoded(m_Editor, text));
        g_Listener(&removed);
    }
}

void CEditorAccessibility::OnUpdate(int updated)
{
    if (!m_Active || !(updated & SC_UPDATE_SELECTION))
        return;
    QAccessibleTextCursorEvent caret(&m_Editor, OffsetOf(m_Editor, m_Editor.Send(SCI_GETCURRENTPOS)));
    g_Listener(&caret);
    if (!m_Editor.Send(SCI_GETSELECTIONEMPTY)) {
        QAccessibleTextSelectionEvent selected(&m_Editor,
                                               OffsetOf(m_Editor, m_Editor.Send(SCI_GETSELECTIONSTART)),
                                               OffsetOf(m_Editor, m_Editor.Send(SCI_GETSELECTIONEND)));
        g_Listener(&selected);
    }
}
