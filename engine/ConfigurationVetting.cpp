// SPDX-License-Identifier: MIT
#include "engine/ConfigurationVetting.h"

#include "core/TextDigest.h"
#include "engine/CheckProtocol.h"
#include "engine/CheckRunner.h"

#include <QHash>
#include <QMutex>
#include <QProcess>
#include <atomic>
#include <cstring>

namespace {

struct CVerdict
{
    bool loads = true;
    QString why;
};

QMutex g_Mutex;
QHash<QByteArray, CVerdict> g_Verdicts;
std::atomic<bool> g_Trusted{false};

// The text decides: the profile's own lines are ones libtidy reads.
QByteArray KeyOf(const CRunConfiguration& configuration)
{
    return TextDigest(*configuration.text);
}

// How long a probe may take: a very large configuration takes libtidy a while to read.
constexpr int kProbeMs = 60000;

// Loads the configuration in a worker of its own and says how that went; no verdict when it
// could not tell (no worker program, or one that does not work here).
std::optional<CVerdict> Probe(const CRunConfiguration& configuration)
{
    const QString program = WorkerProgram();
    if (program.isEmpty())
        return std::nullopt;
    QProcess worker;
    worker.setProgram(program);
    worker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    worker.start(QIODevice::ReadWrite);
    if (!worker.waitForStarted(kProbeMs))
        return std::nullopt;
    worker.write(CheckProtocol::EncodeConfiguration(configuration));
    worker.closeWriteChannel(); // with no request after it, the worker ends once it has answered
    CheckProtocol::CFrameReader reader;
    while (worker.waitForReadyRead(kProbeMs)) {
        reader.Append(worker.readAllStandardOutput());
        QStringList messages;
        if (const std::optional<QByteArray> frame = reader.Next())
            if (CheckProtocol::DecodeConfigurationRead(*frame, messages)) {
                worker.waitForFinished(kProbeMs);
                return CVerdict{};
            }
    }
    if (worker.state() != QProcess::NotRunning) {
        worker.kill();
        worker.waitForFinished();
        return std::nullopt;
    }
    if (worker.exitStatus() != QProcess::CrashExit)
        return std::nullopt;
    const char* name = ::strsignal(worker.exitCode());
    return CVerdict{false, name ? QString::fromLocal8Bit(name) : worker.errorString()};
}

} // namespace

namespace ConfigurationVetting {

void Record(const CRunConfiguration& configuration, bool loads, const QString& why)
{
    if (!configuration.text)
        return;
    const QMutexLocker lock(&g_Mutex);
    g_Verdicts.insert(KeyOf(configuration), {loads, why});
}

bool LoadsSafely(const CRunConfiguration& configuration, QString* why)
{
    if (!configuration.text || g_Trusted.load())
        return true;
    const QByteArray key = KeyOf(configuration);
    {
        const QMutexLocker lock(&g_Mutex);
        const auto known = g_Verdicts.constFind(key);
        if (known != g_Verdicts.constEnd()) {
            if (why)
                *why = known->why;
            return known->loads;
        }
    }
    const std::optional<CVerdict> verdict = Probe(configuration);
    if (!verdict)
        return true; // nothing to ask: the name guard stands alone
    const QMutexLocker lock(&g_Mutex);
    g_Verdicts.insert(key, *verdict);
    if (why)
        *why = verdict->why;
    return verdict->loads;
}

void TrustThisProcess()
{
    g_Trusted.store(true);
}

} // namespace ConfigurationVetting
