// SPDX-License-Identifier: MIT
#include "results/ResultsCache.h"

#include "core/FileIO.h"
#include "core/TextFormat.h"
#include "results/ResultsStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QThread>
#include <cerrno>

CResultsCache::CResultsCache(CResultsStore& store, QObject* parent) : QObject(parent), m_Store(store)
{
    m_Slices.setInterval(0);
    // Slices of a few milliseconds each, so that the window answers between them.
    connect(&m_Slices, &QTimer::timeout, this, [this] {
        QElapsedTimer clock;
        clock.start();
        do
            PutSlice(size_t(m_SliceFiles));
        while (m_Loading && m_Read && m_Read->done && clock.elapsed() < 8);
    });
}

CResultsCache::~CResultsCache()
{
    if (m_Reader) {
        m_Reader->wait();
        delete m_Reader;
    }
}

QString CResultsCache::DefaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/results.json");
}

bool CResultsCache::Save(QString& error)
{
    FinishLoading();
    const qsizetype slash = m_Path.lastIndexOf(u'/');
    if (slash > 0 && !QDir().mkpath(m_Path.left(slash))) {
        error = ErrorText(EACCES);
        return false;
    }
    int code = 0;
    if (!WriteFileSafely(m_Path, ReportFile::Write(m_Store, QStringLiteral("quillmark"), kMaxBytes), code)) {
        error = ErrorText(code);
        return false;
    }
    return true;
}

void CResultsCache::Load(const QHash<QString, CResultNode>& files)
{
    FinishLoading();
    if (files.isEmpty() || CheckRegularFile(m_Path) == ENOENT)
        return;
    m_Wanted = files;
    m_Read = std::make_shared<CRead>();
    m_Loading = true;
    // The reader holds what it fills; the window hears of it through the queued call,
    // dropped by Qt when the cache is gone first (its destructor waits for the reader).
    std::shared_ptr<CRead> read = m_Read;
    const QString path = m_Path;
    if (m_Reader) {
        m_Reader->wait();
        delete m_Reader;
    }
    m_Reader = QThread::create([read, path, this] {
        read->ok = ReportFile::ReadFile(path, QStringLiteral("/"), read->files, read->error);
        QMetaObject::invokeMethod(this, &CResultsCache::OnRead, Qt::QueuedConnection);
    });
    m_Reader->setObjectName(QStringLiteral("results cache reader"));
    m_Reader->start();
}

void CResultsCache::OnRead()
{
    if (!m_Read || m_Read->done)
        return;
    m_Read->done = true;
    if (!m_Read->ok) {
        m_Loading = false;
        const QString why = m_Read->error;
        m_Read.reset();
        emit unreadable(why);
        return;
    }
    m_Next = 0;
    m_Put.clear();
    m_Slices.start();
}

void CResultsCache::PutSlice(size_t count)
{
    std::vector<CReportedFile>& files = m_Read->files;
    std::vector<CReportedFile> slice;
    for (; m_Next < files.size() && slice.size() < count; ++m_Next) {
        CReportedFile& file = files[m_Next];
        const CResultNode node = m_Wanted.value(file.path);
        // Only the files still listed, and not checked since the start: theirs are newer.
        if (node && m_Store.GetNodeKind(node) == NodeKind::File && m_Store.GetNodeState(node) == 0 &&
            m_Store.GetNodePath(node) == file.path)
            slice.push_back(std::move(file));
    }
    m_Put += ReportFile::AddToStore(m_Store, slice, FileOrigin::LastRun);
    if (m_Next < files.size())
        return;
    m_Slices.stop();
    m_Loading = false;
    m_Read.reset();
    m_Wanted.clear();
    const QList<CResultNode> put = std::move(m_Put);
    m_Put.clear();
    emit loaded(put);
}

void CResultsCache::FinishLoading()
{
    if (!m_Loading)
        return;
    m_Reader->wait();
    OnRead(); // the queued call then finds it done
    if (m_Loading)
        PutSlice(SIZE_MAX);
}
