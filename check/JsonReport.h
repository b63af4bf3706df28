// SPDX-License-Identifier: MIT
#pragma once

#include "check/ReportWriter.h"
#include "results/ReportFile.h"

#include <QJsonObject>

// The JSON report's file entries and its reading back for --merge. The README documents the
// schema; its name and version are in the report, so that a reader can tell it.
namespace JsonReport {
inline constexpr const char* FormatName = ReportFile::FormatName;
inline constexpr int FormatVersion = ReportFile::FormatVersion;

// More files than one run can hold: a count or an index past it is no report of a run.
inline constexpr int64_t kMaxFiles = int64_t(1) << 40;

using ReportFile::ReadCount;

QJsonObject FileToJson(const CCheckedFile& file);
// False, with why in error, when the entry does not follow the schema.
bool FileFromJson(const QJsonObject& entry, CCheckedFile& file, QString& error);
QJsonObject SummaryToJson(const CCheckSummary& summary);
} // namespace JsonReport
