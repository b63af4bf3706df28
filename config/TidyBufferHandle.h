#pragma once

#include <QByteArray>
#include <tidy/tidybuffio.h>

// Owns one TidyBuffer and frees it when it goes out of scope.
class CTidyBufferHandle
{
public:
    CTidyBufferHandle();
    ~CTidyBufferHandle();
    CTidyBufferHandle(const CTidyBufferHandle&) = delete;
    CTidyBufferHandle& operator=(const CTidyBufferHandle&) = delete;

    TidyBuffer* Get() { return &m_Buffer; }
    QByteArray Bytes() const;

private:
    TidyBuffer m_Buffer;
};
