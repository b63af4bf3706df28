// SPDX-License-Identifier: MIT
#include "check/ReportSet.h"

#include "core/FileIO.h"
#include "core/PathCodec.h"
#include "core/TextFormat.h"

#include <QFile>
#include <unistd.h>

CReportSet::CReportSet(const CCheckerOptions& options, QIODevice& stream, bool streamColor)
{
    for (const CReportTarget& target : options.reports) {
        CReportContext context = options.report;
        const bool always = options.color == ColorChoice::Always;
        context.color = target.format == ReportFormat::Text && (target.file.isEmpty() ? streamColor : always);
        CReport report;
        report.file = target.file;
        QIODevice* out = &stream;
        if (!target.file.isEmpty()) {
            report.buffer = std::make_unique<QBuffer>();
            report.buffer->open(QIODevice::WriteOnly);
            out = report.buffer.get();
        }
        report.writer = MakeReportWriter(target.format, *out, context);
        m_Reports.push_back(std::move(report));
    }
}

CReportSet::~CReportSet() = default;

void CReportSet::Add(const CCheckedFile& file)
{
    for (CReport& report : m_Reports)
        report.writer->Add(file);
}

void CReportSet::SetConfigurationMessages(const QStringList& messages)
{
    for (CReport& report : m_Reports)
        report.writer->SetConfigurationMessages(messages);
}

bool CReportSet::Finish(const CCheckSummary& summary, int exitStatus, QIODevice& err)
{
    bool written = true;
    for (CReport& report : m_Reports) {
        report.writer->Finish(summary, exitStatus);
        if (!report.buffer)
            continue;
        int error = 0;
        if (!WriteFileSafely(report.file, report.buffer->data(), error)) {
            err.write("quillmark-check: the report " + EncodePath(report.file) +
                      " could not be written: " + ErrorText(error).toUtf8() + '\n');
            written = false;
        }
    }
    return written;
}

bool StreamColor(ColorChoice choice, const QIODevice& stream)
{
    if (choice != ColorChoice::Auto)
        return choice == ColorChoice::Always;
    // https://no-color.org: set and not empty, it turns colour off.
    if (!qEnvironmentVariableIsEmpty("NO_COLOR") || qEnvironmentVariable("TERM") == QLatin1String("dumb"))
        return false;
    const auto* file = qobject_cast<const QFile*>(&stream);
    return file && file->handle() >= 0 && ::isatty(file->handle()) == 1;
}
