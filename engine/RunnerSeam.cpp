#include "engine/RunnerSeam.h"

#include "core/FileIO.h"
#include "engine/TidyRun.h"

#include <QElapsedTimer>
#include <QTimer>

CCheckResult ResultOfReport(const QByteArray& report, const CReportParser::HiddenTest& isHidden)
{
    CCheckResult result;
    CReportParser::ParseReport(report, isHidden,
                               [&result](const CTidyMessage& message, const QString& display, int kind) {
                                   result.messages.append({message, display, kind});
                                   result.state = std::max(result.state, kind);
                               });
    if (result.state == Kind::None)
        result.state = Kind::Clean;
    return result;
}

void CSerialRunner::Start(const QList<CCheckJob>& jobs, const CCheckOptions& options)
{
    m_Jobs = jobs;
    m_Options = options;
    m_Next = 0;
    m_Running = true;
    const int generation = ++m_Generation;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_Generation)
            RunSlice();
    });
}

void CSerialRunner::Cancel()
{
    ++m_Generation;
    if (!m_Running)
        return;
    m_Running = false;
    emit finished();
}

void CSerialRunner::RunSlice()
{
    if (!m_Running)
        return;
    QElapsedTimer clock;
    clock.start();
    const qsizetype first = m_Next;
    QList<CCheckResult> results;
    while (m_Next < m_Jobs.size() && clock.elapsed() < 10) {
        const CCheckJob& job = m_Jobs[m_Next++];
        CFileReadResult file;
        if (job.text) {
            file.ok = true;
            file.bytes = *job.text;
        } else {
            file = ReadWholeFile(job.path);
        }
        if (!file.ok) {
            CCheckResult failed;
            failed.error = file.error;
            failed.state = Kind::Error;
            results.append(failed);
            continue;
        }
        results.append(
            ResultOfReport(TidyText(file.bytes, m_Options.configFileName, false).report, m_Options.isHidden));
    }
    emit resultsReady(first, results);
    if (m_Next < m_Jobs.size()) {
        const int generation = m_Generation;
        QTimer::singleShot(0, this, [this, generation] {
            if (generation == m_Generation)
                RunSlice();
        });
        return;
    }
    m_Running = false;
    emit finished();
}
