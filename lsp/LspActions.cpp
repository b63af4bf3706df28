// SPDX-License-Identifier: MIT
// Code actions, commands and formatting: hiding a message through the filter file, and
// Tidy's cleaned text as an edit.
#include "core/FileIO.h"
#include "core/Utf8.h"
#include "lsp/LspChecks.h"
#include "lsp/LspPrompts.h"
#include "lsp/LspServer.h"
#include "resources/LspStrings.h"

#include <QJsonArray>

namespace {

const QLatin1String kHideCommand("quillmark.hideMessage");
const QLatin1String kTidyCommand("quillmark.tidyDocument");

// Whether a code action of this kind was asked for (context.only: none means every kind).
bool Wanted(const QJsonObject& context, const QString& kind)
{
    const QJsonArray only = context.value(QLatin1String("only")).toArray();
    if (only.isEmpty())
        return true;
    for (const auto& wanted : only) {
        const QString prefix = wanted.toString();
        if (kind == prefix || kind.startsWith(prefix + QLatin1Char('.')))
            return true;
    }
    return false;
}

int StartLine(const QJsonObject& range)
{
    return range.value(QLatin1String("start")).toObject().value(QLatin1String("line")).toInt();
}

int EndLine(const QJsonObject& range)
{
    return range.value(QLatin1String("end")).toObject().value(QLatin1String("line")).toInt();
}

} // namespace

void CLspServer::OnCodeAction(const QJsonValue& id, const QJsonObject& params)
{
    const CLspDocument* document = DocumentOf(params, QJsonValue::Undefined);
    if (!document) {
        Reply(id, QJsonArray());
        return;
    }
    const QJsonObject range = params.value(QLatin1String("range")).toObject();
    const QJsonObject context = params.value(QLatin1String("context")).toObject();
    QJsonArray actions;
    if (Wanted(context, QStringLiteral("quickfix"))) {
        // The messages on the lines asked about, as the server published them: each text once.
        QStringList texts;
        for (const auto& value : document->diagnostics) {
            const QJsonObject diagnostic = value.toObject();
            const int line = StartLine(diagnostic.value(QLatin1String("range")).toObject());
            const QString text = diagnostic.value(QLatin1String("message")).toString();
            if (diagnostic.value(QLatin1String("source")) != QLatin1String("tidy") ||
                line < StartLine(range) || line > EndLine(range) || texts.contains(text))
                continue;
            texts << text;
            const QString title = QString::fromUtf8(Str::LspHideMessage) + QStringLiteral(": ") + text;
            actions.append(QJsonObject{
                {"title", title},
                {"kind", "quickfix"},
                {"diagnostics", QJsonArray{diagnostic}},
                {"command",
                 QJsonObject{{"title", title}, {"command", kHideCommand}, {"arguments", QJsonArray{text}}}}});
        }
    }
    if (!document->tooLarge && Wanted(context, QStringLiteral("source"))) {
        const QString title = QString::fromUtf8(Str::LspTidyDocument);
        actions.append(QJsonObject{{"title", title},
                                   {"kind", "source"},
                                   {"command", QJsonObject{{"title", title},
                                                           {"command", kTidyCommand},
                                                           {"arguments", QJsonArray{document->uri}}}}});
    }
    Reply(id, actions);
}

void CLspServer::OnExecuteCommand(const QJsonValue& id, const QJsonObject& params)
{
    const QString command = params.value(QLatin1String("command")).toString();
    const QJsonValue argument = params.value(QLatin1String("arguments")).toArray().first();
    if (command == kHideCommand && argument.isString()) {
        HideMessage(id, argument.toString());
    } else if (command == kTidyCommand && argument.isString()) {
        TidyDocument(id, argument.toString(),
                     [this](const QJsonValue& id, const CLspDocument& document, const QJsonArray& edits) {
                         Reply(id, QJsonValue::Null);
                         if (!edits.isEmpty())
                             ApplyEdits(document, edits);
                     });
    } else {
        Fail(id, JsonRpc::InvalidParams, QString::fromUtf8(Str::LspUnknownCommand).arg(command));
    }
}

void CLspServer::OnFormatting(const QJsonValue& id, const QJsonObject& params)
{
    const CLspDocument* document = DocumentOf(params, id);
    if (!document)
        return;
    TidyDocument(
        id, document->uri,
        [this](const QJsonValue& id, const CLspDocument&, const QJsonArray& edits) { Reply(id, edits); });
}

