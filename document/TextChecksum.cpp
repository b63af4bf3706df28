// SPDX-License-Identifier: MIT
#include "document/TextChecksum.h"

uint32_t TextChecksum(const char* data, size_t size)
{
    return TextChecksumFrom(0, data, size);
}

uint32_t TextChecksumFrom(uint32_t h, const char* data, size_t size)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    const unsigned char* const end = bytes + size;
    // Each step needs the previous value, so this loop cannot be split; keep it bare.
    for (; bytes != end; ++bytes) {
        const uint32_t t = ((h >> 8) ^ *bytes) & 255u;
        h = (t + h) * 52845u + 22719u;
    }
    return h;
}
