// SPDX-License-Identifier: MIT
#pragma once

#include "engine/FileReport.h"
#include "filters/FilterList.h"
#include "lsp/JsonRpc.h"
#include "lsp/LspDiagnostics.h"
#include "lsp/LspSettings.h"
#include "lsp/LspText.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class CLspChecks;

// One document the editor has open, as the server knows it.
struct CLspDocument
{
    QString uri;
    QString checkName; // the name its check goes by, which decides XML
    int version = 0;
    CLspText text;
    QTimer debounce;
    std::optional<CCheckResult> result; // the last check's, kept for the filters to apply again
    int resultVersion = -1;             // the version result describes
    QJsonArray diagnostics;             // as published for resultVersion
    int resultId = 0;
    QList<QJsonValue> pulls; // diagnostic requests waiting for the current version's check
    bool tooLarge = false;
};

// The language server: the protocol's messages in, its answers and notifications out, Tidy's
// checks on the check runner's workers. It keeps no state but the open documents and the
// settings, and never waits: every check, formatting and answer comes from the event loop.
class CLspServer : public QObject
{
    Q_OBJECT
public:
    explicit CLspServer(QObject* parent = nullptr);
    ~CLspServer() override;

    // One message read from the stream (JsonRpc::CMessageReader).
    void Receive(JsonRpc::CFrame frame);
    // The client's end of the stream closed: the server ends too.
    void ClientGone();

signals:
    void send(const QByteArray& framed);
    // After exit, or the end of the client; the status the program ends with.
    void finished(int status);

private:
    enum class State
    {
        Starting,
        Running,
        ShutDown
    };
    using Handler = void (CLspServer::*)(const QJsonValue& id, const QJsonObject& params);
    struct CMethod
    {
        Handler handler;
        bool answers; // a request, not a notification
    };
    struct CPending // a request answered later
    {
        QJsonValue id;
        QString uri;
        std::function<void(const CCheckResult&, int version)> answer;
    };

    void Dispatch(const QJsonObject& message);
    std::optional<QString> Refusal(const QString& method) const;
    void HandleResponse(const QJsonObject& message);
    void Send(const QJsonObject& message);
    void Reply(const QJsonValue& id, const QJsonValue& result);
    void Fail(const QJsonValue& id, int code, const QString& text);
    void Notify(const QString& method, const QJsonValue& params);
    void AskClient(const QString& method, const QJsonValue& params,
                   const std::function<void(const QJsonObject& response)>& onAnswer);
    void ShowMessage(int type, const QString& text);

    // Lifecycle (LspServer.cpp).
    void OnInitialize(const QJsonValue& id, const QJsonObject& params);
    void ReadClientCapabilities(const QJsonObject& capabilities);
    static QJsonObject ServerCapabilities();
    void OnInitialized(const QJsonValue& id, const QJsonObject& params);
    void OnShutdown(const QJsonValue& id, const QJsonObject& params);
    void OnExit(const QJsonValue& id, const QJsonObject& params);
    void OnCancelRequest(const QJsonValue& id, const QJsonObject& params);
    void OnChangeConfiguration(const QJsonValue& id, const QJsonObject& params);
    void ApplyEditorSettings();
    void ApplySettings(const CLspSettings& settings);
    void RequestConfiguration();
    void LoadFilters();
    void OnConfigurationRead(const QStringList& messages);

    // Documents and their checks (LspDocuments.cpp).
    void OnDidOpen(const QJsonValue& id, const QJsonObject& params);
    void OnDidChange(const QJsonValue& id, const QJsonObject& params);
    void OnDidSave(const QJsonValue& id, const QJsonObject& params);
    void OnDidClose(const QJsonValue& id, const QJsonObject& params);
    void OnPullDiagnostics(const QJsonValue& id, const QJsonObject& params);
    CLspDocument* DocumentOf(const QJsonObject& params, const QJsonValue& id);
    bool ApplyChange(CLspDocument& document, const QJsonObject& change);
    void Changed(CLspDocument& document);
    void StartCheck(const QString& uri);
    void OnCheckDone(const QString& key, int version, const CCheckResult& result);
    void Publish(CLspDocument& document);
    void AnswerPulls(CLspDocument& document, const QString& failure = QString());
    void RecheckAll();
    void RefilterAll();
    void RefreshPulls();
    CCheckRequest RequestOf(const CLspDocument& document, bool wantOutput) const;

    // Code actions and formatting (LspActions.cpp).
    void OnCodeAction(const QJsonValue& id, const QJsonObject& params);
    void OnExecuteCommand(const QJsonValue& id, const QJsonObject& params);
    void OnFormatting(const QJsonValue& id, const QJsonObject& params);
    using EditsAnswer =
        std::function<void(const QJsonValue& id, const CLspDocument& document, const QJsonArray& edits)>;
    void TidyDocument(const QJsonValue& id, const QString& uri, const EditsAnswer& onEdits);
    void ApplyEdits(const CLspDocument& document, const QJsonArray& edits);
    std::optional<QJsonArray> CleanedEdits(const CLspDocument& document, const CCheckResult& result,
                                           QString& refusal) const;
    void HideMessage(const QJsonValue& id, const QString& text);
    bool IsHidden(const QString& text) const;

    State m_State = State::Starting;
    bool m_PullClient = false;          // the client pulls diagnostics: none are pushed
    bool m_ConfigurationClient = false; // the client answers workspace/configuration
    bool m_DocumentChanges = false;     // its workspace edits take versioned documents
    bool m_RefreshClient = false;       // it pulls again when asked to (workspace/diagnostic/refresh)
    QString m_Root;
    CLspSettings m_EditorSettings;
    CLspSettings m_Settings;
    bool m_ConfigurationShown = false; // what libtidy said of m_Settings.configFile
    CFilterList m_Filters;
    std::unique_ptr<CLspChecks> m_Checks;
    std::map<QString, std::unique_ptr<CLspDocument>> m_Documents;
    QHash<QString, CPending> m_Pending; // by the request's key (KeyOf its id)
    QHash<QString, std::function<void(const QJsonObject&)>> m_Asked;
    int m_NextRequest = 1;
    int m_NextJob = 1;
    static const QHash<QString, CMethod>& Methods();
};

// A request's id as a key: numbers and strings kept apart.
QString KeyOf(const QJsonValue& id);
// The key of a document's check among the server's jobs.
QString CheckKey(const QString& uri);
