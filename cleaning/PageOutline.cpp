// SPDX-License-Identifier: MIT
#include "cleaning/PageOutline.h"

#include <QStringDecoder>
#include <algorithm>
#include <atomic>

namespace {

constexpr qsizetype kDefaultMemoryLimit = qsizetype(6) << 30;
// Generous for any page a parser reads in linear time (gumbo reads about 20 MB a second),
// short beside the hours a deeply nested page would take.
constexpr qint64 kDefaultTimeMs = 30'000;
constexpr qint64 kDefaultTimeMsPerMb = 250;

std::atomic<qsizetype> g_MemoryLimit{0};
std::atomic<qint64> g_TimeLimitMs{0};

// Unicode's White_Space outside ASCII.
bool IsWideSpace(char32_t c)
{
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool IsAsciiSpace(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The code point of the well-formed sequence at text[at] of length bytes.
char32_t CodePoint(const unsigned char* text, int bytes)
{
    if (bytes == 2)
        return char32_t(text[0] & 0x1F) << 6 | (text[1] & 0x3F);
    if (bytes == 3)
        return char32_t(text[0] & 0x0F) << 12 | char32_t(text[1] & 0x3F) << 6 | (text[2] & 0x3F);
    return char32_t(text[0] & 0x07) << 18 | char32_t(text[1] & 0x3F) << 12 | char32_t(text[2] & 0x3F) << 6 |
           (text[3] & 0x3F);
}

int SequenceBytes(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    return lead >= 0xC0 ? 2 : 1;
}

// Calls take(at, size, space) for each character of the UTF-8 text.
template <typename Take> void ForEachCharacter(const char* text, qsizetype length, Take&& take)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (qsizetype at = 0; at < length;) {
        const unsigned char lead = bytes[at];
        // A sequence cut short (the parsers hand over well-formed UTF-8) counts as one byte.
        const int size = int(std::min<qsizetype>(SequenceBytes(lead), length - at));
        const bool space = size == 1 ? IsAsciiSpace(lead) : IsWideSpace(CodePoint(bytes + at, size));
        if (!take(at, size, space))
            return;
        at += size;
    }
}

} // namespace

qsizetype ParseMemoryLimit()
{
    const qsizetype set = g_MemoryLimit.load();
    return set > 0 ? set : kDefaultMemoryLimit;
}

qint64 ParseTimeLimitMs(qsizetype pageBytes)
{
    const qint64 set = g_TimeLimitMs.load();
    return set > 0 ? set : kDefaultTimeMs + kDefaultTimeMsPerMb * (pageBytes >> 20);
}

void SetParseLimits(qsizetype memoryBytes, qint64 timeMs)
{
    g_MemoryLimit.store(std::max<qsizetype>(memoryBytes, 0));
    g_TimeLimitMs.store(std::max<qint64>(timeMs, 0));
}

namespace PageOutlineDetail {

QString TookTooLong(qint64 timeMs)
{
    return QStringLiteral("its parse takes longer than %1 s").arg(double(timeMs) / 1000.0);
}

bool HoldsText(const char* text, qsizetype length)
{
    bool holds = false;
    ForEachCharacter(text, length, [&holds](qsizetype, int, bool space) {
        holds = !space;
        return !holds;
    });
    return holds;
}

void AppendText(CPageOutline& outline, const char* text, qsizetype length, bool& pendingSpace)
{
    ForEachCharacter(text, length, [&](qsizetype at, int size, bool space) {
        if (space) {
            pendingSpace = true;
        } else {
            for (int i = 0; i < size; ++i)
                outline.spaceBefore.push_back(i == 0 && pendingSpace);
            outline.text.append(text + at, size);
            pendingSpace = false;
        }
        return true;
    });
}

QByteArray Utf16AsUtf8(QByteArrayView page)
{
    const bool little = page.startsWith("\xFF\xFE");
    if (!little && !page.startsWith("\xFE\xFF"))
        return QByteArray();
    QStringDecoder decode(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    const QString text = decode(page.sliced(2));
    return text.toUtf8();
}

} // namespace PageOutlineDetail
