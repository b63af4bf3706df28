// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>

// A strong digest of the bytes (BLAKE2b, 256 bits). Different checksums prove texts
// different, but equal ones do not prove them equal: an edit of the same length that
// keeps the checksum is found in seconds. Equal digests do. Here, below the engine, so
// that a check can say which text it read.
QByteArray TextDigest(QByteArrayView bytes);
inline constexpr qsizetype kTextDigestSize = 32;
