// SPDX-License-Identifier: MIT
#include "views/FileAdder.h"

#include "core/TextFormat.h"
#include "results/ResultsStore.h"

#include <QElapsedTimer>
#include <QThread>
#include <utility>

namespace {
// Files handed to the store in one call: enough to share the folder lookups, few enough to
// look at the clock often.
constexpr qsizetype kFilesPerCall = 256;
// Paths the walk hands over at once, unless a slow disk makes them wait longer than this.
constexpr qsizetype kBatch = 1024;
constexpr qint64 kBatchMs = 20;
} // namespace

CFileAdder::CFileAdder(CResultsStore& store, QObject* parent) : QObject(parent), m_Store(store)
{
    m_SliceTimer.setSingleShot(true);
    m_SliceTimer.setInterval(0);
    connect(&m_SliceTimer, &QTimer::timeout, this, &CFileAdder::RunSlice);
}

CFileAdder::~CFileAdder()
{
    Stop();
}

void CFileAdder::Start(const QStringList& roots, const CNamePatterns& patterns, bool walkFolders)
{
    if (m_Running)
        return;
    m_Running = true;
    m_Stop = false;
    m_FoundFiles = 0;
    m_AddedFiles = 0;
    m_Missing.clear();
    m_Skipped.clear();
    m_Added.clear();
    m_Pending.clear();
    m_Next = 0;
    {
        const QMutexLocker lock(&m_Lock);
        m_Incoming.clear();
        m_WalkDone = false;
        m_SlicePosted = false;
    }
    if (!walkFolders) {
        // Nothing to look at on the disk: the paths are placed as named.
        for (const QString& root : roots)
            m_Pending.append({CFoundPath::Kind::File, root, 0});
        m_FoundFiles = roots.size();
        const QMutexLocker lock(&m_Lock);
        m_WalkDone = true;
        PostSlice();
        return;
    }
    m_Thread.reset(QThread::create([this, roots, patterns] { Walk(roots, patterns); }));
    m_Thread->start();
}

void CFileAdder::Stop()
{
    m_Stop = true;
    m_SliceTimer.stop();
    if (m_Thread) {
        m_Thread->wait();
        m_Thread.reset();
    }
    m_Running = false;
    m_Pending.clear();
    const QMutexLocker lock(&m_Lock);
    m_Incoming.clear();
}

void CFileAdder::Walk(const QStringList& roots, const CNamePatterns& patterns)
{
    CWalkRules rules;
    rules.takeFile = [&patterns](const QString&, QStringView name) { return patterns.Matches(name); };
    // Found paths go to the window in batches: a slice for every few paths would cost the
    // window a turn (and a repaint) each.
    QList<CFoundPath> batch;
    QElapsedTimer sinceHandedOver;
    sinceHandedOver.start();
    const auto handOver = [&] {
        const QMutexLocker lock(&m_Lock);
        m_Incoming.append(std::exchange(batch, {}));
        PostSlice();
        sinceHandedOver.restart();
    };
    WalkPaths(roots, rules, [&](const CFoundPath& found) {
        if (found.kind == CFoundPath::Kind::File)
            ++m_FoundFiles;
        batch.append(found);
        if (batch.size() >= kBatch || sinceHandedOver.elapsed() >= kBatchMs)
            handOver();
        return !m_Stop;
    });
    handOver();
    const QMutexLocker lock(&m_Lock);
    m_WalkDone = true;
    PostSlice();
}

// With m_Lock held. One slice waits in the window's queue at most; it takes everything
// that came meanwhile.
void CFileAdder::PostSlice()
{
    if (m_SlicePosted)
        return;
    m_SlicePosted = true;
    QMetaObject::invokeMethod(this, &CFileAdder::RunSlice, Qt::QueuedConnection);
}

void CFileAdder::RunSlice()
{
    if (!m_Running)
        return;
    bool walkDone = false;
    {
        const QMutexLocker lock(&m_Lock);
        m_SlicePosted = false;
        m_Pending.append(m_Incoming);
        m_Incoming.clear();
        walkDone = m_WalkDone;
    }
    QElapsedTimer clock;
    clock.start();
    if (!PlacePending(kSliceMs, clock)) {
        m_Pending.remove(0, m_Next); // what is placed need not be kept while the rest waits
        m_Next = 0;
        // The rest after the window's turn: a timer, since a call posted now would run in
        // the same pass of posted calls, before any paint.
        m_SliceTimer.start();
        return;
    }
    m_Pending.clear();
    m_Next = 0;
    if (walkDone)
        Finish();
}

bool CFileAdder::PlacePending(qint64 deadlineMs, const QElapsedTimer& clock)
{
    QStringList files;
    while (m_Next < m_Pending.size()) {
        if (clock.elapsed() >= deadlineMs)
            return false;
        files.clear();
        while (m_Next < m_Pending.size() && files.size() < kFilesPerCall &&
               m_Pending[m_Next].kind == CFoundPath::Kind::File)
            files << m_Pending[m_Next++].path;
        if (!files.isEmpty()) {
            m_Store.AddFilePaths(files, m_Added);
            m_AddedFiles += files.size();
            continue;
        }
        const CFoundPath& found = m_Pending[m_Next++];
        switch (found.kind) {
        case CFoundPath::Kind::Folder:
            m_Store.ClearFolderErrors(found.path);
            break;
        case CFoundPath::Kind::FolderError:
            m_Store.AddFolderErrorNode(found.path, ErrorText(found.error));
            break;
        case CFoundPath::Kind::Missing:
            m_Missing.append(found);
            break;
        case CFoundPath::Kind::Skipped:
            m_Skipped.append(found);
            break;
        case CFoundPath::Kind::File:
            break;
        }
    }
    return true;
}

void CFileAdder::Finish()
{
    if (m_Thread) {
        m_Thread->wait(); // it has reported its end: this returns at once
        m_Thread.reset();
    }
    m_Running = false;
    emit finished();
}
