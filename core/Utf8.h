#pragma once

#include <QByteArrayView>

// The length of the well-formed UTF-8 sequence that starts at `at`, or 0 when the bytes
// there start none (a stray continuation byte, an overlong form, a surrogate, a code point
// past U+10FFFF, or a sequence cut short).
int Utf8SequenceLength(QByteArrayView bytes, qsizetype at);

bool IsValidUtf8(QByteArrayView bytes);
