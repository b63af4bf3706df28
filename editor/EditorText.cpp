#include "editor/EditorText.h"

#include <Qsci/qsciscintilla.h>

void SetEditorBytes(QsciScintilla& editor, const QByteArray& bytes)
{
    const bool readOnly = editor.SendScintilla(QsciScintilla::SCI_GETREADONLY) != 0;
    const bool collectUndo = editor.SendScintilla(QsciScintilla::SCI_GETUNDOCOLLECTION) != 0;
    editor.SendScintilla(QsciScintilla::SCI_SETREADONLY, 0UL);
    // The history is dropped anyway; recording a copy of a large file first only costs memory.
    editor.SendScintilla(QsciScintilla::SCI_SETUNDOCOLLECTION, 0UL);
    editor.SendScintilla(QsciScintilla::SCI_CLEARALL);
    editor.SendScintilla(QsciScintilla::SCI_SETCODEPAGE,
                         IsValidUtf8(bytes) ? static_cast<unsigned long>(QsciScintilla::SC_CP_UTF8) : 0UL);
    // An explicit length, so zero bytes are kept rather than ending the text.
    if (!bytes.isEmpty())
        editor.SendScintilla(QsciScintilla::SCI_APPENDTEXT, static_cast<uintptr_t>(bytes.size()),
                             bytes.constData());
    editor.SendScintilla(QsciScintilla::SCI_SETUNDOCOLLECTION, collectUndo ? 1UL : 0UL);
    editor.SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
    editor.SendScintilla(QsciScintilla::SCI_SETREADONLY, readOnly ? 1UL : 0UL);
}

QByteArray EditorBytes(QsciScintilla& editor)
{
    const QByteArrayView bytes = EditorBytesInPlace(editor);
    return QByteArray(bytes.data(), bytes.size());
}

QByteArrayView EditorBytesInPlace(QsciScintilla& editor)
{
    const auto length = static_cast<qsizetype>(editor.SendScintilla(QsciScintilla::SCI_GETLENGTH));
    if (length <= 0)
        return {};
    // The pointer form of the call: a pointer does not fit a long on every platform.
    const auto* data =
        static_cast<const char*>(editor.SendScintillaPtrResult(QsciScintilla::SCI_GETCHARACTERPOINTER));
    return QByteArrayView(data, length);
}

QByteArray BytesBeforeFirstZero(const QByteArray& bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

void ReplaceEditorBytes(QsciScintilla& editor, const QByteArray& bytes)
{
    editor.SendScintilla(QsciScintilla::SCI_BEGINUNDOACTION);
    editor.SendScintilla(QsciScintilla::SCI_CLEARALL);
    editor.SendScintilla(QsciScintilla::SCI_SETCODEPAGE,
                         IsValidUtf8(bytes) ? static_cast<unsigned long>(QsciScintilla::SC_CP_UTF8) : 0UL);
    if (!bytes.isEmpty())
        editor.SendScintilla(QsciScintilla::SCI_APPENDTEXT, static_cast<uintptr_t>(bytes.size()),
                             bytes.constData());
    editor.SendScintilla(QsciScintilla::SCI_ENDUNDOACTION);
}
