// SPDX-License-Identifier: MIT
#pragma once

#include "check/CheckOptions.h"
#include "check/ReportWriter.h"

#include <QBuffer>
#include <QList>
#include <memory>
#include <vector>

// The reports of one run, each made by its format's writer: one to the stream (standard
// output, or standard error while the cleaned text has standard output), the others into
// files of their own. A file is written only once its report is whole, with the safe save,
// so that a run that fails part way leaves the report of the run before it in place.
class CReportSet
{
public:
    // streamColor: the stream's text report is coloured. A file's text report is coloured
    // only with --color=always.
    CReportSet(const CCheckerOptions& options, QIODevice& stream, bool streamColor);
    ~CReportSet();

    void Add(const CCheckedFile& file);
    // What libtidy said about the run's configuration, once, for the reports that hold it.
    void SetConfigurationMessages(const QStringList& messages);
    // Finishes every report and writes the files; false, with why on err, when one could not
    // be written.
    bool Finish(const CCheckSummary& summary, int exitStatus, QIODevice& err);

private:
    struct CReport
    {
        QString file; // empty: the stream
        std::unique_ptr<QBuffer> buffer;
        std::unique_ptr<IReportWriter> writer;
    };
    std::vector<CReport> m_Reports;
};

// Whether a report to the stream is coloured: --color, NO_COLOR, and whether the stream is a
// terminal that can show colours.
bool StreamColor(ColorChoice choice, const QIODevice& stream);
