#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// A text for bytes that may not be UTF-8, from which the same bytes come back. Valid UTF-8
// reads as usual; each byte of an invalid sequence becomes the lone surrogate U+DC80..U+DCFF,
// which decoding valid UTF-8 never yields. So two byte strings give equal texts only when
// they are equal, and a Latin-1 byte survives a round trip instead of turning into U+FFFD.
QString DecodeLossless(QByteArrayView bytes);

// The bytes of such a text: UTF-8, with every lone U+DC80..U+DCFF written as its byte.
QByteArray EncodeLossless(QStringView text);
