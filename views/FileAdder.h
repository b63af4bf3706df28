// SPDX-License-Identifier: MIT
#pragma once

#include "core/FolderWalk.h"
#include "results/ResultsObserver.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <memory>

class CResultsStore;
class QThread;

// Adds files and whole folders to the results store. The walk over the disk runs on a thread
// of its own; what it finds is placed in the store on the GUI thread in short slices, so
// that the window repaints, and shows the progress from a timer, while thousands of files
// go in. Folders that cannot be read become error nodes; roots that do not exist are kept
// for one message at the end.
class CFileAdder : public QObject
{
    Q_OBJECT
public:
    explicit CFileAdder(CResultsStore& store, QObject* parent = nullptr);
    ~CFileAdder() override; // stops the walk and waits for its thread

    // Adds the roots: files as they are named, folders with every file below them that
    // `patterns` matches. Without `walkFolders` every root is taken as a file's path, as the
    // Add Files dialog names them. Does nothing while an add is running.
    void Start(const QStringList& roots, const CNamePatterns& patterns, bool walkFolders = true);
    // Ends the add at once: what is already placed stays, the rest is not added.
    void Stop();
    bool IsRunning() const { return m_Running; }

    qsizetype FoundFiles() const { return m_FoundFiles.load(); } // found by the walk so far
    qsizetype AddedFiles() const { return m_AddedFiles; }        // placed so far
    // The roots of the last add that were not there, with the reason.
    const QList<CFoundPath>& Missing() const { return m_Missing; }
    // The links out of the folders and the other file systems the last add did not follow.
    const QList<CFoundPath>& Skipped() const { return m_Skipped; }
    // The file nodes the last add placed (or found there already), in order.
    const QList<CResultNode>& Added() const { return m_Added; }

    // The longest time one slice may take before the window gets its turn.
    static constexpr int kSliceMs = 8;

signals:
    void finished();

private:
    void Walk(const QStringList& roots, const CNamePatterns& patterns);
    void PostSlice();
    void RunSlice();
    // Places found paths from m_Pending until the slice's time is up; false when it ran out.
    bool PlacePending(qint64 deadlineMs, const class QElapsedTimer& clock);
    void Finish();

    CResultsStore& m_Store;
    std::unique_ptr<QThread> m_Thread;
    bool m_Running = false;
    std::atomic<bool> m_Stop{false};
    std::atomic<qsizetype> m_FoundFiles{0};
    qsizetype m_AddedFiles = 0;
    QList<CFoundPath> m_Missing;
    QList<CFoundPath> m_Skipped;
    QList<CResultNode> m_Added;

    QMutex m_Lock; // guards the three below
    QList<CFoundPath> m_Incoming;
    bool m_WalkDone = false;
    bool m_SlicePosted = false;

    QList<CFoundPath> m_Pending; // GUI thread only
    QTimer m_SliceTimer;
    qsizetype m_Next = 0;
};
