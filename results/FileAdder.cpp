#include "results/FileAdder.h"

#include "results/ResultsTree.h"

#include <QElapsedTimer>
#include <QThread>

namespace {
// Files handed to the tree in one call: enough to share the folder lookups, few enough to
// look at the clock often.
constexpr qsizetype kFilesPerCall = 256;
} // namespace

CFileAdder::CFileAdder(CResultsTree& tree, QObject* parent) : QObject(parent), m_Tree(tree) {}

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
    m_Pending.clear();
    m_Next = 0;
    {
        const QMutexLocker lock(&m_Lock);
        m_Incoming.clear();
        m_WalkDone = false;
        m_SlicePosted = false;
    }
    m_Thread.reset(
        QThread::create([this, roots, patterns, walkFolders] { Walk(roots, patterns, walkFolders); }));
    m_Thread->start();
}

void CFileAdder::Stop()
{
    m_Stop = true;
    if (m_Thread) {
        m_Thread->wait();
        m_Thread.reset();
    }
    m_Running = false;
    m_Pending.clear();
    const QMutexLocker lock(&m_Lock);
    m_Incoming.clear();
}

void CFileAdder::Walk(const QStringList& roots, const CNamePatterns& patterns, bool walkFolders)
{
    if (walkFolders) {
        CWalkRules rules;
        rules.takeFile = [&patterns](const QString&, QStringView name) { return patterns.Matches(name); };
        WalkPaths(roots, rules, [this](const CFoundPath& found) { return Take(found); });
    } else {
        for (const QString& root : roots) {
            if (!Take({CFoundPath::Kind::File, root, 0}))
                break;
        }
    }
    const QMutexLocker lock(&m_Lock);
    m_WalkDone = true;
    PostSlice();
}

bool CFileAdder::Take(const CFoundPath& found)
{
    if (found.kind == CFoundPath::Kind::File)
        ++m_FoundFiles;
    const QMutexLocker lock(&m_Lock);
    m_Incoming.append(found);
    PostSlice();
    return !m_Stop;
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
        const QMutexLocker lock(&m_Lock);
        PostSlice(); // the rest after the window's turn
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
            m_Tree.AddFilePaths(files);
            m_AddedFiles += files.size();
            continue;
        }
        const CFoundPath& found = m_Pending[m_Next++];
        switch (found.kind) {
        case CFoundPath::Kind::Folder:
            m_Tree.ClearFolderErrors(found.path);
            break;
        case CFoundPath::Kind::FolderError:
            m_Tree.AddFolderErrorNode(found.path, found.error);
            break;
        case CFoundPath::Kind::Missing:
            m_Missing.append(found);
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
