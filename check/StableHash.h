// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <cstdint>

// FNV-1a over bytes: the same value on every machine and in every release, which is what
// shards and rule ids need (qHash is seeded per process).
inline uint64_t StableHash(QByteArrayView bytes)
{
    uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}
