// SPDX-License-Identifier: MIT
#pragma once

#include "lsp/JsonRpc.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <functional>

// A scripted editor: the real quillmark-lsp as a process of its own, spoken to in JSON-RPC
// over its standard input and output.
class CLspClient
{
public:
    explicit CLspClient(const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());
    ~CLspClient();
    CLspClient(const CLspClient&) = delete;
    CLspClient& operator=(const CLspClient&) = delete;

    QProcess& Process() { return m_Process; }

    void SendRaw(const QByteArray& bytes);
    void Send(const QJsonObject& message) { SendRaw(JsonRpc::Frame(message)); }
    int Request(const QString& method, const QJsonValue& params = QJsonObject());
    void Notify(const QString& method, const QJsonValue& params = QJsonObject());

    // The first message received and not yet taken that match accepts, taken; empty when
    // none came within timeoutMs.
    QJsonObject WaitFor(const std::function<bool(const QJsonObject&)>& match, int timeoutMs = 60000);
    QJsonObject WaitForResponse(int id, int timeoutMs = 60000);
    // The diagnostics published for the document (of that version, when given).
    QJsonObject WaitForDiagnostics(const QString& uri, int version = -1, int timeoutMs = 60000);
    // Every message received so far and not taken.
    QList<QJsonObject> Untaken();
    // Reads what arrives within ms.
    void Drain(int ms);

    // initialize and initialized; the initialize response.
    QJsonObject Initialize(const QJsonObject& capabilities = {}, const QJsonValue& options = QJsonValue(),
                           const QString& rootPath = QString());
    void Open(const QString& uri, const QByteArray& text, int version = 1,
              const QString& languageId = "html");
    // shutdown and exit; the server's exit status, or -1 when it did not end by itself.
    int Finish();
    int WaitForExit(int timeoutMs = 30000);

    static QString UriOf(const QString& path);

private:
    bool ReadSome(int timeoutMs);

    QProcess m_Process;
    JsonRpc::CMessageReader m_Reader;
    QList<QJsonObject> m_Received;
    int m_NextId = 1;
};

// The diagnostics' texts of a publishDiagnostics notification or a full report, in order.
QStringList DiagnosticTexts(const QJsonObject& message);

QString LspProgram();
