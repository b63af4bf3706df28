#pragma once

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

// A strong digest of the bytes (BLAKE2b, 256 bits). Different checksums prove texts
// different, but equal ones do not prove them equal: an edit of the same length that
// keeps the checksum is found in seconds. Equal digests do.
QByteArray TextDigest(QByteArrayView bytes);
inline constexpr qsizetype kTextDigestSize = 32;
