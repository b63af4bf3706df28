// SPDX-License-Identifier: MIT
// The README's Slurm job array against a real single-node Slurm: munged, slurmctld and slurmd
// started by the test, as root, in a folder of its own with ports of their own, and stopped
// after. The merged report of integrations/slurm/check-site.sh equals one whole run. Where the
// daemons cannot start (not root, Slurm not installed) the test is skipped and says why.
#include "tests/support/CheckerProcess.h"
#include "tests/support/TempFiles.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QtTest>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// A port no one listens on now.
int FreePort()
{
    // Binding to port 0 on the loopback address lets the kernel choose a port, and getsockname
    // then reads which one it was. The socket is closed before returning, so the number is free
    // for the daemon but not reserved. A failed socket, bind or getsockname call leaves 0.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

// Runs a program to its end and returns its standard output. Standard error and the exit code are
// dropped, so callers judge by the text alone.
QByteArray Output(const QString& program, const QStringList& arguments, const QProcessEnvironment& env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    // This is also false when the program could not be started; kill then has nothing to do and
    // the result is empty. After a real timeout the second wait reaps the killed process before
    // the QProcess object goes.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
    }
    return process.readAllStandardOutput();
}

// munged, slurmctld and slurmd of one test, each a child process; stopped, whatever happened,
// when the cluster goes.
class CSlurmCluster
{
public:
    explicit CSlurmCluster(const QString& folder) : m_Folder(folder) {}
    // Stops the daemons in the reverse of their start order. Each has ten seconds to end by itself
    // before it is killed. This also covers a Start that gave up halfway, since m_Daemons holds
    // what was launched until then.
    ~CSlurmCluster()
    {
        // The node first, so that nothing is left running on it; each by its own process.
        for (auto it = m_Daemons.rbegin(); it != m_Daemons.rend(); ++it) {
            (*it)->terminate();
            if (!(*it)->waitForFinished(10000)) {
                (*it)->kill();
                (*it)->waitForFinished();
            }
        }
    }

    // Empty when the cluster is up with its node idle; else why it could not start.
    QString Start()
    {
        if (::geteuid() != 0)
            return QStringLiteral("Slurm's daemons need root");
        // The two folders are searched in place of PATH, because an account's PATH often lacks
        // /usr/sbin.
        for (const char* program : {"munged", "slurmctld", "slurmd", "sbatch", "squeue", "sinfo"})
            if (QStandardPaths::findExecutable(QLatin1String(program), {"/usr/sbin", "/usr/bin"}).isEmpty())
                return QStringLiteral("%1 is not installed (Debian's slurm-wlm and munge)").arg(program);
        const QString munge = m_Folder + QStringLiteral("/munge");
        // This makes m_Folder too, the parent, where Launch and WriteConfiguration put their
        // files.
        QDir().mkpath(munge);
        // Mode 0711: munged wants its socket's folder to be passable for all users, while group
        // and others can neither list nor write it.
        QFile::setPermissions(munge, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                         QFileDevice::ExeOther);
        QFile key(munge + QStringLiteral("/munge.key"));
        QFile random(QStringLiteral("/dev/urandom"));
        // A short read from the random device makes the write short as well, so the comparison
        // with 1024 covers both.
        if (!random.open(QIODevice::ReadOnly) || !key.open(QIODevice::WriteOnly) ||
            key.write(random.read(1024)) != 1024)
            return QStringLiteral("no munge key could be made");
        // Closing flushes the key to disk before munged reads it.
        key.close();
        // munged objects to a key that others can read.
        key.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // -F keeps munged in the foreground, and -D below does the same for the Slurm daemons. A
        // daemon that forked away would no longer be the child that the destructor stops. For
        // munged -f means force; for the other two it names the configuration file.
        Launch("munged", {"-F", "-f", "--socket=" + munge + "/socket", "--key-file=" + key.fileName(),
                          "--log-file=" + munge + "/log", "--pid-file=" + munge + "/pid",
                          "--seed-file=" + munge + "/seed"});
        if (!WaitFor([&] { return QFileInfo::exists(munge + "/socket"); }, 10))
            return QStringLiteral("munged did not start: ") + CTempFiles::ReadOr(munge + "/log", "no log");
        // Has to come before both Slurm daemons, which read the file as they start.
        WriteConfiguration(munge + "/socket");
        Launch("slurmctld", {"-D", "-f", ConfigFile()});
        QThread::msleep(500);
        Launch("slurmd", {"-D", "-f", ConfigFile()});
        // With one node in one partition, sinfo prints a single state. A node that does not
        // respond is shown as "idle*", which does not compare equal, so the wait goes on until it
        // has registered.
        const bool idle = WaitFor(
            [&] {
                return Output("sinfo", {"-h", "-o", "%t"}, Environment()).trimmed() == "idle";
            },
            30);
        if (!idle)
            return QStringLiteral("the node did not become idle; slurmctld: %1; slurmd: %2")
                .arg(QString::fromUtf8(CTempFiles::ReadOr(m_Folder + "/slurmctld.log", "no log").right(400)),
                     QString::fromUtf8(CTempFiles::ReadOr(m_Folder + "/slurmd.log", "no log").right(400)));
        return QString();
    }

