// SPDX-License-Identifier: MIT
#include "engine/TidyBuffer.h"

CTidyBuffer::CTidyBuffer()
{
    tidyBufInit(&m_Buffer);
}

CTidyBuffer::~CTidyBuffer()
{
    tidyBufFree(&m_Buffer);
}

QByteArray CTidyBuffer::ToByteArray() const
{
    if (m_Buffer.bp == nullptr || m_Buffer.size == 0)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(m_Buffer.bp), qsizetype(m_Buffer.size));
}
