#include "document/MessagePosition.h"

#include <Qsci/qsciscintilla.h>
#include <limits>

namespace {

// Reads a decimal number as C's atoi does: leading blanks and one sign allowed, stops at
// the first non-digit, no digits give 0. Out of range values are clamped.
int32_t ReadNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    constexpr int64_t kLimit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i].unicode() - u'0'), kLimit);
    if (negative)
        return static_cast<int32_t>(-value);
    return static_cast<int32_t>(std::min<int64_t>(value, kLimit - 1));
}

// The column after a character that starts at column, counted from 1.
int64_t NextColumn(int64_t column, bool isTab, int64_t tabSize)
{
    if (!isTab)
        return column + 1;
    return (column - 1) / tabSize * tabSize + tabSize + 1;
}

} // namespace

CTidyMessage ParseMessageHead(const QString& nodeText)
{
    CTidyMessage message;
    message.Text = nodeText;
    if (!nodeText.startsWith(u'['))
        return message;
    const qsizetype comma = nodeText.indexOf(u',');
    const qsizetype close = comma < 0 ? -1 : nodeText.indexOf(u']', comma);
    // Without a closing bracket after the comma there is no head to read.
    if (close < 0)
        return message;
    const QStringView text(nodeText);
    message.Line = ReadNumber(text.sliced(1, comma - 1));
    message.Column = ReadNumber(text.sliced(comma + 1, close - comma - 1));
    qsizetype rest = close + 1;
    while (rest < text.size() && text[rest].isSpace())
        ++rest;
    message.Text = nodeText.sliced(rest);
    return message;
}

CByteRange MessageRange(QsciScintilla& editor, int line, int column, int tabSize)
{
    const long length = editor.SendScintilla(QsciScintilla::SCI_GETLENGTH);
    const long lines = editor.SendScintilla(QsciScintilla::SCI_GETLINECOUNT);
    const int textEnd = static_cast<int>(length);
    if (line < 1 || line > lines)
        return {textEnd, textEnd};
    if (tabSize < 1)
        tabSize = 1;

    long position =
        editor.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line - 1));
    const long lineEnd =
        editor.SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line - 1));
    // Tidy's columns expand tabs; a column inside a tab's span lands on the tab. Past the
    // line's end every character, the line break included, is one column.
    int64_t at = 1;
    while (at < column && position < length) {
        const bool isTab =
            position < lineEnd &&
            editor.SendScintilla(QsciScintilla::SCI_GETCHARAT, static_cast<unsigned long>(position)) == '\t';
        const int64_t next = NextColumn(at, isTab, tabSize);
        if (next > column)
            break;
        at = next;
        // One character, whatever its bytes: a UTF-8 sequence or a CR LF pair.
        position =
            editor.SendScintilla(QsciScintilla::SCI_POSITIONAFTER, static_cast<unsigned long>(position));
    }
    const long end = line < lines ? editor.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE,
                                                         static_cast<unsigned long>(line))
                                  : length;
    return {static_cast<int>(position), static_cast<int>(end)};
}
