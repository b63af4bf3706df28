// SPDX-License-Identifier: MIT
#pragma once

#include "check/ReportWriter.h"

#include <QJsonObject>

// The JSON report's file entries and its reading back for --merge. The README documents the
// schema; its name and version are in the report, so that a reader can tell it.
namespace JsonReport {
inline constexpr const char* FormatName = "quillmark-check-report";
inline constexpr int FormatVersion = 1;

// More files than one run can hold: a count or an index past it is no report of a run.
inline constexpr int64_t kMaxFiles = int64_t(1) << 40;

// A whole number from 0 to maximum; false for anything else (negative, fractional, huge,
// not a number).
bool ReadCount(const QJsonValue& value, int64_t maximum, int64_t& count);

QJsonObject FileToJson(const CCheckedFile& file);
// False, with why in error, when the entry does not follow the schema.
bool FileFromJson(const QJsonObject& entry, CCheckedFile& file, QString& error);
QJsonObject SummaryToJson(const CCheckSummary& summary);
} // namespace JsonReport
