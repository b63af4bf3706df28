// SPDX-License-Identifier: MIT
#include "engine/ReportParser.h"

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

void CReportParser::ReadLines(const QByteArray& report,
                              const std::function<void(CTidyMessage& message)>& each)
{
    QString text = QString::fromUtf8(report);
    text.remove(u'\r');
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        std::optional<CTidyMessage> message = ParseMessageLine(text.mid(start, end - start));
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
