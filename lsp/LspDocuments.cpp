// SPDX-License-Identifier: MIT
// The open documents: their text kept in step with the editor, and their checks.
#include "cleaning/HtmlProfile.h"
#include "config/ProjectFile.h"
#include "engine/TidyConfiguration.h"
#include "lsp/LspChecks.h"
#include "lsp/LspServer.h"
#include "lsp/LspUri.h"
#include "resources/LspStrings.h"

namespace {

constexpr int kWarningMessage = 2;
constexpr int kLogMessage = 4;
const QLatin1String kCheckPrefix("doc:");

enum class Language
{
    None,
    Html,
    Xml
};

// The languageId decides; only an id the server does not know leaves it to the file's name.
Language LanguageOf(const QString& languageId, const QString& path)
{
    static const QStringList html = {"html", "xhtml"};
    static const QStringList xml = {"xml", "xsl", "xslt", "svg"};
    if (html.contains(languageId))
        return Language::Html;
    if (xml.contains(languageId))
        return Language::Xml;
    if (IsXmlFileName(path))
        return Language::Xml;
    static const QStringList htmlNames = {".htm", ".html", ".xhtml", ".xht", ".shtml"};
    for (const QString& suffix : htmlNames)
        if (path.endsWith(suffix, Qt::CaseInsensitive))
            return Language::Html;
    return Language::None;
}

// The name a check goes by decides whether Tidy reads XML; where the document's own name
// would decide otherwise than its language, a neutral name of the language's kind stands in.
QString CheckNameOf(Language language, const QString& path)
{
    const bool xml = language == Language::Xml;
    if (!path.isEmpty() && IsXmlFileName(path) == xml)
        return path;
    return xml ? QStringLiteral("document.xml") : QStringLiteral("document.html");
}

} // namespace

QString CheckKey(const QString& uri)
{
    return kCheckPrefix + uri;
}

CLspDocument* CLspServer::DocumentOf(const QJsonObject& params, const QJsonValue& id)
{
    const QString uri =
        params.value(QLatin1String("textDocument")).toObject().value(QLatin1String("uri")).toString();
    const auto it = m_Documents.find(uri);
    if (it != m_Documents.end())
        return it->second.get();
    if (!id.isUndefined())
        Fail(id, JsonRpc::InvalidParams, QString::fromUtf8(Str::LspNotOpen).arg(uri));
    return nullptr;
}

void CLspServer::OnDidOpen(const QJsonValue&, const QJsonObject& params)
{
    const QJsonObject item = params.value(QLatin1String("textDocument")).toObject();
    const QJsonValue uri = item.value(QLatin1String("uri"));
    const QJsonValue text = item.value(QLatin1String("text"));
    if (!uri.isString() || !text.isString()) {
        Notify(QStringLiteral("window/logMessage"),
               QJsonObject{
                   {"type", kLogMessage},
                   {"message",
                    QString::fromUtf8(Str::LspBadParams).arg("textDocument/didOpen", "no uri or text")}});
        return;
    }
    const QString path = PathOfUri(uri.toString());
    const Language language = LanguageOf(item.value(QLatin1String("languageId")).toString(), path);
    if (language == Language::None)
        return; // not a document Tidy reads: the server leaves it alone
    auto document = std::make_unique<CLspDocument>();
    document->uri = uri.toString();
    document->checkName = CheckNameOf(language, path);
    document->version = item.value(QLatin1String("version")).toInt();
    document->text = CLspText(text.toString().toUtf8());
    document->debounce.setSingleShot(true);
    connect(&document->debounce, &QTimer::timeout, this, [this, key = document->uri] { StartCheck(key); });
    CLspDocument& opened = *document;
    m_Checks->Stop(CheckKey(opened.uri));
    // Opened again without a close: what was asked of the old text is answered for the new.
    if (const auto old = m_Documents.find(opened.uri); old != m_Documents.end())
        opened.pulls = old->second->pulls;
    m_Documents[opened.uri] = std::move(document);
    Changed(opened);
}

