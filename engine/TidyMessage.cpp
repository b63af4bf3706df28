// SPDX-License-Identifier: MIT
#include "engine/TidyMessage.h"

#include <string_view>

QString CTidyMessage::DisplayText() const
{
    if (Line == 0 && Column == 0)
        return Text;
    return QString::asprintf("[%03d,%03d] ", int(Line), int(Column)) + Text;
}

namespace {

// Whether text holds the ASCII needle: QString's own search costs several times as much on
// the short texts of messages, of which a report has thousands.
bool HoldsAscii(QStringView text, std::string_view needle)
{
    const auto first = char16_t(needle.front());
    const qsizetype last = text.size() - qsizetype(needle.size());
    for (qsizetype at = 0; at <= last; ++at) {
        if (text[at].unicode() != first)
            continue;
        size_t i = 1;
        while (i < needle.size() && text[at + qsizetype(i)].unicode() == char16_t(needle[i]))
            ++i;
        if (i == needle.size())
            return true;
    }
    return false;
}

} // namespace

int MessageKind(const QString& displayText)
{
    if (HoldsAscii(displayText, "Warning:"))
        return Kind::Warning;
    if (HoldsAscii(displayText, "Error:"))
        return Kind::Error;
    if (HoldsAscii(displayText, "Info"))
        return Kind::Info;
    return Kind::None;
}
