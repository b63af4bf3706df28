// SPDX-License-Identifier: MIT
#include "core/Utf8.h"

#include <QString>
#include <cstring>

namespace {

constexpr char16_t EscapeBase = 0xDC00; // U+DC80..U+DCFF stand for the bytes 0x80..0xFF

// Length of the UTF-8 sequence that starts with lead, or 0 when lead cannot start one.
int LeadLength(unsigned char lead)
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

int Utf8SequenceLength(QByteArrayView bytes, qsizetype at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
    const qsizetype left = bytes.size() - at;
    if (left <= 0)
        return 0;
    const int length = LeadLength(p[0]);
    if (length <= 1)
        return length;
    if (left < length || !SecondByteFits(p[0], p[1]))
        return 0;
    for (int k = 2; k < length; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

namespace {
// Where the well-formed stretch of UTF-8 that starts at `from` ends: the first byte that
// starts no well-formed sequence, or the end of the bytes.
qsizetype WellFormedEnd(QByteArrayView bytes, qsizetype from)
{
    qsizetype i = from;
    while (i < bytes.size()) {
        // Eight ASCII bytes at a time: pages are mostly ASCII, and are checked whole.
        while (bytes.size() - i >= 8) {
            quint64 eight;
            std::memcpy(&eight, bytes.data() + i, sizeof eight);
            if (eight & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        if (i == bytes.size())
            break;
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i; // the common case, without the call
            continue;
        }
        const int length = Utf8SequenceLength(bytes, i);
        if (length == 0)
            break;
        i += length;
    }
    return i;
}
} // namespace

bool IsValidUtf8(QByteArrayView bytes)
{
    return WellFormedEnd(bytes, 0) == bytes.size();
}

bool IsByteEscape(char16_t c)
{
    return c >= EscapeBase + 0x80 && c <= EscapeBase + 0xFF;
}

QString DecodeLossless(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype end = WellFormedEnd(bytes, from);
        text.append(QString::fromUtf8(bytes.sliced(from, end - from)));
        if (end == bytes.size())
            break;
        text.append(QChar(char16_t(EscapeBase + static_cast<unsigned char>(bytes[end]))));
        from = end + 1;
    }
    return text;
}

QByteArray EncodeLossless(QStringView text, bool* ok)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype plainFrom = 0; // start of the stretch not yet converted
    const auto flush = [&](qsizetype to) {
        if (to > plainFrom)
            bytes.append(text.mid(plainFrom, to - plainFrom).toUtf8());
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i; // a pair: plain text
            continue;
        }
        if (!QChar::isSurrogate(c))
            continue;
        if (!IsByteEscape(c)) {
            if (ok)
                *ok = false;
            return QByteArray();
        }
        flush(i);
        bytes.append(static_cast<char>(c - EscapeBase));
        plainFrom = i + 1;
    }
    flush(text.size());
    if (ok)
        *ok = true;
    return bytes;
}
