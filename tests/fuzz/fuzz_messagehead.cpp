// SPDX-License-Identifier: MIT
// A message as the tree shows it, "[%03d,%03d] text": the tree's order of two messages is
// the order of names of their display forms, made or not, and a message's place lies in the
// editor's text. The input is two display forms, then after the first zero byte the editor's
// text; the display forms are the first two lines before it.
#include "core/Collation.h"
#include "editor/EditorText.h"
#include "editor/MessagePosition.h"
#include "editor/SourceEditor.h"
#include "results/FileResults.h"
#include "tests/fuzz/FuzzSupport.h"

#include <memory>

namespace {
// The line, column and text of a display form, as the fuzzer writes them.
CTidyMessage Shown(const QString& display)
{
    CTidyMessage message;
    message.Text = display;
    const qsizetype comma = display.indexOf(u',');
    const qsizetype close = display.indexOf(u"] ");
    if (!display.startsWith(u'[') || comma < 0 || close < comma)
        return message;
    bool lineOk = false;
    bool columnOk = false;
    const int line = display.mid(1, comma - 1).toInt(&lineOk);
    const int column = display.mid(comma + 1, close - comma - 1).toInt(&columnOk);
    if (!lineOk || !columnOk || line < 0 || column < 0)
        return message;
    message.Line = line;
    message.Column = column;
    message.Text = display.mid(close + 2);
    return message;
}

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

void CheckOrder(const CTidyMessage& a, const CTidyMessage& b)
{
    CStoredMessage storedA;
    storedA.line = a.Line;
    storedA.column = a.Column;
    CStoredMessage storedB;
    storedB.line = b.Line;
    storedB.column = b.Column;
    Fuzz::Check(Sign(CompareDisplayed(storedA, a.Text, storedB, b.Text)) ==
                    Sign(CompareNames(a.DisplayText(), b.DisplayText())),
                "the tree's order is that of the display forms");
}

void CheckRange(const QByteArray& text, const CTidyMessage& message)
{
    Fuzz::EnsureApplication();
    static const auto editor = std::make_unique<CSourceEditor>();
    SetEditorBytes(*editor, text);
    const long length = editor->Send(SCI_GETLENGTH);
    for (const int tabSize : {0, 1, 8}) {
        const CByteRange range = MessageRange(*editor, message.Line, message.Column, tabSize);
        Fuzz::Check(range.start >= 0 && range.start <= length, "range start inside the text");
        Fuzz::Check(range.end >= 0 && range.end <= length, "range end inside the text");
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = Fuzz::Bytes(data, size);
    const qsizetype zero = bytes.indexOf('\0');
    const QStringList lines = QString::fromUtf8(zero < 0 ? bytes : bytes.left(zero)).split(u'\n');
    const CTidyMessage first = Shown(lines.value(0));
    const CTidyMessage second = Shown(lines.value(1));
    CheckOrder(first, second);
    CheckOrder(second, first);
    if (zero >= 0)
        CheckRange(bytes.mid(zero + 1), first);
    return 0;
}
