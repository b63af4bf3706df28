#include "results/DiskWatch.h"

#include "core/PathCodec.h"
#include "core/TextDigest.h"
#include "results/ResultsStore.h"

#include <QThread>

CDiskWatch::CDiskWatch(CResultsStore& store, QObject* parent) : QObject(parent), m_Store(store)
{
    connect(&m_Watcher, &QFileSystemWatcher::fileChanged, this, &CDiskWatch::OnWatcherChanged);
    connect(&m_Poll, &QTimer::timeout, this, &CDiskWatch::PollSlice);
    m_Poll.setInterval(1000);
    // While files are added a slice at a time, once they have settled.
    m_FollowSoon.setSingleShot(true);
    m_FollowSoon.setInterval(300);
    connect(&m_FollowSoon, &QTimer::timeout, this, &CDiskWatch::Follow);
    m_Store.AddObserver(this);
}

CDiskWatch::~CDiskWatch()
{
    m_Store.RemoveObserver(this);
    m_Stop->store(true);
    for (QThread* reader : m_Readers) {
        reader->wait();
        delete reader;
    }
}

void CDiskWatch::SetPoll(int intervalMs, int sliceFiles)
{
    m_Poll.setInterval(intervalMs);
    m_SliceFiles = std::max(1, sliceFiles);
}

void CDiskWatch::CountsChanged()
{
    if (m_Store.CountFiles() != m_FollowedFiles)
        m_FollowSoon.start();
}

void CDiskWatch::Follow()
{
    m_FollowSoon.stop();
    m_FollowedFiles = m_Store.CountFiles();
    QStringList paths;
    const QList<CResultNode> files = m_Store.FileNodesInOrder(&paths);
    m_Nodes.clear();
    m_Nodes.reserve(paths.size());
    QStringList watched;
    std::vector<CPolled> polled;
    for (qsizetype i = 0; i < files.size(); ++i) {
        m_Nodes.insert(paths[i], files[i].node);
        // The system's watcher takes a name as text: one that is not UTF-8 would reach it
        // changed, so it is polled with its exact bytes.
        if (watched.size() < m_WatchLimit && IsPlainPath(paths[i]))
            watched << paths[i];
        else
            polled.push_back({paths[i], files[i].node, {}});
    }
    const QStringList before = m_Watcher.files();
    if (!before.isEmpty())
        m_Watcher.removePaths(before);
    if (!watched.isEmpty())
        m_Watcher.addPaths(watched); // those that do not exist yet are polled by nobody: no text to be stale
    // A file polled before keeps what the poll knew of it.
    QHash<QString, CFileStatus> known;
    for (const CPolled& p : m_Polled)
        known.insert(p.path, p.status);
    for (CPolled& p : polled)
        p.status = known.value(p.path);
    m_Polled = std::move(polled);
    m_NextPolled = 0;
    if (m_Polled.empty())
        m_Poll.stop();
    else if (!m_Poll.isActive())
        m_Poll.start();
}

void CDiskWatch::OnWatcherChanged(const QString& path)
{
    const NodeId node = m_Nodes.value(path, 0);
    // A file replaced by another (a save by rename) is no longer watched: the new one is.
    if (!m_Watcher.files().contains(path) && CheckRegularFile(path) == 0)
        m_Watcher.addPath(path);
    if (node != 0)
        Judge({node}, path);
}

void CDiskWatch::PollSlice()
{
    if (m_Polled.empty())
        return;
    for (int n = 0; n < m_SliceFiles && n < int(m_Polled.size()); ++n) {
        if (m_NextPolled >= m_Polled.size())
            m_NextPolled = 0;
        CPolled& p = m_Polled[m_NextPolled++];
        const CFileStatus status = ReadFileStatus(p.path);
        // The first look only learns the version; later ones compare with it.
        const bool changed = p.status.valid ? !status.SameVersion(p.status) : false;
        const bool gone = p.status.valid && !status.valid;
        p.status = status;
        if (changed || gone)
            Judge({p.node}, p.path);
    }
}

void CDiskWatch::Judge(CResultNode file, const QString& path)
{
    if (m_Store.GetNodeKind(file) != NodeKind::File)
        return;
    const QByteArray checked = m_Store.CheckedDigest(file);
    if (!checked.isEmpty()) {
        const CFileReadResult read = ReadWholeFile(path);
        m_Store.SetStale(file, !read.ok || TextDigest(read.bytes) != checked);
    }
    emit fileChanged(path, file);
}

void CDiskWatch::Verify(const QList<CResultNode>& files)
{
    struct CJob
    {
        NodeId node;
        QString path;
        QByteArray checked;
        bool stale = false;
    };
    auto jobs = std::make_shared<std::vector<CJob>>();
    jobs->reserve(size_t(files.size()));
    for (CResultNode file : files) {
        const QByteArray checked = m_Store.CheckedDigest(file);
        if (!checked.isEmpty())
            jobs->push_back({file.node, m_Store.GetNodePath(file), checked});
    }
    ++m_Verifying;
    // The texts are read away from the window; what they say is marked on its thread.
    // The window outlives every reader: its destructor waits for them, so the call back
    // below finds it, or (deleted before the call ran) is dropped by Qt.
    CDiskWatch* self = this;
    std::shared_ptr<std::atomic<bool>> stop = m_Stop;
    std::erase_if(m_Readers, [](QThread* done) {
        if (!done->isFinished())
            return false;
        delete done;
        return true;
    });
    QThread* reader = QThread::create([jobs, stop, self] {
        for (CJob& job : *jobs) {
            if (stop->load())
                return;
            const CFileReadResult read = ReadWholeFile(job.path);
            job.stale = !read.ok || TextDigest(read.bytes) != job.checked;
        }
        if (stop->load())
            return;
        QMetaObject::invokeMethod(
            self,
            [jobs, self] {
                for (const CJob& job : *jobs) {
                    // Checked again meanwhile: the new results are the file's.
                    if (self->m_Store.CheckedDigest({job.node}) == job.checked)
                        self->m_Store.SetStale({job.node}, job.stale);
                }
                --self->m_Verifying;
                emit self->verified();
            },
            Qt::QueuedConnection);
    });
    reader->setObjectName(QStringLiteral("digest reader"));
    m_Readers.push_back(reader);
    reader->start();
}
