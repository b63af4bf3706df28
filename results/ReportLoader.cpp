// SPDX-License-Identifier: MIT
#include "results/ReportLoader.h"

#include "results/ResultsStore.h"

#include <QElapsedTimer>
#include <QThread>

CReportLoader::CReportLoader(CResultsStore& store, QObject* parent) : QObject(parent), m_Store(store)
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

CReportLoader::~CReportLoader()
{
    if (m_Reader) {
        m_Reader->wait();
        delete m_Reader;
    }
}

void CReportLoader::Start(const QString& path, const QString& folder, int origin,
                          std::optional<QHash<QString, CResultNode>> only)
{
    Finish();
    if (m_Reader) {
        m_Reader->wait();
        delete m_Reader;
    }
    m_Origin = origin;
    m_Only = std::move(only);
    m_Read = std::make_shared<CRead>();
    m_Loading = true;
    // The reader fills what it holds; it hears back through a queued call, dropped by Qt when
    // the loader is gone first (its destructor waits for the reader).
    std::shared_ptr<CRead> read = m_Read;
    m_Reader = QThread::create([read, path, folder, this] {
        read->ok = ReportFile::ReadFile(path, folder, read->files, read->error);
        QMetaObject::invokeMethod(this, &CReportLoader::OnRead, Qt::QueuedConnection);
    });
    m_Reader->setObjectName(QStringLiteral("report reader"));
    m_Reader->start();
}

void CReportLoader::OnRead()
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

bool CReportLoader::Wanted(const CReportedFile& file) const
{
    if (!m_Only)
        return true;
    // Only the files still listed, and not checked since the start: theirs are newer.
    const CResultNode node = m_Only->value(file.path);
    return node && m_Store.GetNodeKind(node) == NodeKind::File && m_Store.GetNodeState(node) == 0 &&
           m_Store.GetNodePath(node) == file.path;
}

void CReportLoader::PutSlice(size_t count)
{
    std::vector<CReportedFile>& files = m_Read->files;
    std::vector<CReportedFile> slice;
    for (; m_Next < files.size() && slice.size() < count; ++m_Next)
        if (Wanted(files[m_Next]))
            slice.push_back(std::move(files[m_Next]));
    m_Put += ReportFile::AddToStore(m_Store, slice, m_Origin);
    if (m_Next < files.size())
        return;
    m_Slices.stop();
    m_Loading = false;
    m_Read.reset();
    m_Only.reset();
    const QList<CResultNode> put = std::move(m_Put);
    m_Put.clear();
    emit loaded(put);
}

void CReportLoader::Finish()
{
    if (!m_Loading)
        return;
    m_Reader->wait();
    OnRead(); // the queued call then finds it done
    if (m_Loading)
        PutSlice(SIZE_MAX);
}
