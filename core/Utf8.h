// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The length of the well-formed UTF-8 sequence that starts at `at`, or 0 when the bytes
// there start none (a stray continuation byte, an overlong form, a surrogate, a code point
// past U+10FFFF, or a sequence cut short).
int Utf8SequenceLength(QByteArrayView bytes, qsizetype at);

bool IsValidUtf8(QByteArrayView bytes);

// Text for bytes that need not be UTF-8, from which the same bytes come back: well-formed
// UTF-8 reads as usual, and each other byte becomes the lone surrogate U+DC80..U+DCFF,
// which decoded text never holds. So equal texts mean equal bytes. Paths (core/PathCodec.h)
// and the texts of the filter file are carried this way.
QString DecodeLossless(QByteArrayView bytes);

// The bytes of such a text. A lone surrogate that DecodeLossless never makes stands for no
// byte: the result is empty then, and *ok (when given) false.
QByteArray EncodeLossless(QStringView text, bool* ok = nullptr);

// U+DC80..U+DCFF: a character that stands for one byte.
bool IsByteEscape(char16_t c);
