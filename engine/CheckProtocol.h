// SPDX-License-Identifier: MIT
#pragma once

#include "engine/Check.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QStringList>
#include <optional>

// The frames a check runner and its worker processes exchange over the worker's standard
// input and output: an 8-byte length, then the frame. The runner sends the configuration
// once (its text as the run read it at its start), then requests; the worker answers the configuration, once
// it has read it, with what libtidy said about it, then every request, in order, with its result (its
// messages as records, packed). Both ends are of one build, so the format has no versions.
namespace CheckProtocol {

QByteArray EncodeConfiguration(const CRunConfiguration& configuration);
QByteArray EncodeConfigurationRead(const QStringList& messages);
QByteArray EncodeRequest(qint64 id, const CCheckRequest& request);
QByteArray EncodeResult(qint64 id, const CCheckResult& result);

bool DecodeConfiguration(const QByteArray& frame, CRunConfiguration& configuration);
bool DecodeConfigurationRead(const QByteArray& frame, QStringList& messages);
bool DecodeRequest(const QByteArray& frame, qint64& id, CCheckRequest& request);
class CTextCache;
// cache, when given, shares each text with the same text of earlier results.
bool DecodeResult(const QByteArray& frame, qint64& id, CCheckResult& result, CTextCache* cache = nullptr);

// The texts of the results one reader decoded, each made once: most messages of a run say
// what others said, and each then holds a share of one string rather than a copy of it.
class CTextCache
{
public:
    QString Text(QByteArrayView utf8);

private:
    static constexpr qsizetype kMaxTexts = 65536;
    QHash<QByteArray, QString> m_Texts;
};

// Gathers bytes as they arrive and hands out whole frames.
class CFrameReader
{
public:
    void Append(const QByteArray& bytes);
    // The next whole frame, or nullopt until one has arrived.
    std::optional<QByteArray> Next();
    bool HasPartialFrame() const { return m_Buffer.size() > m_Offset; }

private:
    QByteArray m_Buffer;
    qsizetype m_Offset = 0;
};

} // namespace CheckProtocol
