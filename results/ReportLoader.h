// SPDX-License-Identifier: MIT
#pragma once

#include "results/ReportFile.h"
#include "results/ResultsObserver.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

class CResultsStore;
class QThread;

// Reads a report (ReportFile) away from the window and puts its files into the store a
// slice of a few milliseconds at a time, so that a long report shows while the window
// answers: the results kept from the last run, a report the person opened.
class CReportLoader : public QObject
{
    Q_OBJECT
public:
    explicit CReportLoader(CResultsStore& store, QObject* parent = nullptr);
    ~CReportLoader() override; // a read under way is awaited

    // The files of the report at path (relative paths below folder) come in marked with
    // origin (FileOrigin). With only, just those files by path, and only while they have no
    // results of their own (none checked since they were listed); without it every file,
    // added when not listed. A load under way is finished first.
    void Start(const QString& path, const QString& folder, int origin,
               std::optional<QHash<QString, CResultNode>> only = std::nullopt);
    bool IsLoading() const { return m_Loading; }
    // Ends a load at once: the read awaited, the rest put in.
    void Finish();
    void SetSliceFiles(int files) { m_SliceFiles = files; }

signals:
    void loaded(const QList<CResultNode>& files); // every file put in, in the report's order
    void unreadable(const QString& why);          // nothing was put in

private:
    struct CRead
    {
        bool ok = false;
        QString error;
        std::vector<CReportedFile> files;
        bool done = false;
    };
    void OnRead();
    void PutSlice(size_t count);
    bool Wanted(const CReportedFile& file) const;

    CResultsStore& m_Store;
    int m_Origin = 0;
    std::optional<QHash<QString, CResultNode>> m_Only;
    std::shared_ptr<CRead> m_Read;
    QThread* m_Reader = nullptr;
    size_t m_Next = 0;
    QList<CResultNode> m_Put;
    QTimer m_Slices;
    int m_SliceFiles = 100;
    bool m_Loading = false;
};
