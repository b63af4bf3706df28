// SPDX-License-Identifier: MIT
#include "results/ResultsCache.h"

#include "core/FileIO.h"
#include "core/TextFormat.h"
#include "results/ResultsStore.h"

#include <QDir>
#include <QStandardPaths>
#include <cerrno>

CResultsCache::CResultsCache(CResultsStore& store, QObject* parent)
    : CReportLoader(store, parent), m_Store(store)
{
}

QString CResultsCache::DefaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/results.json");
}

bool CResultsCache::Save(QString& error)
{
    Finish();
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
    Finish();
    if (files.isEmpty() || CheckRegularFile(m_Path) == ENOENT)
        return;
    Start(m_Path, QStringLiteral("/"), FileOrigin::LastRun, files);
}
