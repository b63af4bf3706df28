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

namespace {

// The UTF-8 of a text that holds no surrogate: every character one, two or three bytes.
// The UTF-8 of a text that holds no control character and no surrogate, added to out in one
// pass; false (and out as it was) for any other text.
bool AppendPlainUtf8(QByteArray& out, QStringView text)
{
    const qsizetype start = out.size();
    out.resize(start + 3 * text.size());
    char* at = out.data() + start;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            if (u < 0x20 || u == 0x7f) {
                out.resize(start);
                return false;
            }
            *at++ = char(u);
        } else if (u < 0x800) {
            *at++ = char(0xc0 | (u >> 6));
            *at++ = char(0x80 | (u & 0x3f));
        } else if (u >= 0xd800 && u <= 0xdfff) {
            out.resize(start);
            return false;
        } else {
            *at++ = char(0xe0 | (u >> 12));
            *at++ = char(0x80 | ((u >> 6) & 0x3f));
            *at++ = char(0x80 | (u & 0x3f));
        }
    }
    out.resize(at - out.constData());
    return true;
}

} // namespace

void AppendEscapedText(QByteArray& out, QStringView text, bool keepLineEnds)
{
    // Most texts (Tidy's messages) hold no control character and no byte the codec carries:
    // their UTF-8 is all.
    if (AppendPlainUtf8(out, text))
        return;
    // A reason may name a file: its bytes as the codec carries them.
    bool exact = false;
    QByteArray bytes = EncodePath(text, &exact);
    if (!exact)
        bytes = text.toUtf8();
    const auto escapes = [keepLineEnds](char c) { return IsControl(c) && !(keepLineEnds && c == '\n'); };
    for (const char c : bytes) {
        if (escapes(c))
            AppendEscape(out, c);
        else
            out += c;
    }
}

QByteArray EscapedText(QStringView text, bool keepLineEnds)
{
    QByteArray escaped;
    escaped.reserve(text.size() + 8);
    AppendEscapedText(escaped, text, keepLineEnds);
    return escaped;
}
