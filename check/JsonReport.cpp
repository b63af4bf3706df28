// SPDX-License-Identifier: MIT
#include "check/JsonReport.h"
#include "core/PathCodec.h"

#include "engine/TidyMessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

namespace {

QJsonObject MessageToJson(const CFileMessage& message)
{
    QJsonObject entry{{QStringLiteral("line"), message.line},
                      {QStringLiteral("column"), message.column},
                      {QStringLiteral("charColumn"), message.charColumn},
                      {QStringLiteral("kind"), KindName(message.kind)},
                      {QStringLiteral("text"), message.text}};
    if (!message.key.isEmpty())
        entry.insert(QStringLiteral("key"), QString::fromLatin1(message.key));
    return entry;
}

bool MessageFromJson(const QJsonValue& value, CFileMessage& message)
{
    CMessageRecord record;
    if (!ReportFile::MessageFromJson(value.toObject(), record))
        return false;
    message.line = record.message.Line;
    message.column = record.message.Column;
    message.charColumn = record.charColumn;
    message.kind = record.kind;
    message.text = record.message.Text;
    message.key = record.key;
    return true;
}

constexpr std::pair<CContentLoss::Kind, const char*> kLossKinds[] = {
    {CContentLoss::Kind::Element, "element"},
    {CContentLoss::Kind::EmptyElement, "empty-element"},
    {CContentLoss::Kind::Attribute, "attribute"},
    {CContentLoss::Kind::Text, "text"}};

QJsonArray LossesToJson(const QList<CContentLoss>& losses)
{
    QJsonArray array;
    for (const CContentLoss& loss : losses) {
        QJsonObject entry{{QStringLiteral("count"), qint64(loss.count)}};
        for (const auto& [kind, name] : kLossKinds)
            if (kind == loss.kind)
                entry.insert(QStringLiteral("kind"), QString::fromLatin1(name));
        if (loss.kind == CContentLoss::Kind::Text)
            entry.insert(QStringLiteral("sample"), loss.sample);
        else
            entry.insert(QStringLiteral("element"), loss.element);
        if (loss.kind == CContentLoss::Kind::Attribute)
            entry.insert(QStringLiteral("attribute"), loss.attribute);
        array.append(entry);
    }
    return array;
}

bool LossesFromJson(const QJsonArray& array, QList<CContentLoss>& losses)
{
    for (const auto& value : array) {
        const QJsonObject entry = value.toObject();
        CContentLoss loss;
        const QString kind = entry.value(QLatin1String("kind")).toString();
        const auto named =
            std::find_if(std::begin(kLossKinds), std::end(kLossKinds),
                         [&kind](const auto& pair) { return kind == QLatin1String(pair.second); });
        if (named == std::end(kLossKinds) || !entry.value(QLatin1String("count")).isDouble())
            return false;
        loss.kind = named->first;
        loss.count = qsizetype(entry.value(QLatin1String("count")).toDouble());
        loss.element = entry.value(QLatin1String("element")).toString();
        loss.attribute = entry.value(QLatin1String("attribute")).toString();
        loss.sample = entry.value(QLatin1String("sample")).toString();
        losses.append(loss);
    }
    return true;
}

using ReportFile::PathFromJson;
using ReportFile::PathToJson;

class CJsonWriter : public IReportWriter
{
public:
    CJsonWriter(QIODevice& out, const CReportContext& context) : m_Out(out), m_Context(context) {}

    void Add(const CCheckedFile& file) override { m_Files.append(JsonReport::FileToJson(file)); }
    void SetConfigurationMessages(const QStringList& messages) override
    {
        m_ConfigurationMessages = QJsonArray::fromStringList(messages);
    }

    void Finish(const CCheckSummary& summary, int exitStatus) override
    {
        QJsonObject report{{QStringLiteral("format"), QString::fromLatin1(JsonReport::FormatName)},
                           {QStringLiteral("formatVersion"), JsonReport::FormatVersion},
                           {QStringLiteral("tool"),
                            QJsonObject{{QStringLiteral("name"), QStringLiteral("quillmark-check")},
                                        {QStringLiteral("version"), QStringLiteral(QUILLMARK_VERSION)}}},
                           {QStringLiteral("configurationMessages"), m_ConfigurationMessages},
                           {QStringLiteral("files"), m_Files},
                           {QStringLiteral("summary"), JsonReport::SummaryToJson(summary)},
                           {QStringLiteral("exitStatus"), exitStatus}};
        if (!m_Context.run.isEmpty())
            report.insert(QStringLiteral("run"), m_Context.run);
        if (m_Context.shardCount > 0)
            report.insert(QStringLiteral("shard"),
                          QJsonObject{{QStringLiteral("index"), m_Context.shardIndex},
                                      {QStringLiteral("count"), m_Context.shardCount},
                                      {QStringLiteral("total"), qint64(m_Context.shardTotal)}});
        m_Out.write(QJsonDocument(report).toJson(QJsonDocument::Indented));
    }

private:
    QIODevice& m_Out;
    CReportContext m_Context;
    QJsonArray m_Files;
    QJsonArray m_ConfigurationMessages;
};

} // namespace

