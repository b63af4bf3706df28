// SPDX-License-Identifier: MIT
// SARIF 2.1.0, for code-scanning tools: a result per message, a rule per message key, written
// as the results come.
#include "check/ReportWriter.h"
#include "check/SarifRules.h"
#include "core/JsonStream.h"
#include "core/PathCodec.h"

#include "engine/TidyMessage.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

namespace {

const char* Level(int kind)
{
    switch (kind) {
    case Kind::Error:
        return "error";
    case Kind::Warning:
        return "warning";
    default:
        return "note";
    }
}

// A URI reference for the path, each byte outside the unreserved set percent-encoded, so
// that a name that is not UTF-8 keeps its exact bytes.
QString PathUri(const QString& path)
{
    const QByteArray bytes = EncodePath(path);
    const QString uri = QString::fromLatin1(bytes.toPercentEncoding("/"));
    return bytes.startsWith('/') ? QStringLiteral("file://") + uri : uri;
}

// A location in the file; a message without a place is about the whole file (no region).
void WriteLocation(CJsonStream& json, const QString& uri, const CFileMessage* message)
{
    json.BeginObject().Key("physicalLocation").BeginObject();
    json.Key("artifactLocation").BeginObject().Key("uri").Value(uri).End();
    if (message && message->line > 0) {
        json.Key("region").BeginObject().Key("startLine").Value(message->line);
        if (message->charColumn > 0)
            json.Key("startColumn").Value(message->charColumn);
        json.End();
    }
    json.End().End();
}

QJsonObject Text(const QString& text)
{
    return {{QStringLiteral("text"), text}};
}

class CSarifWriter : public IReportWriter
{
public:
    explicit CSarifWriter(QIODevice& out) : m_Out(out), m_Json(m_Buffer)
    {
        // The results go out as they come; the rules, known only at the end, follow them.
        m_Json.BeginObject()
            .Key("$schema")
            .Value("https://json.schemastore.org/sarif-2.1.0.json")
            .Key("version")
            .Value("2.1.0")
            .Key("runs")
            .BeginArray()
            .BeginObject()
            .Key("columnKind")
            .Value("unicodeCodePoints")
            .Key("results")
            .BeginArray();
    }

    void Add(const CCheckedFile& file) override
    {
        const QString uri = PathUri(file.path);
        if (!file.checked)
            Notify(uri, file.error);
        if (file.FixFailed())
            Notify(uri, QStringLiteral("not fixed: ") + file.fixDetail);
        for (const CFileMessage& message : file.messages) {
            const int rule = RuleIndex(message);
            m_Json.NewLine().BeginObject();
            m_Json.Key("ruleId").Value(m_RuleIds.at(rule)).Key("ruleIndex").Value(rule);
            m_Json.Key("level").Value(Level(message.kind));
            m_Json.Key("message").BeginObject().Key("text").Value(message.text).End();
            m_Json.Key("locations").BeginArray();
            WriteLocation(m_Json, uri, &message);
            m_Json.End().End();
        }
        if (m_Buffer.size() >= kChunk)
            Flush();
    }

    void Finish(const CCheckSummary&, int exitStatus) override
    {
        m_Json.NewLine().End(); // results
        const QJsonObject driver{
            {QStringLiteral("name"), QStringLiteral("quillmark-check")},
            {QStringLiteral("version"), QStringLiteral(QUILLMARK_VERSION)},
            {QStringLiteral("informationUri"), QStringLiteral("https://www.html-tidy.org/")},
            {QStringLiteral("rules"), m_Rules}};
        m_Json.Key("tool").Value(QJsonObject{{QStringLiteral("driver"), driver}});
        m_Json.Key("invocations").BeginArray().BeginObject();
        m_Json.Key("executionSuccessful").Value(m_Notifications == 0).Key("exitCode").Value(exitStatus);
        m_Json.Key("toolExecutionNotifications").BeginArray();
        m_Buffer += m_NotificationText;
        m_Json.End().End().End(); // notifications, invocation, invocations
        m_Json.End().End().End(); // run, runs, log
        m_Buffer += '\n';
        Flush();
    }

private:
    static constexpr qsizetype kChunk = qsizetype(64) * 1024;

    // One rule per message key (per text for a message without one).
    int RuleIndex(const CFileMessage& message)
    {
        const QString identity = message.key.isEmpty() ? message.text : QString::fromLatin1(message.key);
        const auto found = m_RuleIndex.constFind(identity);
        if (found != m_RuleIndex.constEnd())
            return *found;
        const CRuleText rule = RuleTextFor(message.key, message.text);
        m_Rules.append(RuleObject(rule, QString::fromLatin1(Level(message.kind))));
        m_RuleIds.append(rule.id);
        const int index = int(m_Rules.size()) - 1;
        m_RuleIndex.insert(identity, index);
        return index;
    }

    // What kept a file from being checked or fixed: a notification about the run, not a result.
    void Notify(const QString& uri, const QString& text)
    {
        QByteArray piece;
        CJsonStream json(piece);
        json.BeginObject().Key("level").Value("error");
        json.Key("message").Value(Text(text)).Key("locations").BeginArray();
        WriteLocation(json, uri, nullptr);
        json.End().End();
        if (m_Notifications++ > 0)
            m_NotificationText += ',';
        m_NotificationText += piece;
    }

    void Flush()
    {
        m_Out.write(m_Buffer);
        m_Buffer.clear();
    }

    QIODevice& m_Out;
    QByteArray m_Buffer;
    CJsonStream m_Json;
    QJsonArray m_Rules;
    QStringList m_RuleIds;
    QHash<QString, int> m_RuleIndex;
    QByteArray m_NotificationText;
    int m_Notifications = 0;
};

} // namespace

std::unique_ptr<IReportWriter> MakeSarifWriter(QIODevice& out, const CReportContext&)
{
    return std::make_unique<CSarifWriter>(out);
}
