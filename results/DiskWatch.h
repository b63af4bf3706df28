#pragma once

#include "core/FileIO.h"
#include "results/ResultsObserver.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <memory>
#include <vector>

class QThread;

class CResultsStore;

// Watches the store's files on disk: a file whose text is no longer the one its messages
// were found in is marked stale, and one that has its text back again fresh. The system's
// watcher takes the first files of the list (it holds a limited number a user); the rest,
// and names it cannot carry exactly, are looked at by a poll that goes round the list a
// slice at a time. A change is confirmed by the digest of the text, so that a file touched
// or saved unchanged stays as it is.
class CDiskWatch : public QObject, private IResultsObserver
{
    Q_OBJECT
public:
    explicit CDiskWatch(CResultsStore& store, QObject* parent = nullptr);
    ~CDiskWatch() override; // a Verify under way stops

    // The files watched become the store's files; done by itself soon after their number
    // changes (adding, dropping, clearing).
    void Follow();
    // The digests of these files read away from the window; each that differs from its
    // checked digest is then marked stale. For results that came from elsewhere (the last
    // run, a report), whose texts were never read here.
    void Verify(const QList<CResultNode>& files);
    bool IsVerifying() const { return m_Verifying > 0; }

    // How many files the system's watcher takes; the rest are polled.
    void SetWatchLimit(int files) { m_WatchLimit = files; }
    // How often the poll looks at its next slice, and how many files a slice.
    void SetPoll(int intervalMs, int sliceFiles);
    int WatchedCount() const { return int(m_Watcher.files().size()); }
    int PolledCount() const { return int(m_Polled.size()); }

signals:
    // A listed file changed on disk (stale or not): the editor's may want loading again.
    void fileChanged(const QString& path, CResultNode file);
    // A Verify has marked its files.
    void verified();

private:
    void CountsChanged() override;
    void OnWatcherChanged(const QString& path);
    void PollSlice();
    void Judge(CResultNode file, const QString& path);

    CResultsStore& m_Store;
    QFileSystemWatcher m_Watcher;
    QHash<QString, NodeId> m_Nodes; // by path, every file followed
    struct CPolled
    {
        QString path;
        NodeId node = 0;
        CFileStatus status;
    };
    std::vector<CPolled> m_Polled;
    size_t m_NextPolled = 0;
    QTimer m_Poll;
    QTimer m_FollowSoon;
    int m_FollowedFiles = 0;
    int m_WatchLimit = 2000;
    int m_SliceFiles = 500;
    int m_Verifying = 0;
    std::shared_ptr<std::atomic<bool>> m_Stop = std::make_shared<std::atomic<bool>>(false);
    std::vector<QThread*> m_Readers;
};
