#include "filters/LosslessText.h"

namespace {
constexpr char16_t EscapeBase = 0xDC00;

bool IsContinuation(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at `in` (at most `left` bytes), 0 when it is not
// one: overlong forms, surrogates and values past U+10FFFF are refused.
int SequenceLength(const uchar* in, qsizetype left)
{
    const uchar lead = in[0];
    int length = 0;
    uchar low = 0x80;
    uchar high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (left < length || in[1] < low || in[1] > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if (!IsContinuation(in[i]))
            return 0;
    }
    return length;
}

char32_t CodePoint(const uchar* in, int length)
{
    static constexpr uchar LeadMask[] = {0, 0, 0x1F, 0x0F, 0x07};
    char32_t value = in[0] & LeadMask[length];
    for (int i = 1; i < length; ++i)
        value = (value << 6) | (in[i] & 0x3F);
    return value;
}
} // namespace

QString DecodeLossless(QByteArrayView bytes)
{
    // Every byte gives at most one UTF-16 unit: a four-byte sequence gives two.
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(text.data());
    char16_t* out = begin;
    const auto* in = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        const uchar lead = in[i];
        if (lead < 0x80) {
            *out++ = lead;
            ++i;
            continue;
        }
        const int length = SequenceLength(in + i, size - i);
        if (length == 0) {
            *out++ = char16_t(EscapeBase + lead);
            ++i;
            continue;
        }
        const char32_t value = CodePoint(in + i, length);
        if (QChar::requiresSurrogates(value)) {
            *out++ = QChar::highSurrogate(value);
            *out++ = QChar::lowSurrogate(value);
        } else {
            *out++ = char16_t(value);
        }
        i += length;
    }
    text.truncate(out - begin);
    return text;
}

QByteArray EncodeLossless(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype run = 0; // the start of the text not written yet
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i; // a pair: one code point, never an escaped byte
            continue;
        }
        if (unit >= EscapeBase + 0x80 && unit <= EscapeBase + 0xFF) {
            bytes += text.sliced(run, i - run).toUtf8();
            bytes += char(unit - EscapeBase);
            run = i + 1;
        }
    }
    bytes += text.sliced(run).toUtf8();
    return bytes;
}
