// SPDX-License-Identifier: MIT
#include "tests/support/BareTidy.h"

#include "engine/ReportParser.h"
#include "engine/TidyBuffer.h"
#include "engine/TidyDocument.h"
#include "engine/TidyThread.h"

CBareRun BareTidy(const QByteArray& text, const QString& configFileName)
{
    CBareRun result;
    TidyThread::Run([&] {
        CTidyBuffer report;
        CTidyBuffer output;
        CTidyDocument document;
        const TidyDoc doc = document.Get();
        if (!configFileName.isEmpty())
            LoadConfiguration(doc, configFileName);
        ConfineToBuffers(doc);
        const ulong encoding = tidyOptGetInt(doc, TidyOutCharEncoding);
        const ulong newline = tidyOptGetInt(doc, TidyNewline);
        tidyOptSetInt(doc, TidyOutCharEncoding, TidyEncUtf8);
        tidyOptSetInt(doc, TidyNewline, TidyLF);
        tidySetErrorBuffer(doc, report.Get());
        tidyOptSetInt(doc, TidyOutCharEncoding, encoding);
        tidyOptSetInt(doc, TidyNewline, newline);
        result.status = tidyParseString(doc, text.constData());
        if (result.status >= 0)
            result.status = tidyCleanAndRepair(doc);
        if (result.status >= 0)
            result.status = tidyRunDiagnostics(doc);
        result.report = report.ToByteArray();
        if (result.status >= 0 && tidyOptSetBool(doc, TidyForceOutput, yes) &&
            tidyOptGetBool(doc, TidyShowMarkup))
            result.hasOutput = tidySaveBuffer(doc, output.Get()) >= 0;
        result.output = output.ToByteArray();
    });
    return result;
}

QStringList KeptOfReport(const QByteArray& report)
{
    QStringList kept;
    CReportParser::ParseReport(report, {}, [&kept](const CTidyMessage&, const QString& display, int kind) {
        kept << QString::number(kind) + u' ' + display;
    });
    return kept;
}

QStringList RecordsOfReport(const QByteArray& report)
{
    QStringList kept;
    CReportParser::ReadLines(report, [&kept](CTidyMessage& message) {
        const int kind = message.Text.startsWith(QLatin1String("Access: ")) ? int(Kind::Warning)
                                                                            : MessageKind(message.Text);
        if (kind != Kind::None)
            kept << QString::number(kind) + u' ' + message.DisplayText();
    });
    return kept;
}

QStringList Kept(const CTidyRunResult& run)
{
    QStringList kept;
    for (const CMessageRecord& record : run.messages)
        kept << QString::number(record.kind) + u' ' + record.message.DisplayText();
    return kept;
}