void CLspServer::OnDidChange(const QJsonValue&, const QJsonObject& params)
{
    CLspDocument* document = DocumentOf(params, QJsonValue::Undefined);
    if (!document)
        return;
    for (const auto& change : params.value(QLatin1String("contentChanges")).toArray()) {
        if (!ApplyChange(*document, change.toObject()))
            ShowMessage(kWarningMessage, QString::fromUtf8(Str::LspBadChange).arg(document->uri));
    }
    const QJsonValue version =
        params.value(QLatin1String("textDocument")).toObject().value(QLatin1String("version"));
    document->version = version.isDouble() ? version.toInt() : document->version + 1;
    Changed(*document);
}

bool CLspServer::ApplyChange(CLspDocument& document, const QJsonObject& change)
{
    const QJsonValue text = change.value(QLatin1String("text"));
    if (!text.isString())
        return false;
    const QJsonValue range = change.value(QLatin1String("range"));
    if (range.isUndefined() || range.isNull()) {
        document.text = CLspText(text.toString().toUtf8());
        return true;
    }
    bool fromOk = false;
    bool toOk = false;
    const CLspPosition from = PositionFromJson(range.toObject().value(QLatin1String("start")), &fromOk);
    const CLspPosition to = PositionFromJson(range.toObject().value(QLatin1String("end")), &toOk);
    return fromOk && toOk && document.text.Replace(from, to, text.toString().toUtf8());
}

// A new version: its check waits for the typing to pause; an older one still running is
// stopped, and what it found is never shown.
void CLspServer::Changed(CLspDocument& document)
{
    m_Checks->Stop(CheckKey(document.uri));
    const bool tooLarge = document.text.Bytes().size() > m_Settings.maxDocumentBytes;
    if (tooLarge) {
        document.debounce.stop();
        const QString why = QString::fromUtf8(Str::LspTooLarge)
                                .arg(document.uri)
                                .arg(document.text.Bytes().size())
                                .arg(m_Settings.maxDocumentBytes);
        if (!document.tooLarge) {
            ShowMessage(kWarningMessage, why);
            document.result.reset();
            document.diagnostics = QJsonArray();
            if (!m_PullClient)
                Notify(QStringLiteral("textDocument/publishDiagnostics"),
                       QJsonObject{{"uri", document.uri}, {"diagnostics", QJsonArray()}});
        }
        document.tooLarge = true;
        AnswerPulls(document, why);
        return;
    }
    document.tooLarge = false;
    document.debounce.start(m_Settings.debounceMs);
}

void CLspServer::StartCheck(const QString& uri)
{
    const auto it = m_Documents.find(uri);
    if (it == m_Documents.end() || it->second->tooLarge)
        return;
    CLspDocument& document = *it->second;
    document.debounce.stop();
    m_Checks->Start(CheckKey(uri), RequestOf(document, false), document.version);
}

CCheckRequest CLspServer::RequestOf(const CLspDocument& document, bool wantOutput) const
{
    CCheckRequest request;
    request.path = document.checkName;
    request.text = document.text.Bytes();
    request.wantOutput = wantOutput;
    request.checkLoss = wantOutput && !m_Settings.allowLoss;
    return request;
}

void CLspServer::OnCheckDone(const QString& key, int version, const CCheckResult& result)
{
    if (key.startsWith(kCheckPrefix)) {
        const auto it = m_Documents.find(key.mid(kCheckPrefix.size()));
        // A result for a version the editor has moved past is never shown.
        if (it == m_Documents.end() || it->second->version != version)
            return;
        CLspDocument& document = *it->second;
        document.result = result;
        document.resultVersion = version;
        Publish(document);
        return;
    }
    const auto pending = m_Pending.find(key);
    if (pending == m_Pending.end())
        return;
    const CPending answer = std::move(*pending);
    m_Pending.erase(pending);
    answer.answer(result, version);
}

