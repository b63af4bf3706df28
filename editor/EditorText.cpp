// SPDX-License-Identifier: MIT
#include "editor/EditorText.h"

#include "editor/SourceEditor.h"

void SetEditorBytes(CSourceEditor& editor, const QByteArray& bytes)
{
    const bool readOnly = editor.Send(SCI_GETREADONLY) != 0;
    const bool collectUndo = editor.Send(SCI_GETUNDOCOLLECTION) != 0;
    editor.Send(SCI_SETREADONLY, 0UL);
    // The history is dropped anyway; recording a copy of a large file first only costs memory.
    editor.Send(SCI_SETUNDOCOLLECTION, 0UL);
    editor.Send(SCI_CLEARALL);
    editor.Send(SCI_SETCODEPAGE, IsValidUtf8(bytes) ? static_cast<unsigned long>(SC_CP_UTF8) : 0UL);
    // An explicit length, so zero bytes are kept rather than ending the text.
    if (!bytes.isEmpty())
        editor.Send(SCI_APPENDTEXT, static_cast<uintptr_t>(bytes.size()), bytes.constData());
    editor.Send(SCI_SETUNDOCOLLECTION, collectUndo ? 1UL : 0UL);
    editor.Send(SCI_EMPTYUNDOBUFFER);
    editor.Send(SCI_SETREADONLY, readOnly ? 1UL : 0UL);
}

QByteArray EditorBytes(CSourceEditor& editor)
{
    const QByteArrayView bytes = EditorBytesInPlace(editor);
    return QByteArray(bytes.data(), bytes.size());
}

QByteArrayView EditorBytesInPlace(CSourceEditor& editor)
{
    const auto length = static_cast<qsizetype>(editor.Send(SCI_GETLENGTH));
    if (length <= 0)
        return {};
    // The whole text in one piece (Scintilla closes its gap at the end).
    return QByteArrayView(editor.RangePointer(0, length), length);
}

QByteArray BytesBeforeFirstZero(const QByteArray& bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

void ReplaceEditorBytes(CSourceEditor& editor, const QByteArray& bytes)
{
    editor.Send(SCI_BEGINUNDOACTION);
    editor.Send(SCI_CLEARALL);
    editor.Send(SCI_SETCODEPAGE, IsValidUtf8(bytes) ? static_cast<unsigned long>(SC_CP_UTF8) : 0UL);
    if (!bytes.isEmpty())
        editor.Send(SCI_APPENDTEXT, static_cast<uintptr_t>(bytes.size()), bytes.constData());
    editor.Send(SCI_ENDUNDOACTION);
}
