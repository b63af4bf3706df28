// SPDX-License-Identifier: MIT
#include "tests/support/LspClient.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QUrl>

QString LspProgram()
{
    return QStringLiteral(QUILLMARK_LSP_PROGRAM);
}

CLspClient::CLspClient(const QProcessEnvironment& env)
{
    m_Process.setProgram(LspProgram());
    m_Process.setProcessEnvironment(env);
    m_Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_Process.start();
    m_Process.waitForStarted();
}

CLspClient::~CLspClient()
{
    if (m_Process.state() != QProcess::NotRunning) {
        m_Process.kill();
        m_Process.waitForFinished(10000);
    }
}

void CLspClient::SendRaw(const QByteArray& bytes)
{
    m_Process.write(bytes);
}

int CLspClient::Request(const QString& method, const QJsonValue& params)
{
    const int id = m_NextId++;
    Send(JsonRpc::Request(id, method, params));
    return id;
}

void CLspClient::Notify(const QString& method, const QJsonValue& params)
{
    Send(JsonRpc::Notification(method, params));
}

bool CLspClient::ReadSome(int timeoutMs)
{
    if (m_Process.bytesAvailable() == 0 && !m_Process.waitForReadyRead(timeoutMs))
        return false;
    m_Reader.Append(m_Process.readAllStandardOutput());
    while (std::optional<JsonRpc::CFrame> frame = m_Reader.Next())
        m_Received.append(QJsonDocument::fromJson(frame->body).object());
    return true;
}

QJsonObject CLspClient::WaitFor(const std::function<bool(const QJsonObject&)>& match, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        for (qsizetype i = 0; i < m_Received.size(); ++i) {
            if (match(m_Received[i]))
                return m_Received.takeAt(i);
        }
        if (deadline.hasExpired() || !ReadSome(int(std::max<qint64>(deadline.remainingTime(), 1))))
            if (deadline.hasExpired() || m_Process.state() == QProcess::NotRunning)
                return {};
    }
}

QJsonObject CLspClient::WaitForResponse(int id, int timeoutMs)
{
    return WaitFor(
        [id](const QJsonObject& message) {
            return !message.contains(QLatin1String("method")) && message.value(QLatin1String("id")) == id;
        },
        timeoutMs);
}

QJsonObject CLspClient::WaitForDiagnostics(const QString& uri, int version, int timeoutMs)
{
    return WaitFor(
        [&](const QJsonObject& message) {
            const QJsonObject params = message.value(QLatin1String("params")).toObject();
            return message.value(QLatin1String("method")) ==
                       QLatin1String("textDocument/publishDiagnostics") &&
                   params.value(QLatin1String("uri")) == uri &&
                   (version < 0 || params.value(QLatin1String("version")) == version);
        },
        timeoutMs);
}

QList<QJsonObject> CLspClient::Untaken()
{
    ReadSome(0);
    return m_Received;
}

void CLspClient::Drain(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        ReadSome(int(std::max<qint64>(deadline.remainingTime(), 1)));
}

QJsonObject CLspClient::Initialize(const QJsonObject& capabilities, const QJsonValue& options,
                                   const QString& rootPath)
{
    QJsonObject params{{"processId", QJsonValue::Null}, {"capabilities", capabilities}};
    if (!options.isUndefined() && !options.isNull())
        params.insert(QLatin1String("initializationOptions"), options);
    params.insert(QLatin1String("rootUri"),
                  rootPath.isEmpty() ? QJsonValue::Null : QJsonValue(UriOf(rootPath)));
    const QJsonObject response = WaitForResponse(Request(QStringLiteral("initialize"), params));
    Notify(QStringLiteral("initialized"));
    return response;
}

void CLspClient::Open(const QString& uri, const QByteArray& text, int version, const QString& languageId)
{
    Notify(QStringLiteral("textDocument/didOpen"),
           QJsonObject{{"textDocument", QJsonObject{{"uri", uri},
                                                    {"languageId", languageId},
                                                    {"version", version},
                                                    {"text", QString::fromUtf8(text)}}}});
}

int CLspClient::Finish()
{
    WaitForResponse(Request(QStringLiteral("shutdown")));
    Notify(QStringLiteral("exit"));
    return WaitForExit();
}

int CLspClient::WaitForExit(int timeoutMs)
{
    if (!m_Process.waitForFinished(timeoutMs) || m_Process.exitStatus() != QProcess::NormalExit)
        return -1;
    return m_Process.exitCode();
}

QString CLspClient::UriOf(const QString& path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

QStringList DiagnosticTexts(const QJsonObject& message)
{
    QJsonObject holder = message.value(QLatin1String("params")).toObject();
    if (holder.isEmpty())
        holder = message.value(QLatin1String("result")).toObject();
    const QJsonArray list = holder.contains(QLatin1String("diagnostics"))
                                ? holder.value(QLatin1String("diagnostics")).toArray()
                                : holder.value(QLatin1String("items")).toArray();
    QStringList texts;
    for (const QJsonValue& diagnostic : list)
        texts << diagnostic.toObject().value(QLatin1String("message")).toString();
    return texts;
}
