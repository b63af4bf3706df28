// SPDX-License-Identifier: MIT
#pragma once

#include "results/FileResults.h"
#include "results/ResultsObserver.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QString>
#include <vector>

class CResultsStore;

// One file of a report as the window takes it: its exact path, the digest of the text its
// messages were found in, and those messages (or its error).
struct CReportedFile
{
    QString path;
    QByteArray digest; // TextDigest; empty when the report gives none
    CFileResults results;
};

// The JSON report of quillmark-check (the README documents its schema), read into files the
// results store takes, and written from the store for the results kept across a restart:
// one format both ways. Nothing here shows a widget, so the checker and tests use it as is.
namespace ReportFile {
inline constexpr const char* FormatName = "quillmark-check-report";
inline constexpr int FormatVersion = 1;
// A report past this is refused before it is read: parsing holds it several times over.
inline constexpr qint64 kMaxBytes = qint64(256) << 20;

// "blake2b-256:" and the digest's hex digits, as the report's textDigest gives it; the
// digest from such a text, empty for anything else.
QString DigestText(const QByteArray& digest);
QByteArray DigestFromText(const QString& text);

// A whole number from 0 to maximum; false for anything else (negative, fractional, huge,
// not a number).
bool ReadCount(const QJsonValue& value, int64_t maximum, int64_t& count);
// An entry's path ("path", or "pathBytes" with the exact bytes of a name that is not UTF-8).
void PathToJson(const QString& path, QJsonObject& entry, const QString& key = QStringLiteral("path"));
bool PathFromJson(const QJsonObject& entry, QString& path, const QString& key = QStringLiteral("path"));
// A message entry: line, column, kind and text, and the character column and key when given.
bool MessageFromJson(const QJsonObject& entry, CMessageRecord& record);
// "info", "warning", "error"; -1 for any other name.
int MessageKindForName(QStringView name);

// The files of a report; each relative path is taken below folder, and an absolute one must
// lie in it. False, with why in error, for bytes that are not such a report (not JSON,
// another format or version, a file entry out of the schema, a path out of the folder) or
// past kMaxBytes; files is then left as it was.
bool Read(QByteArrayView bytes, const QString& folder, std::vector<CReportedFile>& files, QString& error);
// The same for a report on disk.
bool ReadFile(const QString& reportPath, const QString& folder, std::vector<CReportedFile>& files,
              QString& error);

// The store's files in the tree's order as a report by `tool`, with absolute paths, their
// digests and the messages they hold (less those deleted, silenced by the run or left out by
// the profile). Files follow one another until the next would take the report past maxBytes;
// written is how many did.
QByteArray Write(const CResultsStore& store, const QString& tool, qint64 maxBytes, int* written = nullptr);

// Puts the files into the store (a file already there gets their messages instead of its
// own) with their digests, and marks them as coming from origin (FileOrigin); their nodes,
// in the order given.
QList<CResultNode> AddToStore(CResultsStore& store, std::vector<CReportedFile>& files, int origin);
} // namespace ReportFile
