// SPDX-License-Identifier: MIT
#pragma once

#include "results/ReportLoader.h"

#include <QHash>
#include <QString>

class CResultsStore;

// The results of the window's last run, kept for its next start in the user's cache folder:
// each checked file's messages with the digest of the text they were found in, as a report
// in quillmark-check's JSON format. Read away from the window and put into the store a slice
// at a time (CReportLoader), so that a long list shows at once; a file checked meanwhile
// keeps its own.
class CResultsCache : public CReportLoader
{
    Q_OBJECT
public:
    // At most this much is written: the files of the tree's first part, whole, past it none.
    static constexpr qint64 kMaxBytes = qint64(64) << 20;

    explicit CResultsCache(CResultsStore& store, QObject* parent = nullptr);

    // results.json in QStandardPaths::CacheLocation.
    static QString DefaultPath();
    QString Path() const { return m_Path; }
    void SetPath(const QString& path) { m_Path = path; }

    // Writes the store's checked files, safely (a failed write leaves the file before);
    // false, with why, when the file could not be written.
    bool Save(QString& error);

    // Reads the file and gives its results to these files (by path) of the store, as from
    // the last run; loaded() tells when all are in, unreadable() why nothing was taken. No
    // file there is no note: there is no last run.
    void Load(const QHash<QString, CResultNode>& files);

private:
    CResultsStore& m_Store;
    QString m_Path = DefaultPath();
};
