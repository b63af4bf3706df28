// SPDX-License-Identifier: MIT
#include "lsp/JsonRpc.h"

#include <QJsonDocument>
#include <QList>

namespace JsonRpc {

namespace {

// Longer than any header block a client sends: past it, what was read is no header.
constexpr qsizetype kMaxHeader = 8192;
const QByteArray kHeaderEnd = QByteArrayLiteral("\r\n\r\n");

} // namespace

void CMessageReader::Append(QByteArrayView bytes)
{
    if (m_Skipping > 0) {
        const qsizetype dropped = std::min(m_Skipping, bytes.size());
        m_Skipping -= dropped;
        bytes = bytes.sliced(dropped);
    }
    if (m_Offset > 0 && m_Offset == m_Buffer.size()) {
        m_Buffer.clear();
        m_Offset = 0;
    }
    m_Buffer.append(bytes);
}

std::optional<CFrame> CMessageReader::Next()
{
    if (m_BodyLength < 0) {
        std::optional<CFrame> header = ReadHeader();
        if (header || m_BodyLength < 0)
            return header;
    }
    if (m_Buffer.size() - m_Offset < m_BodyLength) {
        if (m_Buffer.capacity() < m_Offset + m_BodyLength)
            m_Buffer.reserve(m_Offset + m_BodyLength);
        return std::nullopt;
    }
    CFrame frame;
    const qsizetype rest = m_Buffer.size() - m_Offset - m_BodyLength;
    if (m_BodyLength >= (1 << 16) && rest < (1 << 16)) {
        // A large message is most of the buffer: handed over, not copied (dropping the bytes
        // before it only moves where the array begins).
        frame.body = std::move(m_Buffer);
        frame.body.remove(0, m_Offset);
        m_Buffer = frame.body.mid(m_BodyLength);
        frame.body.truncate(m_BodyLength);
        m_Offset = 0;
        m_BodyLength = -1;
        return frame;
    }
    frame.body = m_Buffer.mid(m_Offset, m_BodyLength);
    m_Offset += m_BodyLength;
    m_BodyLength = -1;
    // Keeps the buffer from holding every message read so far.
    if (m_Offset > (1 << 16) && m_Offset * 2 > m_Buffer.size()) {
        m_Buffer.remove(0, m_Offset);
        m_Offset = 0;
    }
    return frame;
}

// Reads a header block when one is whole: sets m_BodyLength, or gives the error of a bad one.
std::optional<CFrame> CMessageReader::ReadHeader()
{
    const qsizetype end = m_Buffer.indexOf(kHeaderEnd, m_Offset);
    if (end < 0) {
        if (m_Buffer.size() - m_Offset <= kMaxHeader)
            return std::nullopt;
        m_Buffer.clear();
        m_Offset = 0;
        return CFrame{{}, QStringLiteral("No message header in the last %1 bytes read").arg(kMaxHeader)};
    }
    const QByteArray block = m_Buffer.mid(m_Offset, end - m_Offset);
    m_Offset = end + kHeaderEnd.size();
    qsizetype length = -1;
    for (const QByteArray& line : block.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed().toLower() != "content-length")
            continue;
        bool ok = false;
        length = line.mid(colon + 1).trimmed().toLongLong(&ok);
        if (!ok)
            length = -1;
    }
    if (length < 0)
        return CFrame{{},
                      QStringLiteral("A message header without a valid Content-Length: %1")
                          .arg(QString::fromUtf8(block.left(200)))};
    if (length > m_MaxBody) {
        const qsizetype here = std::min(length, m_Buffer.size() - m_Offset);
        m_Offset += here;
        m_Skipping = length - here;
        return CFrame{{},
                      QStringLiteral("A message of %1 bytes, more than the %2 read, was skipped")
                          .arg(length)
                          .arg(m_MaxBody)};
    }
    m_BodyLength = length;
    return std::nullopt;
}

QByteArray Frame(const QJsonObject& message)
{
    const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
    return "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QJsonObject Response(const QJsonValue& id, const QJsonValue& result)
{
    return {{"jsonrpc", "2.0"}, {"id", id}, {"result", result}};
}

QJsonObject ErrorResponse(const QJsonValue& id, int code, const QString& message)
{
    return {{"jsonrpc", "2.0"}, {"id", id}, {"error", QJsonObject{{"code", code}, {"message", message}}}};
}

QJsonObject Notification(const QString& method, const QJsonValue& params)
{
    QJsonObject message{{"jsonrpc", "2.0"}, {"method", method}};
    if (params.isObject() || params.isArray()) // else left out: params is structured or absent
        message.insert(QLatin1String("params"), params);
    return message;
}

QJsonObject Request(const QJsonValue& id, const QString& method, const QJsonValue& params)
{
    QJsonObject message = Notification(method, params);
    message.insert(QLatin1String("id"), id);
    return message;
}

} // namespace JsonRpc
