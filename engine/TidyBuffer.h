// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <tidy/tidybuffio.h>

// Owns one TidyLib buffer. Not movable either: a document keeps the buffer's address
// once the buffer is attached to it.
class CTidyBuffer
{
public:
    CTidyBuffer();
    ~CTidyBuffer();
    CTidyBuffer(const CTidyBuffer&) = delete;
    CTidyBuffer& operator=(const CTidyBuffer&) = delete;

    TidyBuffer* Get() { return &m_Buffer; }
    // The bytes written so far; empty when nothing was written.
    QByteArray ToByteArray() const;

private:
    TidyBuffer m_Buffer;
};