QJsonObject JsonReport::FileToJson(const CCheckedFile& file)
{
    QJsonObject entry{{QStringLiteral("index"), qint64(file.index)},
                      {QStringLiteral("state"), StateName(file)}};
    PathToJson(file.path, entry);
    if (!file.textDigest.isEmpty())
        entry.insert(QStringLiteral("textDigest"), ReportFile::DigestText(file.textDigest));
    if (!file.checked)
        entry.insert(QStringLiteral("error"), file.error);
    QJsonArray messages;
    for (const CFileMessage& message : file.messages)
        messages.append(MessageToJson(message));
    entry.insert(QStringLiteral("messages"), messages);
    if (file.profileHidden > 0)
        entry.insert(QStringLiteral("profileHidden"), qint64(file.profileHidden));
    if (file.inlineHidden > 0)
        entry.insert(QStringLiteral("inlineHidden"), qint64(file.inlineHidden));
    if (file.fix != FixResult::None) {
        QJsonObject fix{{QStringLiteral("result"), FixResultName(file.fix)}};
        PathToJson(file.fixDetail, fix, QStringLiteral("detail"));
        if (file.fixLosesContent)
            fix.insert(QStringLiteral("losses"), LossesToJson(file.fixLosses));
        entry.insert(QStringLiteral("fix"), fix);
    }
    return entry;
}

bool JsonReport::FileFromJson(const QJsonObject& entry, CCheckedFile& file, QString& error)
{
    const QString state = entry.value(QLatin1String("state")).toString();
    if (!ReadCount(entry.value(QLatin1String("index")), kMaxFiles - 1, file.index) ||
        !PathFromJson(entry, file.path)) {
        error = QStringLiteral("a file entry without a valid index or path");
        return false;
    }
    file.checked = state != QLatin1String("unchecked");
    file.state = file.checked ? KindForName(state) : int(Kind::Error);
    if (file.state < Kind::Clean) {
        error = QStringLiteral("file %1: unknown state \"%2\"").arg(DisplayPath(file.path), state);
        return false;
    }
    file.error = entry.value(QLatin1String("error")).toString();
    const QJsonValue digest = entry.value(QLatin1String("textDigest"));
    file.textDigest = ReportFile::DigestFromText(digest.toString());
    if (!digest.isUndefined() && file.textDigest.isEmpty()) {
        error = QStringLiteral("file %1: a textDigest that is not one").arg(DisplayPath(file.path));
        return false;
    }
    for (const auto& [name, count] :
         {std::pair{"profileHidden", &file.profileHidden}, std::pair{"inlineHidden", &file.inlineHidden}}) {
        if (entry.contains(QLatin1String(name)) &&
            !ReadCount(entry.value(QLatin1String(name)), INT32_MAX, *count)) {
            error =
                QStringLiteral("file %1: %2 is not a count").arg(DisplayPath(file.path), QLatin1String(name));
            return false;
        }
    }
    for (const auto& value : entry.value(QLatin1String("messages")).toArray()) {
        CFileMessage message;
        if (!MessageFromJson(value, message)) {
            error = QStringLiteral("file %1: a message without line, column, kind or text")
                        .arg(DisplayPath(file.path));
            return false;
        }
        file.messages.append(message);
    }
    if (entry.contains(QLatin1String("fix"))) {
        const QJsonObject fix = entry.value(QLatin1String("fix")).toObject();
        bool ok = false;
        file.fix = FixResultForName(fix.value(QLatin1String("result")).toString(), ok);
        file.fixLosesContent = fix.contains(QLatin1String("losses"));
        if (!LossesFromJson(fix.value(QLatin1String("losses")).toArray(), file.fixLosses)) {
            error = QStringLiteral("file %1: a loss without kind or count").arg(DisplayPath(file.path));
            return false;
        }
        if (!ok || !PathFromJson(fix, file.fixDetail, QStringLiteral("detail"))) {
            error = QStringLiteral("file %1: unknown fix result or detail").arg(DisplayPath(file.path));
            return false;
        }
    }
    return true;
}

QJsonObject JsonReport::SummaryToJson(const CCheckSummary& summary)
{
    QJsonArray texts;
    for (const CCheckSummary::CText& entry : summary.Texts())
        texts.append(QJsonObject{{QStringLiteral("text"), entry.text},
                                 {QStringLiteral("kind"), KindName(entry.kind)},
                                 {QStringLiteral("count"), qint64(entry.count)},
                                 {QStringLiteral("files"), qint64(entry.files)}});
    return {{QStringLiteral("files"), qint64(summary.Files())},
            {QStringLiteral("unchecked"), qint64(summary.Unchecked())},
            {QStringLiteral("errors"), qint64(summary.Count(Kind::Error))},
            {QStringLiteral("warnings"), qint64(summary.Count(Kind::Warning))},
            {QStringLiteral("infos"), qint64(summary.Count(Kind::Info))},
            {QStringLiteral("fixed"), qint64(summary.Fixed())},
            {QStringLiteral("notFixed"), qint64(summary.FixFailures())},
            {QStringLiteral("lossRefused"), qint64(summary.LossRefusals())},
            {QStringLiteral("profileHidden"), qint64(summary.ProfileHidden())},
            {QStringLiteral("inlineHidden"), qint64(summary.InlineHidden())},
            {QStringLiteral("texts"), texts}};
}

std::unique_ptr<IReportWriter> MakeJsonWriter(QIODevice& out, const CReportContext& context)
{
    return std::make_unique<CJsonWriter>(out, context);
}