// The edit goes to the editor as a request of the server's own; a versioned one where the
// editor takes it, so that it refuses the edit if the text changed meanwhile.
void CLspServer::ApplyEdits(const CLspDocument& document, const QJsonArray& edits)
{
    QJsonObject edit;
    if (m_DocumentChanges) {
        const QJsonObject textDocument{{"uri", document.uri}, {"version", document.version}};
        edit.insert(QLatin1String("documentChanges"),
                    QJsonArray{QJsonObject{{"textDocument", textDocument}, {"edits", edits}}});
    } else {
        edit.insert(QLatin1String("changes"), QJsonObject{{document.uri, edits}});
    }
    AskClient(QStringLiteral("workspace/applyEdit"),
              QJsonObject{{"label", QString::fromUtf8(Str::LspTidyDocument)}, {"edit", edit}}, nullptr);
}

void CLspServer::TidyDocument(const QJsonValue& id, const QString& uri, const EditsAnswer& onEdits)
{
    const auto it = m_Documents.find(uri);
    if (it == m_Documents.end()) {
        Fail(id, JsonRpc::InvalidParams, QString::fromUtf8(Str::LspNotOpen).arg(uri));
        return;
    }
    CLspDocument& document = *it->second;
    if (document.tooLarge) {
        Fail(id, JsonRpc::RequestFailed,
             QString::fromUtf8(Str::LspTooLarge)
                 .arg(uri)
                 .arg(document.text.Bytes().size())
                 .arg(m_Settings.maxDocumentBytes));
        return;
    }
    const QString key = KeyOf(id);
    CPending pending;
    pending.id = id;
    pending.uri = uri;
    pending.answer = [this, id, uri, onEdits](const CCheckResult& result, int version) {
        const auto it = m_Documents.find(uri);
        if (it == m_Documents.end()) {
            Fail(id, JsonRpc::InvalidParams, QString::fromUtf8(Str::LspNotOpen).arg(uri));
            return;
        }
        if (it->second->version != version) {
            Fail(id, JsonRpc::ContentModified, QString::fromUtf8(Str::LspModified));
            return;
        }
        QString refusal;
        const std::optional<QJsonArray> edits = CleanedEdits(*it->second, result, refusal);
        if (!edits)
            Fail(id, JsonRpc::RequestFailed, refusal);
        else
            onEdits(id, *it->second, *edits);
    };
    m_Pending.insert(key, pending);
    m_Checks->Start(key, RequestOf(document, true), document.version);
}

std::optional<QJsonArray> CLspServer::CleanedEdits(const CLspDocument& document, const CCheckResult& result,
                                                   QString& refusal) const
{
    if (result.outcome != CCheckResult::Outcome::Checked) {
        refusal = QString::fromUtf8(Str::LspNotChecked).arg(FileReportOf(result, {}).errorText);
        return std::nullopt;
    }
    const QByteArray& cleaned = result.run.output;
    if (!result.run.hasOutput)
        refusal = QString::fromUtf8(Str::LspNoOutput);
    else if (!IsValidUtf8(cleaned))
        refusal = QString::fromUtf8(Str::LspOutputNotUtf8);
    else if (result.loss.LosesContent())
        refusal = QString::fromUtf8(Str::LspLosesContent).arg(result.loss.Sentence());
    if (!refusal.isEmpty())
        return std::nullopt;
    if (cleaned == document.text.Bytes())
        return QJsonArray();
    return QJsonArray{
        QJsonObject{{"range", RangeJson({}, document.text.End())}, {"newText", QString::fromUtf8(cleaned)}}};
}

void CLspServer::HideMessage(const QJsonValue& id, const QString& text)
{
    QString name = m_Settings.filterFile;
    if (name.isEmpty()) {
        Fail(id, JsonRpc::RequestFailed, QString::fromUtf8(Str::LspNoFilterFile));
        return;
    }
    // Read again first: another editor, or the window, may have changed the file since.
    CFilterList filters;
    CLspPrompts prompts;
    const bool read = CheckRegularFile(name) == ENOENT || filters.LoadFile(name, prompts);
    if (read)
        filters.Add(text, 1);
    if (!read || !filters.SaveFile(name, prompts)) {
        Fail(id, JsonRpc::RequestFailed, prompts.Said().join(QLatin1Char('\n')));
        return;
    }
    m_Filters = filters;
    Reply(id, QJsonValue::Null);
    RefilterAll();
}
