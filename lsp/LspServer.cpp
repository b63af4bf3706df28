// SPDX-License-Identifier: MIT
#include "lsp/LspServer.h"

#include "core/FileIO.h"
#include "core/TextFormat.h"
#include "lsp/LspChecks.h"
#include "lsp/LspPrompts.h"
#include "lsp/LspUri.h"
#include "resources/LspStrings.h"

#include <QCoreApplication>
#include <QJsonDocument>

namespace {

// The protocol's MessageType.
constexpr int kErrorMessage = 1;
constexpr int kWarningMessage = 2;

} // namespace

QString KeyOf(const QJsonValue& id)
{
    return id.isString() ? QLatin1Char('s') + id.toString()
                         : QLatin1Char('n') + QString::number(id.toDouble(), 'g', 17);
}

// Each method's handler, and whether it is a request (answered) or a notification.
const QHash<QString, CLspServer::CMethod>& CLspServer::Methods()
{
    static const QHash<QString, CMethod> methods = {
        {"initialize", {&CLspServer::OnInitialize, true}},
        {"initialized", {&CLspServer::OnInitialized, false}},
        {"shutdown", {&CLspServer::OnShutdown, true}},
        {"exit", {&CLspServer::OnExit, false}},
        {"$/cancelRequest", {&CLspServer::OnCancelRequest, false}},
        {"workspace/didChangeConfiguration", {&CLspServer::OnChangeConfiguration, false}},
        {"textDocument/didOpen", {&CLspServer::OnDidOpen, false}},
        {"textDocument/didChange", {&CLspServer::OnDidChange, false}},
        {"textDocument/didSave", {&CLspServer::OnDidSave, false}},
        {"textDocument/didClose", {&CLspServer::OnDidClose, false}},
        {"textDocument/diagnostic", {&CLspServer::OnPullDiagnostics, true}},
        {"textDocument/formatting", {&CLspServer::OnFormatting, true}},
        {"textDocument/codeAction", {&CLspServer::OnCodeAction, true}},
        {"workspace/executeCommand", {&CLspServer::OnExecuteCommand, true}},
    };
    return methods;
}

CLspServer::CLspServer(QObject* parent) : QObject(parent), m_Checks(std::make_unique<CLspChecks>())
{
    connect(m_Checks.get(), &CLspChecks::done, this, &CLspServer::OnCheckDone);
    connect(m_Checks.get(), &CLspChecks::notice, this,
            [this](const QString& text) { ShowMessage(kWarningMessage, text); });
    connect(m_Checks.get(), &CLspChecks::configurationRead, this, &CLspServer::OnConfigurationRead);
}

CLspServer::~CLspServer() = default;

