// SPDX-License-Identifier: MIT
#include "core/JsonStream.h"

#include <QJsonDocument>
#include <charconv>

void AppendJsonString(QByteArray& out, const QString& text)
{
    AppendJsonString(out, QByteArrayView(text.toUtf8()));
}

void AppendJsonString(QByteArray& out, QByteArrayView utf8)
{
    out += '"';
    static const char hex[] = "0123456789abcdef";
    const char* const data = utf8.data();
    qsizetype plain = 0; // the start of the bytes not yet written, which need no escape
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        if (byte >= 0x20 && byte != '"' && byte != '\\')
            continue;
        out.append(data + plain, i - plain);
        plain = i + 1;
        switch (byte) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    }
    out.append(data + plain, utf8.size() - plain);
    out += '"';
}

CJsonStream& CJsonStream::Open(char bracket)
{
    BeforeValue();
    m_Out += bracket;
    m_Levels.append({bracket == '{' ? '}' : ']', true});
    return *this;
}

CJsonStream& CJsonStream::End()
{
    if (m_NewLine) {
        m_Out += '\n';
        m_NewLine = false;
    }
    m_Out += m_Levels.takeLast().close;
    return *this;
}

void CJsonStream::BeforeValue()
{
    if (m_AfterKey) {
        m_AfterKey = false;
        return;
    }
    if (!m_Levels.isEmpty()) {
        if (!m_Levels.last().empty)
            m_Out += ',';
        m_Levels.last().empty = false;
    }
    if (m_NewLine) {
        m_Out += '\n';
        m_NewLine = false;
    }
}

CJsonStream& CJsonStream::Key(const char* name)
{
    BeforeValue();
    AppendJsonString(m_Out, QByteArrayView(name));
    m_Out += ':';
    m_AfterKey = true;
    return *this;
}

CJsonStream& CJsonStream::Value(const QString& text)
{
    BeforeValue();
    AppendJsonString(m_Out, text);
    return *this;
}

CJsonStream& CJsonStream::Value(const char* text)
{
    BeforeValue();
    AppendJsonString(m_Out, QByteArrayView(text));
    return *this;
}

CJsonStream& CJsonStream::Value(qint64 number)
{
    BeforeValue();
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    m_Out.append(digits, end - digits);
    return *this;
}

CJsonStream& CJsonStream::Value(bool value)
{
    BeforeValue();
    m_Out += value ? "true" : "false";
    return *this;
}

CJsonStream& CJsonStream::Value(const QJsonObject& object)
{
    return Raw(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

CJsonStream& CJsonStream::Raw(QByteArrayView json)
{
    BeforeValue();
    m_Out += json;
    return *this;
}

CJsonStream& CJsonStream::NewLine()
{
    m_NewLine = true;
    return *this;
}
