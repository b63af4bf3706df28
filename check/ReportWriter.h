// SPDX-License-Identifier: MIT
#pragma once

#include "check/CheckSummary.h"

#include <QIODevice>
#include <QJsonObject>
#include <QStringList>
#include <memory>

enum class ReportFormat
{
    Text,
    Json,
    JUnit,
    Sarif,
    Github,
    Codeclimate
};

// The formats' names as --format takes them, in the order help lists them.
const QStringList& ReportFormatNames();
// False when the name is no format's.
bool ReportFormatForName(const QString& name, ReportFormat& format);

// What a report says about the run as a whole besides its files.
struct CReportContext
{
    bool summary = false;   // --summary: the distinct texts after the files
    CThresholds thresholds; // decide the exit status and, in JUnit, which files fail
    int shardIndex = 0;     // --shard K/N: K from 1, and N; 0 when the run is whole
    int shardCount = 0;
    int64_t shardTotal = 0; // files in the whole list the shard was taken from
    bool color = false;     // the text format colours the kinds (a terminal, or --color=always)
    QJsonObject run;        // the run's identity (RunIdentity.h), which the JSON report records
};

// Writes one report, file by file in the order of the run. The text formats write each file
// as it comes; the others write their whole document at the end.
class IReportWriter
{
public:
    virtual ~IReportWriter() = default;
    virtual void Add(const CCheckedFile& file) = 0;
    // What libtidy said about the run's configuration when it read it, once, before Finish.
    virtual void SetConfigurationMessages(const QStringList& messages) { Q_UNUSED(messages); }
    // The whole run is in; the summary holds every file added.
    virtual void Finish(const CCheckSummary& summary, int exitStatus) = 0;
};

std::unique_ptr<IReportWriter> MakeReportWriter(ReportFormat format, QIODevice& out,
                                                const CReportContext& context);

// The summary as the text formats print it, one line per distinct text after a line of totals.
QByteArray SummaryText(const CCheckSummary& summary);

// The writers of each format, for MakeReportWriter.
std::unique_ptr<IReportWriter> MakeJsonWriter(QIODevice& out, const CReportContext& context);
std::unique_ptr<IReportWriter> MakeJUnitWriter(QIODevice& out, const CReportContext& context);
std::unique_ptr<IReportWriter> MakeSarifWriter(QIODevice& out, const CReportContext& context);
std::unique_ptr<IReportWriter> MakeCodeclimateWriter(QIODevice& out, const CReportContext& context);
