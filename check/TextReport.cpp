// SPDX-License-Identifier: MIT
// The line formats: compiler-style text and GitHub workflow annotations.
#include "check/LineQuoting.h"
#include "check/ReportWriter.h"

#include "engine/TidyMessage.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

QByteArray Number(int64_t value)
{
    return QByteArray::number(qlonglong(value));
}

// Tidy starts each text with its kind ("Error: ..."); the line names the kind already.
QStringView TextAfterKind(const CFileMessage& message)
{
    const QStringView text = message.text;
    const QLatin1StringView word = KindWord(message.kind);
    if (text.size() > word.size() + 1 && text.startsWith(word, Qt::CaseInsensitive) &&
        text.at(word.size()) == u':' && text.at(word.size() + 1) == u' ')
        return text.mid(word.size() + 2);
    return text;
}

// What a line about the whole file says: an error without a place.
CFileMessage FileError()
{
    CFileMessage message;
    message.kind = Kind::Error;
    return message;
}

// The kinds as compilers colour them.
const char* ColorOf(int kind)
{
    switch (kind) {
    case Kind::Error:
        return "\x1b[1;31m";
    case Kind::Warning:
        return "\x1b[1;35m";
    default:
        return "\x1b[1;36m";
    }
}

// path:line:column: kind: text, as compilers print it, so that editors and their error
// parsers read every line alike: a message without a place, and a file that could not be
// checked, are at line 0, column 0. Lines are gathered and written in large pieces.
class CTextWriter : public IReportWriter
{
public:
    CTextWriter(QIODevice& out, const CReportContext& context) : m_Out(out), m_Context(context)
    {
        m_Buffer.reserve(kChunk + 4096);
    }

    void Add(const CCheckedFile& file) override
    {
        const QByteArray path = QuotedName(file.path);
        if (!file.checked)
            Line(path, FileError(), file.error);
        for (const CFileMessage& message : file.messages)
            Line(path, message, TextAfterKind(message));
        if (file.FixFailed())
            Line(path, FileError(), QStringLiteral("not fixed: ") + file.fixDetail);
        if (m_Buffer.size() >= kChunk)
            Flush();
    }

    void Finish(const CCheckSummary& summary, int) override
    {
        if (m_Context.summary)
            m_Buffer += SummaryText(summary);
        Flush();
    }

private:
    static constexpr qsizetype kChunk = qsizetype(64) * 1024;

    void Line(const QByteArray& path, const CFileMessage& where, QStringView text)
    {
        const bool color = m_Context.color;
        const QLatin1StringView kind = KindWord(where.kind);
        // The line's head is made in place, its room taken at once: a report has a line per
        // message, hundreds of thousands of them.
        const qsizetype start = m_Buffer.size();
        m_Buffer.resize(start + path.size() + kind.size() + 64);
        char* at = m_Buffer.data() + start;
        const auto put = [&at](std::string_view bytes) {
            std::memcpy(at, bytes.data(), bytes.size());
            at += bytes.size();
        };
        if (color)
            put("\x1b[1m");
        put(std::string_view(path.constData(), size_t(path.size())));
        *at++ = ':';
        at = std::to_chars(at, at + 12, std::max(where.line, 0)).ptr;
        *at++ = ':';
        at = std::to_chars(at, at + 12, std::max(where.charColumn, 0)).ptr;
        put(": ");
        if (color) {
            put("\x1b[0m");
            put(ColorOf(where.kind));
        }
        put(std::string_view(kind.data(), size_t(kind.size())));
        *at++ = ':';
        if (color)
            put("\x1b[0m");
        *at++ = ' ';
        m_Buffer.resize(at - m_Buffer.constData());
        AppendEscapedText(m_Buffer, text);
        m_Buffer += '\n';
    }

    void Flush()
    {
        m_Out.write(m_Buffer);
        m_Buffer.resize(0); // its room stays for the next lines
    }

    QIODevice& m_Out;
    CReportContext m_Context;
    QByteArray m_Buffer;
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
            if (message.charColumn > 0)
                where += ",col=" + Number(message.charColumn);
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
    if (summary.ProfileHidden() > 0)
        text += "; " + Number(summary.ProfileHidden()) + " left out by the HTML profile";
    if (summary.InlineHidden() > 0)
        text += "; " + Number(summary.InlineHidden()) + " silenced by comments in the pages";
    if (summary.Fixed() > 0 || summary.FixFailures() > 0)
        text += "; " + Number(summary.Fixed()) + " fixed, " + Number(summary.FixFailures()) + " not fixed";
    text += '\n';
    for (const CCheckSummary::CText& entry : summary.Texts())
        text += QByteArray::number(qlonglong(entry.count)).rightJustified(8) + " in " +
                QByteArray::number(qlonglong(entry.files)).rightJustified(6) +
                " files: " + EscapedText(entry.text) + '\n';
    return text;
}

namespace {
constexpr std::array<std::pair<const char*, ReportFormat>, 6> kFormats{
    {{"text", ReportFormat::Text},
     {"json", ReportFormat::Json},
     {"junit", ReportFormat::JUnit},
     {"sarif", ReportFormat::Sarif},
     {"github", ReportFormat::Github},
     {"codeclimate", ReportFormat::Codeclimate}}};
} // namespace

const QStringList& ReportFormatNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const auto& [name, format] : kFormats)
            list << QLatin1String(name);
        return list;
    }();
    return names;
}

bool ReportFormatForName(const QString& name, ReportFormat& format)
{
    for (const auto& [text, value] : kFormats)
        if (name == QLatin1String(text)) {
            format = value;
            return true;
        }
    return false;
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
    case ReportFormat::Codeclimate:
        return MakeCodeclimateWriter(out, context);
    case ReportFormat::Text:
        break;
    }
    return std::make_unique<CTextWriter>(out, context);
}
