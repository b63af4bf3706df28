// SPDX-License-Identifier: MIT
// JUnit XML, for the test-report views of CI systems: one test case per file.
#include "check/ReportWriter.h"
#include "core/PathCodec.h"

#include "engine/TidyMessage.h"

#include <QXmlStreamWriter>
#include <algorithm>

namespace {

// XML 1.0 cannot hold every character: control characters and lone surrogates (bytes of a
// name that are not UTF-8) are shown as U+FFFD.
QString XmlText(const QString& text)
{
    QString safe = DisplayPath(text);
    for (QChar& c : safe) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != 0x9 && u != 0xA && u != 0xD) || u == 0xFFFE || u == 0xFFFF)
            c = QChar::ReplacementCharacter;
    }
    return safe;
}

QString MessageLine(const CFileMessage& message)
{
    QString line = KindName(message.kind) + QStringLiteral(": ") + message.text;
    if (message.line != 0 || message.charColumn != 0)
        line = QStringLiteral("%1:%2: ").arg(message.line).arg(message.charColumn) + line;
    return line;
}

class CJUnitWriter : public IReportWriter
{
public:
    CJUnitWriter(QIODevice& out, const CReportContext& context) : m_Out(out), m_Context(context) {}

    void Add(const CCheckedFile& file) override { m_Files.append(file); }

    void Finish(const CCheckSummary& summary, int) override
    {
        m_WarningsFail = summary.WarningsFail(m_Context.thresholds);
        int64_t failures = 0, errors = 0;
        for (const CCheckedFile& file : m_Files) {
            if (!file.checked || file.FixFailed())
                ++errors;
            else if (Fails(file))
                ++failures;
        }
        QXmlStreamWriter xml(&m_Out);
        xml.setAutoFormatting(true);
        xml.writeStartDocument();
        for (const char* element : {"testsuites", "testsuite"}) {
            xml.writeStartElement(QLatin1String(element));
            xml.writeAttribute(QStringLiteral("name"), QStringLiteral("quillmark-check"));
            xml.writeAttribute(QStringLiteral("tests"), QString::number(m_Files.size()));
            xml.writeAttribute(QStringLiteral("failures"), QString::number(failures));
            xml.writeAttribute(QStringLiteral("errors"), QString::number(errors));
        }
        for (const CCheckedFile& file : m_Files)
            WriteCase(xml, file);
        xml.writeEndDocument();
    }

private:
    // A file fails on an error, and on a warning when the run's warnings fail it: the
    // failures are those that decide the exit status.
    bool Fails(const CCheckedFile& file) const
    {
        return std::any_of(file.messages.begin(), file.messages.end(), [&](const CFileMessage& m) {
            return m.kind == Kind::Error || (m_WarningsFail && m.kind == Kind::Warning);
        });
    }

    void WriteCase(QXmlStreamWriter& xml, const CCheckedFile& file) const
    {
        const QString name = XmlText(file.path);
        xml.writeStartElement(QStringLiteral("testcase"));
        xml.writeAttribute(QStringLiteral("classname"), QStringLiteral("quillmark-check"));
        xml.writeAttribute(QStringLiteral("name"), name);
        xml.writeAttribute(QStringLiteral("file"), name);
        QStringList lines;
        for (const CFileMessage& message : file.messages)
            lines << MessageLine(message);
        const QString body = XmlText(lines.join(u'\n'));
        if (!file.checked || file.FixFailed()) {
            xml.writeStartElement(QStringLiteral("error"));
            xml.writeAttribute(QStringLiteral("type"),
                               file.checked ? QStringLiteral("not fixed") : QStringLiteral("unchecked"));
            xml.writeAttribute(QStringLiteral("message"),
                               XmlText(file.checked ? file.fixDetail : file.error));
            xml.writeEndElement();
        }
        if (file.checked && Fails(file)) {
            xml.writeStartElement(QStringLiteral("failure"));
            xml.writeAttribute(QStringLiteral("type"), KindName(file.state));
            xml.writeAttribute(QStringLiteral("message"),
                               QStringLiteral("%1 messages").arg(file.messages.size()));
            xml.writeCharacters(body);
            xml.writeEndElement();
        } else if (!body.isEmpty()) {
            xml.writeTextElement(QStringLiteral("system-out"), body);
        }
        xml.writeEndElement();
    }

    QIODevice& m_Out;
    CReportContext m_Context;
    QList<CCheckedFile> m_Files;
    bool m_WarningsFail = false;
};

} // namespace

std::unique_ptr<IReportWriter> MakeJUnitWriter(QIODevice& out, const CReportContext& context)
{
    return std::make_unique<CJUnitWriter>(out, context);
}