    QString ConfigFile() const { return m_Folder + QStringLiteral("/slurm.conf"); }

    // SLURM_CONF leads daemons and client commands alike to this test's cluster instead of the
    // system's configuration.
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SLURM_CONF"), ConfigFile());
        return env;
    }

    // Polls about five times a second. The condition is tested before the deadline, so it runs at
    // least once even with 0 seconds, and a slow call to it can stretch the wait past the limit.
    static bool WaitFor(const std::function<bool()>& done, int seconds)
    {
        const QDeadlineTimer deadline(seconds * 1000);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(200);
        }
        return true;
    }

private:
    // A program that does not start is noticed by the WaitFor that follows in Start. The order of
    // calls here fixes the order of stopping.
    void Launch(const char* program, const QStringList& arguments)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(Environment());
        process->setStandardOutputFile(m_Folder + u'/' + QLatin1String(program) + QStringLiteral(".out"));
        // Appending keeps this second opening of the same file from emptying it.
        process->setStandardErrorFile(m_Folder + u'/' + QLatin1String(program) + QStringLiteral(".out"),
                                      QIODevice::Append);
        process->start(QLatin1String(program), arguments);
        process->waitForStarted();
        m_Daemons.push_back(std::move(process));
    }

    void WriteConfiguration(const QString& mungeSocket) const
    {
        const QByteArray node = Output("slurmd", {"-C"}, Environment()).split('\n').value(0);
        // "NodeName=" is 9 characters long. For "NodeName=box CPUs=4" the space is at 12, so 3
        // characters from 9 on give "box".
        const QString host = QString::fromLatin1(node.mid(9, node.indexOf(' ') - 9)); // NodeName=host
        const QString f = m_Folder;
        // State, spool, process ids and logs stay in the test's folder. cons_tres with CR_CPU
        // hands out single CPUs, so array tasks can share the one node. Neither accounting nor
        // process tracking needs a further service. The line printed by slurmd -C is used whole,
        // so the node is declared with the hardware it really has.
        QStringList lines{"ClusterName=quillmark-test",
                          "SlurmctldHost=" + host,
                          QStringLiteral("SlurmctldPort=%1").arg(FreePort()),
                          QStringLiteral("SlurmdPort=%1").arg(FreePort()),
                          "AuthType=auth/munge",
                          "AuthInfo=socket=" + mungeSocket,
                          "CredType=cred/munge",
                          "SlurmUser=root",
                          "SlurmdUser=root",
                          "StateSaveLocation=" + f + "/state",
                          "SlurmdSpoolDir=" + f + "/spool",
                          "SlurmctldPidFile=" + f + "/slurmctld.pid",
                          "SlurmdPidFile=" + f + "/slurmd.pid",
                          "SlurmctldLogFile=" + f + "/slurmctld.log",
                          "SlurmdLogFile=" + f + "/slurmd.log",
                          "ProctrackType=proctrack/linuxproc",
                          "TaskPlugin=task/none",
                          "SelectType=select/cons_tres",
                          "SelectTypeParameters=CR_CPU",
                          "SchedulerType=sched/builtin",
                          "JobAcctGatherType=jobacct_gather/none",
                          "AccountingStorageType=accounting_storage/none",
                          "MpiDefault=none",
                          "SwitchType=switch/none",
                          "ReturnToService=2",
                          QString::fromLatin1(node) + " State=UNKNOWN",
                          "PartitionName=test Nodes=" + host + " Default=YES MaxTime=INFINITE State=UP"};
        QDir().mkpath(f + "/state");
        QDir().mkpath(f + "/spool");
        CTempFiles::WriteTo(ConfigFile(), lines.join(u'\n').toUtf8() + '\n');
    }

    QString m_Folder;
    std::vector<std::unique_ptr<QProcess>> m_Daemons;
};

} // namespace