void CLspServer::Publish(CLspDocument& document)
{
    // The same reading as quillmark-check's: the page's own comments, the profile, the filters.
    const CFileReport report = FileReportOf(
        *document.result, [this](const QString& text) { return IsHidden(text); }, DisplayTexts::Left,
        m_Settings.ProfileOn() ? &CHtmlProfile::Standard() : nullptr);
    document.diagnostics = DiagnosticsOf(report, document.text);
    ++document.resultId;
    if (!m_PullClient)
        Notify(QStringLiteral("textDocument/publishDiagnostics"),
               QJsonObject{{"uri", document.uri},
                           {"version", document.version},
                           {"diagnostics", document.diagnostics}});
    AnswerPulls(document);
}

void CLspServer::AnswerPulls(CLspDocument& document, const QString& failure)
{
    const QList<QJsonValue> pulls = std::exchange(document.pulls, {});
    for (const QJsonValue& id : pulls) {
        if (!failure.isEmpty())
            Fail(id, JsonRpc::RequestFailed, failure);
        else
            Reply(id, QJsonObject{{"kind", "full"},
                                  {"resultId", QString::number(document.resultId)},
                                  {"items", document.diagnostics}});
    }
}

void CLspServer::OnPullDiagnostics(const QJsonValue& id, const QJsonObject& params)
{
    CLspDocument* document = DocumentOf(params, id);
    if (!document)
        return;
    document->pulls.append(id);
    if (document->tooLarge) {
        Changed(*document);
        return;
    }
    if (document->result && document->resultVersion == document->version) {
        const QString current = QString::number(document->resultId);
        if (params.value(QLatin1String("previousResultId")).toString() == current) {
            document->pulls.removeLast();
            Reply(id, QJsonObject{{"kind", "unchanged"}, {"resultId", current}});
            return;
        }
        AnswerPulls(*document);
        return;
    }
    // Asked before the pause in typing: checked now rather than after it.
    if (!m_Checks->IsBusy(CheckKey(document->uri)))
        StartCheck(document->uri);
}

void CLspServer::OnDidSave(const QJsonValue&, const QJsonObject& params)
{
    // Saving the configuration or the filter file in the editor applies it to every document.
    const QString path = PathOfUri(
        params.value(QLatin1String("textDocument")).toObject().value(QLatin1String("uri")).toString());
    if (path.isEmpty())
        return;
    if (path.endsWith(QLatin1Char('/') + QLatin1String(ProjectFileName))) {
        ApplyEditorSettings();
        return;
    }
    if (path == m_Settings.filterFile) {
        LoadFilters();
        RefilterAll();
    }
    if (path == m_Settings.configFile) {
        m_ConfigurationShown = false;
        RecheckAll();
    }
}

void CLspServer::OnDidClose(const QJsonValue&, const QJsonObject& params)
{
    CLspDocument* document = DocumentOf(params, QJsonValue::Undefined);
    if (!document)
        return;
    const QString uri = document->uri;
    m_Checks->Stop(CheckKey(uri));
    document->diagnostics = QJsonArray();
    AnswerPulls(*document);
    m_Documents.erase(uri);
    if (!m_PullClient)
        Notify(QStringLiteral("textDocument/publishDiagnostics"),
               QJsonObject{{"uri", uri}, {"diagnostics", QJsonArray()}});
}

void CLspServer::RecheckAll()
{
    for (auto& [uri, document] : m_Documents) {
        document->resultVersion = -1; // checked with the old settings: a pull waits for the new check
        Changed(*document);
        StartCheck(uri);
    }
    RefreshPulls();
}

void CLspServer::RefilterAll()
{
    for (auto& [uri, document] : m_Documents)
        if (document->result && document->resultVersion == document->version)
            Publish(*document);
    RefreshPulls();
}

// A pulling client learns only by asking that the diagnostics of unchanged texts changed.
void CLspServer::RefreshPulls()
{
    if (m_PullClient && m_RefreshClient)
        AskClient(QStringLiteral("workspace/diagnostic/refresh"), QJsonValue::Null, nullptr);
}
