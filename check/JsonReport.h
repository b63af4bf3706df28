#pragma once

#include "check/ReportWriter.h"

#include <QJsonObject>

// The JSON report's file entries and its reading back for --merge. The README documents the
// schema; its name and version are in the report, so that a reader can tell it.
namespace JsonReport {
inline constexpr const char* FormatName = "quillmark-check-report";
inline constexpr int FormatVersion = 1;

QJsonObject FileToJson(const CCheckedFile& file);
// False, with why in error, when the entry does not follow the schema.
bool FileFromJson(const QJsonObject& entry, CCheckedFile& file, QString& error);
QJsonObject SummaryToJson(const CCheckSummary& summary);
} // namespace JsonReport
