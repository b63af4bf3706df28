// SPDX-License-Identifier: MIT
#include "check/LineQuoting.h"

#include "core/PathCodec.h"

#include <algorithm>

namespace {

bool IsControl(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

void AppendEscape(QByteArray& out, char c)
{
    switch (c) {
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\t':
        out += "\\t";
        return;
    case '\a':
        out += "\\a";
        return;
    case '\b':
        out += "\\b";
        return;
    case '\f':
        out += "\\f";
        return;
    case '\v':
        out += "\\v";
        return;
    default:
        break;
    }
    const auto byte = static_cast<unsigned char>(c);
    out += '\\';
    out += char('0' + ((byte >> 6) & 7));
    out += char('0' + ((byte >> 3) & 7));
    out += char('0' + (byte & 7));
}

} // namespace

QByteArray QuotedName(const QString& path)
{
    QByteArray bytes = EncodePath(path);
    if (std::none_of(bytes.begin(), bytes.end(), IsControl))
        return bytes;
    QByteArray quoted;
    quoted.reserve(bytes.size() + 8);
    quoted += '"';
    for (const char c : bytes) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (IsControl(c)) {
            AppendEscape(quoted, c);
        } else {
            quoted += c;
        }
    }
    quoted += '"';
    return quoted;
}

QByteArray EscapedText(QStringView text, bool keepLineEnds)
{
    // Most texts (Tidy's messages) hold no control character and no byte the codec carries:
    // their UTF-8 is all.
    const bool plain = std::none_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x20 || u == 0x7f || (u >= 0xd800 && u <= 0xdfff);
    });
    if (plain)
        return text.toUtf8();
    // A reason may name a file: its bytes as the codec carries them.
    bool exact = false;
    QByteArray bytes = EncodePath(text, &exact);
    if (!exact)
        bytes = text.toUtf8();
    const auto escapes = [keepLineEnds](char c) { return IsControl(c) && !(keepLineEnds && c == '\n'); };
    if (std::none_of(bytes.begin(), bytes.end(), escapes))
        return bytes;
    QByteArray escaped;
    escaped.reserve(bytes.size() + 8);
    for (const char c : bytes) {
        if (escapes(c))
            AppendEscape(escaped, c);
        else
            escaped += c;
    }
    return escaped;
}