class TestSlurm : public QObject
{
    Q_OBJECT

private slots:
    void jobArrayMergedEqualsTheWholeRun();
};

void TestSlurm::jobArrayMergedEqualsTheWholeRun()
{
    // Declared before the cluster and so destroyed after it: the folder outlasts the daemons that
    // write to it.
    CTempFiles files;
    CSlurmCluster cluster(files.PathOf(QStringLiteral("slurm")));
    if (const QString why = cluster.Start(); !why.isEmpty())
        QSKIP(qPrintable(why));

    // Five folders of twelve pages. Every third page, 0, 3, up to 57, has the unknown tag: the 20
    // errors expected in the summary.
    for (int i = 0; i < 60; ++i)
        files.Write(QStringLiteral("work/site/%1/p%2.html").arg(i % 5).arg(i),
                    i % 3 == 0 ? QByteArray("<p>x<zzz>\n") : QByteArray("<p>x"));
    const QString work = files.PathOf(QStringLiteral("work"));
    QProcessEnvironment env = cluster.Environment();
    // Putting the checker's folder first makes a lookup by name find the program under test;
    // sbatch passes the environment on to its jobs by default.
    env.insert("PATH", QFileInfo(CheckerProgram()).absolutePath() + u':' + env.value("PATH"));
    QProcess submit;
    submit.setProcessEnvironment(env);
    submit.setWorkingDirectory(work);
    submit.start(QStringLiteral(QUILLMARK_SOURCE_DIR "/integrations/slurm/check-site.sh"),
                 {"site", "reports", "4", "3"});
    QVERIFY(submit.waitForFinished(60000));
    QVERIFY2(submit.exitCode() == 0, submit.readAllStandardError().constData());
    // The script's output is taken as the merge job's id, which scontrol is asked about below.
    const QString merge = QString::fromLatin1(submit.readAllStandardOutput().trimmed());
    // An empty queue means that no job is pending or running, so the merge has ended too.
    QVERIFY2(CSlurmCluster::WaitFor([&] { return Output("squeue", {"-h"}, env).trimmed().isEmpty(); }, 180),
             Output("squeue", {}, env).constData());

    // Same folder and same relative argument as the array, so the paths in the two reports can
    // match byte for byte.
    const CCheckerRun whole = RunChecker({"--summary", "site"}, work);
    QCOMPARE(CTempFiles::Read(files.PathOf(QStringLiteral("work/quillmark-merge.log"))), whole.out);
    // Equality alone would also hold for two empty reports.
    QVERIFY(whole.out.contains("summary: 60 files, 0 not checked: 20 errors"));
    // The merge job's exit status is the site's verdict.
    QVERIFY2(Output("scontrol", {"show", "job", merge}, env)
                 .contains(QByteArray("ExitCode=") + QByteArray::number(whole.status) + ":0"),
             Output("scontrol", {"show", "job", merge}, env).constData());
    // Four shards, each with its part of the files, checked with the CPUs Slurm gave the task.
    for (int k = 1; k <= 4; ++k) {
        // Unreadable JSON gives an empty object whose index reads as 0, which no k from 1 to 4
        // equals.
        const QJsonObject shard =
            QJsonDocument::fromJson(
                CTempFiles::Read(files.PathOf(QStringLiteral("work/reports/shard-%1.json").arg(k))))
                .object();
        QCOMPARE(shard["shard"]["index"].toInt(), k);
        QCOMPARE(shard["shard"]["count"].toInt(), 4);
    }
}

// No window is shown, so a QCoreApplication without a display is enough.
QTEST_GUILESS_MAIN(TestSlurm)
#include "tst_slurm.moc"
