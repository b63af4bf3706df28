// SPDX-License-Identifier: MIT
#include "engine/ReportParser.h"

#include <string_view>

namespace {

QString TrimmedLeft(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    return text.mid(start);
}

// The decimal number at the start of the text, with an optional sign; 0 when there is
// none or when it does not fit in 32 bits.
int32_t LeadingNumber(const QString& text)
{
    qsizetype end = 0;
    if (end < text.size() && (text.at(end) == u'+' || text.at(end) == u'-'))
        ++end;
    const qsizetype digits = end;
    while (end < text.size() && text.at(end) >= u'0' && text.at(end) <= u'9')
        ++end;
    if (end == digits)
        return 0;
    bool ok = false;
    const int value = text.left(end).toInt(&ok);
    return ok ? value : 0;
}

// The text from its first blank on, left-trimmed; the whole text, left-trimmed, when it
// has no blank.
QString AfterFirstWord(const QString& text)
{
    const qsizetype blank = text.indexOf(u' ');
    return TrimmedLeft(blank < 0 ? text : text.mid(blank));
}

bool IsClosingAdvice(const QString& line)
{
    return line.contains(QLatin1String("This document has errors")) ||
           line.contains(QLatin1String("using HTML Tidy"));
}

// Reads "line N column M - " from a line whose first word is "line". False when the
// location is cut short and the line is to be ignored.
bool ReadLocation(const QString& line, CTidyMessage& message)
{
    QString work = AfterFirstWord(line);
    message.Line = LeadingNumber(work);
    if (!work.contains(u' ') && message.Line != 0)
        return false;
    work = AfterFirstWord(work);
    const qsizetype blank = work.indexOf(u' ');
    if (blank < 0 && message.Line != 0)
        return false;
    if (blank >= 0 && work.left(blank) == QLatin1String("column")) {
        work = TrimmedLeft(work.mid(blank));
        message.Column = LeadingNumber(work);
    }
    if (message.Line > 0 && message.Column > 0) {
        const qsizetype dash = work.indexOf(u'-');
        if (dash < 0) {
            message.Line = 0;
            message.Column = 0;
        } else {
            work = TrimmedLeft(work.mid(dash + 1));
        }
    }
    message.Text = work;
    return true;
}

// The same reading on the UTF-8 bytes of a line, without making a string of anything but
// the text: a report holds a line per message, and a dense page thousands of them. Where
// the bytes alone cannot tell what the string reading would do (a character past ASCII
// where blanks are skipped, which may be a space of its own; a carriage return, which the
// string reading drops first; a byte order mark, which decoding drops), it says it is unsure
// and the string reading decides.
class CByteLine
{
public:
    explicit CByteLine(QByteArrayView line) : m_Line(line) {}

    bool Unsure() const { return m_Unsure; }

    std::optional<CTidyMessage> Message()
    {
        // std::string_view's search: QByteArrayView's costs several times as much on short lines.
        const std::string_view line(m_Line.data(), size_t(m_Line.size()));
        if (line.empty() || line.find("This document has errors") != line.npos ||
            line.find("using HTML Tidy") != line.npos)
            return std::nullopt;
        if (m_Line.contains('\r') || m_Line.startsWith("\xef\xbb\xbf")) {
            m_Unsure = true;
            return std::nullopt;
        }
        const qsizetype blank = m_Line.indexOf(' ');
        if (blank < 0)
            return std::nullopt;
        CTidyMessage message;
        if (m_Line.first(blank) != "line") {
            message.Text = QString::fromUtf8(m_Line);
            return message;
        }
        if (!ReadLocation(blank, message) || m_Unsure)
            return std::nullopt;
        return message;
    }

private:
    bool ReadLocation(qsizetype blank, CTidyMessage& message)
    {
        qsizetype at = TrimmedLeft(blank);
        message.Line = LeadingNumber(at);
        if (m_Line.indexOf(' ', at) < 0 && message.Line != 0)
            return false;
        at = AfterFirstWord(at);
        const qsizetype next = m_Line.indexOf(' ', at);
        if (next < 0 && message.Line != 0)
            return false;
        if (next >= 0 && m_Line.sliced(at, next - at) == "column") {
            at = TrimmedLeft(next);
            message.Column = LeadingNumber(at);
        }
        if (message.Line > 0 && message.Column > 0) {
            const qsizetype dash = m_Line.indexOf('-', at);
            if (dash < 0) {
                message.Line = 0;
                message.Column = 0;
            } else {
                at = TrimmedLeft(dash + 1);
            }
        }
        message.Text = QString::fromUtf8(m_Line.sliced(at));
        return true;
    }

    qsizetype TrimmedLeft(qsizetype at)
    {
        while (at < m_Line.size() && IsAsciiSpace(m_Line[at]))
            ++at;
        if (at < m_Line.size() && quint8(m_Line[at]) >= 0x80)
            m_Unsure = true;
        return at;
    }

    qsizetype AfterFirstWord(qsizetype at)
    {
        const qsizetype blank = m_Line.indexOf(' ', at);
        return TrimmedLeft(blank < 0 ? at : blank);
    }

    int32_t LeadingNumber(qsizetype at) const
    {
        qsizetype end = at;
        if (end < m_Line.size() && (m_Line[end] == '+' || m_Line[end] == '-'))
            ++end;
        const qsizetype digits = end;
        while (end < m_Line.size() && m_Line[end] >= '0' && m_Line[end] <= '9')
            ++end;
        if (end == digits)
            return 0;
        bool ok = false;
        const int value = m_Line.sliced(at, end - at).toInt(&ok);
        return ok ? value : 0;
    }

    // What QChar::isSpace says of an ASCII character.
    static bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

    QByteArrayView m_Line;
    bool m_Unsure = false;
};

} // namespace

std::optional<CTidyMessage> CReportParser::ParseMessageLine(const QString& line)
{
    if (line.isEmpty() || IsClosingAdvice(line))
        return std::nullopt;
    const qsizetype blank = line.indexOf(u' ');
    if (blank < 0)
        return std::nullopt;
    CTidyMessage message;
    if (line.left(blank) == QLatin1String("line")) {
        if (!ReadLocation(line, message))
            return std::nullopt;
    } else {
        message.Text = line;
    }
    return message;
}

std::optional<CTidyMessage> CReportParser::ParseMessageLine(QByteArrayView line)
{
    CByteLine read(line);
    if (std::optional<CTidyMessage> message = read.Message(); !read.Unsure())
        return message;
    QString text = QString::fromUtf8(line);
    text.remove(u'\r');
    return ParseMessageLine(text);
}

void CReportParser::ReadLines(QByteArrayView report, const std::function<void(CTidyMessage& message)>& each)
{
    qsizetype start = 0;
    while (start < report.size()) {
        qsizetype end = report.indexOf('\n', start);
        if (end < 0)
            end = report.size();
        std::optional<CTidyMessage> message = ParseMessageLine(report.sliced(start, end - start));
        start = end + 1;
        if (message)
            each(*message);
    }
}

void CReportParser::ParseReport(const QByteArray& report, const HiddenTest& isHidden, const Sink& sink)
{
    ReadLines(report, [&](CTidyMessage& message) {
        if (isHidden && isHidden(message.Text))
            return;
        const QString display = message.DisplayText();
        const int kind = MessageKind(display);
        if (kind != Kind::None)
            sink(message, display, kind);
    });
}
