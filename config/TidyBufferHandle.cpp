#include "config/TidyBufferHandle.h"

CTidyBufferHandle::CTidyBufferHandle()
{
    tidyBufInit(&m_Buffer);
}

CTidyBufferHandle::~CTidyBufferHandle()
{
    tidyBufFree(&m_Buffer);
}

QByteArray CTidyBufferHandle::Bytes() const
{
    if (m_Buffer.bp == nullptr || m_Buffer.size == 0)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(m_Buffer.bp), qsizetype(m_Buffer.size));
}
