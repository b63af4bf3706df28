// The line formats: compiler-style text and GitHub workflow annotations.
#include "check/LineQuoting.h"
#include "check/ReportWriter.h"

#include "engine/TidyMessage.h"

namespace {

QByteArray Number(int64_t value)
{
    return QByteArray::number(qlonglong(value));
}

// path:line:column: kind: text, as compilers print it, so that editors jump to the place.
class CTextWriter : public IReportWriter
{
public:
    CTextWriter(QIODevice& out, const CReportContext& context) : m_Out(out), m_Context(context) {}

    void Add(const CCheckedFile& file) override
    {
        const QByteArray path = QuotedName(file.path);
        if (!file.checked)
            m_Out.write(path + ": error: " + EscapedText(file.error) + '\n');
        for (const CFileMessage& message : file.messages) {
            QByteArray line = path;
            if (message.line != 0 || message.column != 0)
                line += ':' + Number(message.line) + ':' + Number(message.column);
            line += ": " + KindName(message.kind).toUtf8() + ": " + EscapedText(message.text) + '\n';
            m_Out.write(line);
        }
        if (file.FixFailed())
            m_Out.write(path + ": error: not fixed: " + EscapedText(file.fixDetail) + '\n');
    }

    void Finish(const CCheckSummary& summary, int) override
    {
        if (m_Context.summary)
            m_Out.write(SummaryText(summary));
    }

private:
    QIODevice& m_Out;
    CReportContext m_Context;
};

// A workflow command's data: "%", CR and LF escaped; a property also escapes ":" and ",".
QByteArray Escaped(const QByteArray& text, bool property)
{
    QByteArray escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '%':
            escaped += "%25";
            break;
        case '\r':
            escaped += "%0D";
            break;
        case '\n':
            escaped += "%0A";
            break;
        case ':':
            escaped += property ? "%3A" : ":";
            break;
        case ',':
            escaped += property ? "%2C" : ",";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

const char* CommandFor(int kind)
{
    switch (kind) {
    case Kind::Error:
        return "error";
    case Kind::Warning:
        return "warning";
    default:
        return "notice";
    }
}

// "::warning file=a.html,line=3,col=5::Warning: ..." per message.
class CGithubWriter : public IReportWriter
{
public:
    CGithubWriter(QIODevice& out, const CReportContext& context) : m_Out(out), m_Context(context) {}

    void Add(const CCheckedFile& file) override
    {
        const QByteArray path = "file=" + Escaped(QuotedName(file.path), true);
        if (!file.checked)
            Write("error", path, file.error);
        for (const CFileMessage& message : file.messages) {
            QByteArray where = path;
            if (message.line > 0)
                where += ",line=" + Number(message.line);
            if (message.column > 0)
                where += ",col=" + Number(message.column);
            Write(CommandFor(message.kind), where, message.text);
        }
        if (file.FixFailed())
            Write("error", path, QStringLiteral("not fixed: ") + file.fixDetail);
    }

    void Finish(const CCheckSummary& summary, int) override
    {
        if (m_Context.summary)
            m_Out.write(SummaryText(summary));
    }

private:
    void Write(const char* command, const QByteArray& properties, const QString& text)
    {
        m_Out.write("::" + QByteArray(command) + ' ' + properties + "::" + Escaped(EscapedText(text), false) +
                    '\n');
    }

    QIODevice& m_Out;
    CReportContext m_Context;
};

} // namespace

QByteArray SummaryText(const CCheckSummary& summary)
{
    QByteArray text = "summary: " + Number(summary.Files()) + " files, " + Number(summary.Unchecked()) +
                      " not checked: " + Number(summary.Count(Kind::Error)) + " errors, " +
                      Number(summary.Count(Kind::Warning)) + " warnings, " +
                      Number(summary.Count(Kind::Info)) + " infos";
    if (summary.Fixed() > 0 || summary.FixFailures() > 0)
        text += "; " + Number(summary.Fixed()) + " fixed, " + Number(summary.FixFailures()) + " not fixed";
    text += '\n';
    for (const CCheckSummary::CText& entry : summary.Texts())
        text += QByteArray::number(qlonglong(entry.count)).rightJustified(8) + " in " +
                QByteArray::number(qlonglong(entry.files)).rightJustified(6) +
                " files: " + EscapedText(entry.text) + '\n';
    return text;
}

std::unique_ptr<IReportWriter> MakeReportWriter(ReportFormat format, QIODevice& out,
                                                const CReportContext& context)
{
    switch (format) {
    case ReportFormat::Json:
        return MakeJsonWriter(out, context);
    case ReportFormat::JUnit:
        return MakeJUnitWriter(out, context);
    case ReportFormat::Sarif:
        return MakeSarifWriter(out, context);
    case ReportFormat::Github:
        return std::make_unique<CGithubWriter>(out, context);
    case ReportFormat::Text:
        break;
    }
    return std::make_unique<CTextWriter>(out, context);
}
