// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

// JSON-RPC 2.0 as the language server protocol carries it: each message a "Content-Length: N"
// header block, an empty line, then N bytes of JSON.
namespace JsonRpc {

// The protocol's error codes.
enum ErrorCode : int
{
    ParseError = -32700,
    InvalidRequest = -32600,
    MethodNotFound = -32601,
    InvalidParams = -32602,
    InternalError = -32603,
    ServerNotInitialized = -32002,
    RequestFailed = -32803,
    ServerCancelled = -32802,
    ContentModified = -32801,
    RequestCancelled = -32800,
};

// One message read from the stream: its body, or why none could be taken (the header block
// was malformed, or the body is larger than the reader keeps, and was skipped).
struct CFrame
{
    QByteArray body;
    QString error;
};

// Gathers bytes as they arrive and hands out whole messages. A bad header block is reported
// and dropped, so that the next message is read again; a body over the limit is reported and
// skipped as it arrives, without being kept.
class CMessageReader
{
public:
    explicit CMessageReader(qsizetype maxBody = qsizetype(1) << 30) : m_MaxBody(maxBody) {}

    void Append(QByteArrayView bytes);
    std::optional<CFrame> Next();

private:
    std::optional<CFrame> ReadHeader();

    QByteArray m_Buffer;
    qsizetype m_Offset = 0;
    qsizetype m_BodyLength = -1; // of the message whose header was read
    qsizetype m_Skipping = 0;    // bytes of an oversized body still to drop
    qsizetype m_MaxBody;
};

// The framed bytes of a message.
QByteArray Frame(const QJsonObject& message);

QJsonObject Response(const QJsonValue& id, const QJsonValue& result);
QJsonObject ErrorResponse(const QJsonValue& id, int code, const QString& message);
QJsonObject Notification(const QString& method, const QJsonValue& params);
QJsonObject Request(const QJsonValue& id, const QString& method, const QJsonValue& params);

} // namespace JsonRpc
