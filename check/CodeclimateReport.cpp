// The Code Climate issue list that GitLab reads as a Code Quality report.
#include "check/ReportWriter.h"
#include "check/StableHash.h"
#include "core/PathCodec.h"

#include "engine/TidyMessage.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString Severity(int kind)
{
    switch (kind) {
    case Kind::Error:
        return QStringLiteral("major");
    case Kind::Warning:
        return QStringLiteral("minor");
    default:
        return QStringLiteral("info");
    }
}

class CCodeclimateWriter : public IReportWriter
{
public:
    explicit CCodeclimateWriter(QIODevice& out) : m_Out(out) {}

    void Add(const CCheckedFile& file) override
    {
        // The n-th issue of one text in one file: the fingerprint stays the same from run to
        // run, and when lines above it move, which a line number in it would not.
        QHash<QString, int> seen;
        const auto add = [&](const QString& check, int kind, int line, const QString& text) {
            const int occurrence = seen[check + u'\n' + text]++;
            QByteArray identity = EncodePath(file.path);
            identity += '\0' + check.toUtf8() + '\0' + text.toUtf8() + '\0' + QByteArray::number(occurrence);
            m_Issues.append(QJsonObject{
                {QStringLiteral("type"), QStringLiteral("issue")},
                {QStringLiteral("check_name"), check},
                {QStringLiteral("description"), text},
                {QStringLiteral("categories"),
                 QJsonArray{kind == Kind::Error ? QStringLiteral("Bug Risk") : QStringLiteral("Style")}},
                {QStringLiteral("severity"), Severity(kind)},
                {QStringLiteral("fingerprint"),
                 QStringLiteral("%1").arg(StableHash(identity), 16, 16, QLatin1Char('0'))},
                {QStringLiteral("location"),
                 QJsonObject{
                     {QStringLiteral("path"), DisplayPath(file.path)},
                     {QStringLiteral("lines"), QJsonObject{{QStringLiteral("begin"), std::max(line, 1)}}}}}});
        };
        if (!file.checked)
            add(QStringLiteral("unchecked"), Kind::Error, 1, file.error);
        for (const CFileMessage& message : file.messages)
            add(CheckName(message), message.kind, message.line, message.text);
        if (file.FixFailed())
            add(QStringLiteral("not-fixed"), Kind::Error, 1, file.fixDetail);
    }

    void Finish(const CCheckSummary&, int) override
    {
        m_Out.write(QJsonDocument(m_Issues).toJson(QJsonDocument::Indented));
    }

private:
    static QString CheckName(const CFileMessage& message)
    {
        return QStringLiteral("tidy-%1").arg(StableHash(message.text.toUtf8()), 16, 16, QLatin1Char('0'));
    }

    QIODevice& m_Out;
    QJsonArray m_Issues;
};

} // namespace

std::unique_ptr<IReportWriter> MakeCodeclimateWriter(QIODevice& out, const CReportContext&)
{
    return std::make_unique<CCodeclimateWriter>(out);
}
