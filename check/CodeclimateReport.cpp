// SPDX-License-Identifier: MIT
// The Code Climate issue list that GitLab reads as a Code Quality report, written as the files come.
#include "check/ReportWriter.h"
#include "check/StableHash.h"
#include "core/JsonStream.h"
#include "core/PathCodec.h"

#include "engine/TidyMessage.h"

#include <QHash>

namespace {

const char* Severity(int kind)
{
    switch (kind) {
    case Kind::Error:
        return "major";
    case Kind::Warning:
        return "minor";
    default:
        return "info";
    }
}

QString Hex(uint64_t value)
{
    return QStringLiteral("%1").arg(value, 16, 16, QLatin1Char('0'));
}

class CCodeclimateWriter : public IReportWriter
{
public:
    explicit CCodeclimateWriter(QIODevice& out) : m_Out(out), m_Json(m_Buffer) { m_Json.BeginArray(); }

    void Add(const CCheckedFile& file) override
    {
        const QByteArray path = EncodePath(file.path);
        const QString shown = DisplayPath(file.path);
        // The n-th issue of one check and text in one file: the fingerprint stays the same from
        // run to run, and when lines above it move, which a line number in it would not.
        QHash<QString, int> seen;
        const auto add = [&](const QString& check, int kind, int line, const QString& text) {
            const int occurrence = seen[check + u'\n' + text]++;
            const QByteArray identity =
                path + '\0' + check.toUtf8() + '\0' + text.toUtf8() + '\0' + QByteArray::number(occurrence);
            m_Json.NewLine().BeginObject();
            m_Json.Key("type").Value("issue").Key("check_name").Value(check).Key("description").Value(text);
            m_Json.Key("categories").BeginArray().Value(kind == Kind::Error ? "Bug Risk" : "Style").End();
            m_Json.Key("severity").Value(Severity(kind)).Key("fingerprint").Value(Hex(StableHash(identity)));
            m_Json.Key("location").BeginObject().Key("path").Value(shown);
            m_Json.Key("lines").BeginObject().Key("begin").Value(std::max(line, 1)).End().End();
            m_Json.End();
        };
        if (!file.checked)
            add(QStringLiteral("unchecked"), Kind::Error, 1, file.error);
        for (const CFileMessage& message : file.messages)
            add(CheckName(message), message.kind, message.line, message.text);
        if (file.FixFailed())
            add(QStringLiteral("not-fixed"), Kind::Error, 1, file.fixDetail);
        if (m_Buffer.size() >= kChunk)
            Flush();
    }

    void Finish(const CCheckSummary&, int) override
    {
        m_Json.NewLine().End();
        m_Buffer += '\n';
        Flush();
    }

private:
    static constexpr qsizetype kChunk = qsizetype(64) * 1024;

    // Tidy's key names the check; one of Quillmark's own messages is named by its text.
    static QString CheckName(const CFileMessage& message)
    {
        if (!message.key.isEmpty())
            return QString::fromLatin1(message.key);
        return QStringLiteral("quillmark/") + Hex(StableHash(message.text.toUtf8()));
    }

    void Flush()
    {
        m_Out.write(m_Buffer);
        m_Buffer.clear();
    }

    QIODevice& m_Out;
    QByteArray m_Buffer;
    CJsonStream m_Json;
};

} // namespace

std::unique_ptr<IReportWriter> MakeCodeclimateWriter(QIODevice& out, const CReportContext&)
{
    return std::make_unique<CCodeclimateWriter>(out);
}
