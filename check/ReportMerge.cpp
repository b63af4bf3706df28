// SPDX-License-Identifier: MIT
#include "check/ReportMerge.h"
#include "core/PathCodec.h"

#include "check/JsonReport.h"
#include "check/LineQuoting.h"
#include "check/ReportSet.h"
#include "check/RunIdentity.h"
#include "core/FileIO.h"
#include "core/TextFormat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <algorithm>
#include <climits>

namespace {

struct CShardReport
{
    QString path;
    bool sharded = false;
    int index = 0, count = 0;
    int64_t total = 0;
    QStringList configurationMessages;
    QList<CCheckedFile> files;
    CRunIdentity run;
    QJsonObject runJson;
};

bool ReadReport(const QString& path, CShardReport& report, QString& error)
{
    const CFileReadResult file = ReadWholeFile(path);
    if (!file.ok) {
        error = ErrorText(file.error);
        return false;
    }
    QJsonParseError parseError;
    const QJsonObject root = QJsonDocument::fromJson(file.bytes, &parseError).object();
    if (parseError.error != QJsonParseError::NoError ||
        root.value(QLatin1String("format")) != QLatin1String(JsonReport::FormatName)) {
        error = QStringLiteral("not a JSON report of quillmark-check");
        return false;
    }
    if (root.value(QLatin1String("formatVersion")).toInt() != JsonReport::FormatVersion) {
        error = QStringLiteral("a report of format version %1; this program reads version %2")
                    .arg(root.value(QLatin1String("formatVersion")).toInt())
                    .arg(JsonReport::FormatVersion);
        return false;
    }
    report.path = path;
    report.runJson = root.value(QLatin1String("run")).toObject();
    if (!CRunIdentity::FromJson(report.runJson, report.run)) {
        error = QStringLiteral("it names no run (its \"run\" is missing or not as the checker writes it)");
        return false;
    }
    const QJsonObject shard = root.value(QLatin1String("shard")).toObject();
    report.sharded = !shard.isEmpty();
    int64_t index = 0, count = 0;
    if (report.sharded &&
        (!JsonReport::ReadCount(shard.value(QLatin1String("index")), INT_MAX, index) ||
         !JsonReport::ReadCount(shard.value(QLatin1String("count")), INT_MAX, count) ||
         !JsonReport::ReadCount(shard.value(QLatin1String("total")), JsonReport::kMaxFiles, report.total) ||
         index < 1 || index > count)) {
        error = QStringLiteral("its shard has no valid index, count or total");
        return false;
    }
    report.index = int(index);
    report.count = int(count);
    for (const auto& value : root.value(QLatin1String("configurationMessages")).toArray())
        report.configurationMessages.append(value.toString());
    for (const auto& value : root.value(QLatin1String("files")).toArray()) {
        CCheckedFile entry;
        if (!JsonReport::FileFromJson(value.toObject(), entry, error))
            return false;
        report.files.append(std::move(entry));
    }
    // Each index names a place in the run's list: past its end, the report is not of this run.
    const int64_t files = report.sharded ? report.total : report.files.size();
    for (const CCheckedFile& entry : report.files)
        if (entry.index >= files) {
            error =
                QStringLiteral("it holds file number %1 of a run of %2 files").arg(entry.index).arg(files);
            return false;
        }
    return true;
}

// What is wrong with the set of reports as the parts of one run; empty when nothing is.
QString CheckParts(const QList<CShardReport>& reports)
{
    const CShardReport& first = reports.first();
    if (!first.sharded)
        return reports.size() == 1
                   ? QString()
                   : QStringLiteral("%1 is the report of a whole run, not of a shard").arg(first.path);
    QMap<int, QString> seen;
    int64_t files = 0;
    for (const CShardReport& report : reports) {
        if (const QString field = report.run.Differs(first.run); !field.isEmpty())
            return QStringLiteral("%1 is not of the same run as %2: they differ in their %3")
                .arg(report.path, first.path, field);
        if (!report.sharded || report.count != first.count || report.total != first.total)
            return QStringLiteral("%1 is not a shard of the same run as %2").arg(report.path, first.path);
        if (seen.contains(report.index))
            return QStringLiteral("shard %1/%2 is given twice: %3 and %4")
                .arg(report.index)
                .arg(report.count)
                .arg(seen.value(report.index), report.path);
        seen.insert(report.index, report.path);
        files += report.files.size();
    }
    QStringList missing;
    for (int index = 1; index <= first.count; ++index)
        if (!seen.contains(index))
            missing << QStringLiteral("%1/%2").arg(index).arg(first.count);
    if (!missing.isEmpty())
        return QStringLiteral("shards missing: %1").arg(missing.join(QStringLiteral(", ")));
    if (files != first.total)
        return QStringLiteral("the shards hold %1 files, the whole run %2").arg(files).arg(first.total);
    return QString();
}

} // namespace

int MergeReports(const CCheckerOptions& options, QIODevice& out, QIODevice& err)
{
    QList<CShardReport> reports;
    for (const QString& path : options.paths) {
        CShardReport report;
        QString error;
        if (!ReadReport(path, report, error)) {
            err.write("quillmark-check: " + QuotedName(path) + ": " + EscapedText(error) + '\n');
            return ExitStatus::Trouble;
        }
        reports.append(std::move(report));
    }
    if (const QString wrong = CheckParts(reports); !wrong.isEmpty()) {
        err.write("quillmark-check: " + EscapedText(wrong) + '\n');
        return ExitStatus::Trouble;
    }
    QList<CCheckedFile> files;
    for (CShardReport& report : reports)
        files += std::move(report.files);
    std::sort(files.begin(), files.end(),
              [](const CCheckedFile& a, const CCheckedFile& b) { return a.index < b.index; });
    for (qsizetype i = 1; i < files.size(); ++i)
        if (files[i].index == files[i - 1].index) {
            err.write("quillmark-check: two reports hold file number " +
                      QByteArray::number(qlonglong(files[i].index)) + '\n');
            return ExitStatus::Trouble;
        }
    if (files.isEmpty()) {
        err.write("quillmark-check: no files to check: the reports hold none\n");
        return ExitStatus::Trouble;
    }
    // The joined report is the whole run's: it names the run its parts agree on.
    CCheckerOptions whole = options;
    whole.report.run = reports.first().runJson;
    CReportSet writer(whole, out, StreamColor(options.color, out));
    // The shards of one run read one configuration: what the first heard of it stands for all.
    writer.SetConfigurationMessages(reports.first().configurationMessages);
    CCheckSummary summary;
    for (CCheckedFile& file : files) {
        if (options.report.thresholds.errorsOnly)
            file.KeepErrorsOnly();
        else if (options.quiet)
            file.KeepAtLeast(Kind::Warning);
        writer.Add(file);
        summary.Add(file);
    }
    const int status = summary.ExitStatus(options.report.thresholds);
    return writer.Finish(summary, status, err) ? status : int(ExitStatus::Trouble);
}