void CLspServer::Receive(JsonRpc::CFrame frame)
{
    if (!frame.error.isEmpty()) {
        Fail(QJsonValue::Null, JsonRpc::ParseError, frame.error);
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(frame.body, &error);
    frame.body = QByteArray(); // a document's text is large: held once, in the message read
    if (error.error != QJsonParseError::NoError) {
        Fail(QJsonValue::Null, JsonRpc::ParseError,
             QString::fromUtf8(Str::LspNotJson).arg(error.errorString()).arg(error.offset));
        return;
    }
    const QJsonObject message = document.object();
    if (!document.isObject() || message.value(QLatin1String("jsonrpc")) != QLatin1String("2.0")) {
        Fail(QJsonValue::Null, JsonRpc::InvalidRequest, QString::fromUtf8(Str::LspNotMessage));
        return;
    }
    if (message.contains(QLatin1String("method")))
        Dispatch(message);
    else if (message.contains(QLatin1String("result")) || message.contains(QLatin1String("error")))
        HandleResponse(message);
    else
        Fail(message.value(QLatin1String("id")), JsonRpc::InvalidRequest,
             QString::fromUtf8(Str::LspNotMessage));
}

void CLspServer::Dispatch(const QJsonObject& message)
{
    const QJsonValue method = message.value(QLatin1String("method"));
    const QJsonValue id = message.value(QLatin1String("id"));
    const bool isRequest = !id.isUndefined();
    if (!method.isString() || (isRequest && !id.isString() && !id.isDouble())) {
        Fail(isRequest && (id.isString() || id.isDouble()) ? id : QJsonValue::Null, JsonRpc::InvalidRequest,
             QString::fromUtf8(Str::LspNotMessage));
        return;
    }
    const QString name = method.toString();
    const std::optional<QString> refusal = Refusal(name);
    if (refusal) {
        if (isRequest)
            Fail(id, m_State == State::Starting ? JsonRpc::ServerNotInitialized : JsonRpc::InvalidRequest,
                 *refusal);
        return; // a notification the server cannot take now is dropped
    }
    const auto found = Methods().constFind(name);
    if (found == Methods().constEnd()) {
        if (isRequest)
            Fail(id, JsonRpc::MethodNotFound, QString::fromUtf8(Str::LspUnknownMethod).arg(name));
        return; // unknown notifications, $/ ones among them, may be ignored
    }
    const QJsonValue params = message.value(QLatin1String("params"));
    if (!params.isUndefined() && !params.isNull() && !params.isObject()) {
        if (isRequest)
            Fail(id, JsonRpc::InvalidParams, QString::fromUtf8(Str::LspBadParams).arg(name, "not an object"));
        return;
    }
    // A request sent as a notification could never be answered; a notification sent with an
    // id is answered once handled, so that nothing waits for its answer.
    if (found->answers && !isRequest)
        return;
    (this->*found->handler)(id, params.toObject());
    if (!found->answers && isRequest)
        Reply(id, QJsonValue::Null);
}

// Why the method is not taken in the server's state: before initialize only initialize and
// exit are, after shutdown only exit.
std::optional<QString> CLspServer::Refusal(const QString& method) const
{
    const bool exit = method == QLatin1String("exit");
    if (m_State == State::Starting && !exit && method != QLatin1String("initialize"))
        return QString::fromUtf8(Str::LspNotInitialized);
    if (m_State == State::ShutDown && !exit)
        return QString::fromUtf8(Str::LspShutDown);
    return std::nullopt;
}

void CLspServer::HandleResponse(const QJsonObject& message)
{
    const auto asked = m_Asked.find(KeyOf(message.value(QLatin1String("id"))));
    if (asked == m_Asked.end())
        return;
    const std::function<void(const QJsonObject&)> onAnswer = std::move(*asked);
    m_Asked.erase(asked);
    if (onAnswer)
        onAnswer(message);
}

void CLspServer::Send(const QJsonObject& message)
{
    emit send(JsonRpc::Frame(message));
}

void CLspServer::Reply(const QJsonValue& id, const QJsonValue& result)
{
    Send(JsonRpc::Response(id, result));
}

void CLspServer::Fail(const QJsonValue& id, int code, const QString& text)
{
    Send(JsonRpc::ErrorResponse(id, code, text));
}

void CLspServer::Notify(const QString& method, const QJsonValue& params)
{
    Send(JsonRpc::Notification(method, params));
}

void CLspServer::AskClient(const QString& method, const QJsonValue& params,
                           const std::function<void(const QJsonObject& response)>& onAnswer)
{
    const QJsonValue id = QStringLiteral("quillmark-%1").arg(m_NextRequest++);
    m_Asked.insert(KeyOf(id), onAnswer);
    Send(JsonRpc::Request(id, method, params));
}

void CLspServer::ShowMessage(int type, const QString& text)
{
    Notify(QStringLiteral("window/showMessage"), QJsonObject{{"type", type}, {"message", text}});
}

void CLspServer::OnInitialize(const QJsonValue& id, const QJsonObject& params)
{
    if (m_State != State::Starting) {
        if (!id.isUndefined())
            Fail(id, JsonRpc::InvalidRequest, QString::fromUtf8(Str::LspInitializedTwice));
        return;
    }
    ReadClientCapabilities(params.value(QLatin1String("capabilities")).toObject());
    m_Root = RootPathOf(params);
    QStringList rejected;
    m_EditorSettings = SettingsWith(
        CLspSettings(), OwnSection(params.value(QLatin1String("initializationOptions"))), m_Root, &rejected);
    m_State = State::Running;
    Reply(id, QJsonObject{{"capabilities", ServerCapabilities()},
                          {"serverInfo", QJsonObject{{"name", QCoreApplication::applicationName()},
                                                     {"version", QCoreApplication::applicationVersion()}}}});
    for (const QString& key : rejected)
        ShowMessage(kWarningMessage,
                    QString::fromUtf8(Str::LspUnreadableSetting).arg(key, "initializationOptions"));
    ApplyEditorSettings();
}

void CLspServer::ReadClientCapabilities(const QJsonObject& capabilities)
{
    const QJsonObject textDocument = capabilities.value(QLatin1String("textDocument")).toObject();
    const QJsonObject workspace = capabilities.value(QLatin1String("workspace")).toObject();
    const auto flag = [](const QJsonObject& object, const char* group, const char* name) {
        return object.value(QLatin1String(group)).toObject().value(QLatin1String(name)).toBool();
    };
    m_PullClient = textDocument.value(QLatin1String("diagnostic")).isObject();
    m_ConfigurationClient = workspace.value(QLatin1String("configuration")).toBool();
    m_RefreshClient = flag(workspace, "diagnostics", "refreshSupport");
    m_DocumentChanges = flag(workspace, "workspaceEdit", "documentChanges");
}

// Incremental sync, diagnostics pushed or pulled, formatting, and the two code actions' commands.
QJsonObject CLspServer::ServerCapabilities()
{
    const QJsonObject sync{{"openClose", true}, {"change", 2}, {"save", QJsonObject{{"includeText", false}}}};
    return {{"positionEncoding", "utf-16"},
            {"textDocumentSync", sync},
            {"diagnosticProvider",
             QJsonObject{{"interFileDependencies", false}, {"workspaceDiagnostics", false}}},
            {"documentFormattingProvider", true},
            {"codeActionProvider", QJsonObject{{"codeActionKinds", QJsonArray{"quickfix", "source"}}}},
            {"executeCommandProvider",
             QJsonObject{{"commands", QJsonArray{"quillmark.hideMessage", "quillmark.tidyDocument"}}}}};
}

void CLspServer::OnInitialized(const QJsonValue&, const QJsonObject&)
{
    if (m_ConfigurationClient)
        RequestConfiguration();
}

void CLspServer::OnShutdown(const QJsonValue& id, const QJsonObject&)
{
    m_State = State::ShutDown;
    // Nothing is checked any more: what still waits for a check is answered now.
    const QString why = QString::fromUtf8(Str::LspShutDown);
    for (auto& [uri, document] : m_Documents) {
        m_Checks->Stop(CheckKey(uri));
        document->debounce.stop();
        AnswerPulls(*document, why);
    }
    for (auto it = m_Pending.begin(); it != m_Pending.end(); it = m_Pending.erase(it)) {
        m_Checks->Stop(it.key());
        Fail(it->id, JsonRpc::RequestFailed, why);
    }
    if (!id.isUndefined())
        Reply(id, QJsonValue::Null);
}

void CLspServer::OnExit(const QJsonValue&, const QJsonObject&)
{
    ClientGone();
}

void CLspServer::ClientGone()
{
    // The protocol's rule: 0 after a shutdown request, 1 without one.
    emit finished(m_State == State::ShutDown ? 0 : 1);
}

void CLspServer::OnCancelRequest(const QJsonValue&, const QJsonObject& params)
{
    const QJsonValue id = params.value(QLatin1String("id"));
    const QString key = KeyOf(id);
    for (auto& [uri, document] : m_Documents) {
        const qsizetype waiting = document->pulls.indexOf(id);
        if (waiting >= 0) {
            document->pulls.removeAt(waiting);
            Fail(id, JsonRpc::RequestCancelled, QString::fromUtf8(Str::LspCancelled));
            return;
        }
    }
    const auto pending = m_Pending.find(key);
    if (pending == m_Pending.end())
        return; // answered already, or never asked
    m_Checks->Stop(key);
    m_Pending.erase(pending);
    Fail(id, JsonRpc::RequestCancelled, QString::fromUtf8(Str::LspCancelled));
}

void CLspServer::OnChangeConfiguration(const QJsonValue&, const QJsonObject& params)
{
    const QJsonValue settings = params.value(QLatin1String("settings"));
    const QJsonObject own = OwnSection(settings);
    if (own.isEmpty() && m_ConfigurationClient) {
        RequestConfiguration(); // the pull model: the notification only says something changed
        return;
    }
    QStringList rejected;
    m_EditorSettings = SettingsWith(m_EditorSettings, own, m_Root, &rejected);
    for (const QString& key : rejected)
        ShowMessage(kWarningMessage, QString::fromUtf8(Str::LspUnreadableSetting).arg(key, "settings"));
    ApplyEditorSettings();
}

void CLspServer::RequestConfiguration()
{
    const QJsonObject params{{"items", QJsonArray{QJsonObject{{"section", "quillmark"}}}}};
    AskClient(QStringLiteral("workspace/configuration"), params, [this](const QJsonObject& response) {
        const QJsonArray values = response.value(QLatin1String("result")).toArray();
        if (values.isEmpty() || !values.first().isObject())
            return;
        m_EditorSettings = SettingsWith(m_EditorSettings, OwnSection(values.first()), m_Root);
        ApplyEditorSettings();
    });
}

// The editor's settings, under those of the project file.
void CLspServer::ApplyEditorSettings()
{
    QStringList said;
    const CLspSettings settings = WithProjectFile(m_EditorSettings, m_Root, &said);
    for (const QString& text : said)
        ShowMessage(kWarningMessage, text);
    ApplySettings(settings);
}

void CLspServer::ApplySettings(const CLspSettings& settings)
{
    const CLspSettings before = m_Settings;
    m_Settings = settings;
    m_Checks->SetConfigFile(settings.configFile);
    m_Checks->SetTimeLimit(settings.checkTimeoutMs);
    m_Checks->SetHtmlProfile(settings.ProfileOn());
    if (!settings.configFile.isEmpty()) {
        const int error = CheckRegularFile(settings.configFile);
        if (error != 0)
            ShowMessage(kErrorMessage, FileErrorText(settings.configFile, error));
    }
    const bool filtersChanged = settings.filterFile != before.filterFile;
    if (filtersChanged)
        LoadFilters();
    if (settings.configFile != before.configFile)
        m_ConfigurationShown = false;
    if (settings.configFile != before.configFile || settings.profile != before.profile ||
        settings.maxDocumentBytes != before.maxDocumentBytes)
        RecheckAll();
    else if (filtersChanged)
        RefilterAll();
}

// Every check reads the configuration; what libtidy said of it is shown once for each file named.
void CLspServer::OnConfigurationRead(const QStringList& messages)
{
    if (m_ConfigurationShown)
        return;
    m_ConfigurationShown = true;
    if (!messages.isEmpty())
        ShowMessage(kWarningMessage, QString::fromUtf8(Str::LspConfigurationSaid)
                                         .arg(m_Settings.configFile, messages.join(QLatin1Char('\n'))));
}

void CLspServer::LoadFilters()
{
    m_Filters.RemoveAll();
    QString name = m_Settings.filterFile;
    // A filter file not made yet is an empty one: hiding a message makes it.
    if (name.isEmpty() || CheckRegularFile(name) == ENOENT)
        return;
    CLspPrompts prompts;
    m_Filters.LoadFile(name, prompts);
    for (const QString& said : prompts.Said())
        ShowMessage(kWarningMessage, said);
}

bool CLspServer::IsHidden(const QString& text) const
{
    return m_Filters.IsFiltered(text);
}
