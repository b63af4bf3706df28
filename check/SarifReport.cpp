// SARIF 2.1.0, for code-scanning tools: a result per message, a rule per distinct text.
#include "check/ReportWriter.h"
#include "check/StableHash.h"
#include "core/PathCodec.h"

#include "engine/TidyMessage.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString Level(int kind)
{
    switch (kind) {
    case Kind::Error:
        return QStringLiteral("error");
    case Kind::Warning:
        return QStringLiteral("warning");
    default:
        return QStringLiteral("note");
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

QJsonObject Location(const QString& path, const CFileMessage* message)
{
    QJsonObject physical{
        {QStringLiteral("artifactLocation"), QJsonObject{{QStringLiteral("uri"), PathUri(path)}}}};
    if (message && message->line > 0) {
        QJsonObject region{{QStringLiteral("startLine"), message->line}};
        if (message->column > 0)
            region.insert(QStringLiteral("startColumn"), message->column);
        physical.insert(QStringLiteral("region"), region);
    }
    return {{QStringLiteral("physicalLocation"), physical}};
}

QJsonObject Text(const QString& text)
{
    return {{QStringLiteral("text"), text}};
}

class CSarifWriter : public IReportWriter
{
public:
    explicit CSarifWriter(QIODevice& out) : m_Out(out) {}

    void Add(const CCheckedFile& file) override
    {
        if (!file.checked)
            Notify(file.path, file.error);
        if (file.FixFailed())
            Notify(file.path, QStringLiteral("not fixed: ") + file.fixDetail);
        for (const CFileMessage& message : file.messages) {
            const int rule = RuleIndex(message);
            m_Results.append(QJsonObject{
                {QStringLiteral("ruleId"), m_Rules.at(rule).toObject().value(QLatin1String("id"))},
                {QStringLiteral("ruleIndex"), rule},
                {QStringLiteral("level"), Level(message.kind)},
                {QStringLiteral("message"), Text(message.text)},
                {QStringLiteral("locations"), QJsonArray{Location(file.path, &message)}}});
        }
    }

    void Finish(const CCheckSummary&, int exitStatus) override
    {
        const QJsonObject driver{{QStringLiteral("name"), QStringLiteral("quillmark-check")},
                                 {QStringLiteral("version"), QStringLiteral(QUILLMARK_VERSION)},
                                 {QStringLiteral("rules"), m_Rules}};
        const QJsonObject invocation{{QStringLiteral("executionSuccessful"), m_Notifications.isEmpty()},
                                     {QStringLiteral("exitCode"), exitStatus},
                                     {QStringLiteral("toolExecutionNotifications"), m_Notifications}};
        const QJsonObject run{{QStringLiteral("tool"), QJsonObject{{QStringLiteral("driver"), driver}}},
                              {QStringLiteral("invocations"), QJsonArray{invocation}},
                              {QStringLiteral("results"), m_Results}};
        const QJsonObject log{
            {QStringLiteral("$schema"), QStringLiteral("https://json.schemastore.org/sarif-2.1.0.json")},
            {QStringLiteral("version"), QStringLiteral("2.1.0")},
            {QStringLiteral("runs"), QJsonArray{run}}};
        m_Out.write(QJsonDocument(log).toJson(QJsonDocument::Indented));
    }

private:
    // One rule per distinct text; its id is a hash of the text, so that a code-scanning
    // service matches the same finding from one run to the next.
    int RuleIndex(const CFileMessage& message)
    {
        const auto found = m_RuleIndex.constFind(message.text);
        if (found != m_RuleIndex.constEnd())
            return *found;
        const QString id =
            QStringLiteral("tidy-%1").arg(StableHash(message.text.toUtf8()), 16, 16, QLatin1Char('0'));
        m_Rules.append(QJsonObject{{QStringLiteral("id"), id},
                                   {QStringLiteral("shortDescription"), Text(message.text)},
                                   {QStringLiteral("defaultConfiguration"),
                                    QJsonObject{{QStringLiteral("level"), Level(message.kind)}}}});
        const int index = int(m_Rules.size()) - 1;
        m_RuleIndex.insert(message.text, index);
        return index;
    }

    void Notify(const QString& path, const QString& text)
    {
        m_Notifications.append(
            QJsonObject{{QStringLiteral("level"), QStringLiteral("error")},
                        {QStringLiteral("message"), Text(text)},
                        {QStringLiteral("locations"), QJsonArray{Location(path, nullptr)}}});
    }

    QIODevice& m_Out;
    QJsonArray m_Rules;
    QHash<QString, int> m_RuleIndex;
    QJsonArray m_Results;
    QJsonArray m_Notifications;
};

} // namespace

std::unique_ptr<IReportWriter> MakeSarifWriter(QIODevice& out, const CReportContext&)
{
    return std::make_unique<CSarifWriter>(out);
}
