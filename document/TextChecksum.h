// SPDX-License-Identifier: MIT
#pragma once

#include "core/TextDigest.h"

#include <QByteArray>
#include <QByteArrayView>
#include <cstddef>
#include <cstdint>

// The checksum that tells whether the editor's text still equals the text last loaded
// or saved. The empty text gives 0.
uint32_t TextChecksum(const char* data, size_t size);

// Continues the checksum from the value h reached after the bytes before data, so a
// long text can be summed in pieces: TextChecksumFrom(TextChecksum(a), b) equals
// TextChecksum(a + b).
uint32_t TextChecksumFrom(uint32_t h, const char* data, size_t size);
