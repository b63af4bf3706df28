#include "document/EditorText.h"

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

namespace {

// Length of the UTF-8 sequence that starts with lead, or 0 when lead cannot start one.
int SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0; // continuation byte, overlong lead C0/C1, or beyond U+10FFFF
}

// The allowed range of the second byte, which rules out overlong forms, surrogates and
// code points past U+10FFFF.
bool SecondByteFits(unsigned char lead, unsigned char second)
{
    switch (lead) {
    case 0xE0:
        return second >= 0xA0 && second <= 0xBF;
    case 0xED:
        return second >= 0x80 && second <= 0x9F;
    case 0xF0:
        return second >= 0x90 && second <= 0xBF;
    case 0xF4:
        return second >= 0x80 && second <= 0x8F;
    default:
        return second >= 0x80 && second <= 0xBF;
    }
}

} // namespace

bool IsValidUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        const int length = SequenceLength(lead);
        if (length == 0 || size - i < length || !SecondByteFits(lead, p[i + 1]))
            return false;
        for (int k = 2; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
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
