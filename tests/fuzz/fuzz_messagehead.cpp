// A message node's text read back for show source and for the filter commands. The input
// is the node text, then after the first zero byte the editor's text it is placed in.
#include "editor/EditorText.h"
#include "editor/MessagePosition.h"
#include "editor/SourceEditor.h"
#include "filters/FilterText.h"
#include "tests/fuzz/FuzzSupport.h"

#include <memory>

namespace {
void CheckRoundTrip(const CTidyMessage& read)
{
    // Only a head that was written by DisplayText reads back exactly.
    if ((read.Line == 0 && read.Column == 0) || (!read.Text.isEmpty() && read.Text.at(0).isSpace()))
        return;
    const CTidyMessage again = ParseMessageHead(read.DisplayText());
    Fuzz::Check(again.Line == read.Line && again.Column == read.Column && again.Text == read.Text,
                "display text reads back");
    Fuzz::Check(FilterTextOf(read.DisplayText()) == read.Text, "filter text of a display text");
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
    const QString nodeText = QString::fromUtf8(zero < 0 ? bytes : bytes.left(zero));

    const CTidyMessage read = ParseMessageHead(nodeText);
    const QString filterText = FilterTextOf(nodeText);
    Fuzz::Check(nodeText.endsWith(filterText), "filter text is the end of the node text");
    CheckRoundTrip(read);
    if (zero >= 0)
        CheckRange(bytes.mid(zero + 1), read);
    return 0;
}
