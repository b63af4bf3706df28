// SPDX-License-Identifier: MIT
// The default number of workers follows what the process may really use: its CPU affinity and
// its cgroup's CPU quota, read from a cgroup tree the test makes (v2, v1, nested, in a
// container's view), and, end to end, the workers quillmark-check starts.
#include "core/CpuCount.h"
#include "tests/support/CheckerProcess.h"
#include "tests/support/TempFiles.h"

#include <QProcess>
#include <QtTest>

namespace {

// "path=contents" entries below a fake "/".
using CTree = QList<QPair<QString, QByteArray>>;

const QByteArray kV2Mount = "30 20 0:26 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw\n";
const QByteArray kV1Mounts = "37 36 0:33 / /sys/fs/cgroup/cpu,cpuacct rw - cgroup cgroup rw,cpu,cpuacct\n"
                             "40 36 0:36 / /sys/fs/cgroup/memory rw - cgroup cgroup rw,memory\n";

} // namespace

class TestCpuCount : public QObject
{
    Q_OBJECT

private slots:
    void quotaAndAffinity_data();
    void quotaAndAffinity();
    void checkerStartsThatManyWorkers();
};

void TestCpuCount::quotaAndAffinity_data()
{
    QTest::addColumn<CTree>("tree");
    QTest::addColumn<int>("affinity");
    QTest::addColumn<int>("expected");
    const QByteArray inPod = "0::/kubepods/pod1/c1\n";
    QTest::newRow("no cgroup files") << CTree{} << 12 << 12;
    QTest::newRow("v2 without a limit") << CTree{{"proc/self/mountinfo", kV2Mount},
                                                 {"proc/self/cgroup", inPod},
                                                 {"sys/fs/cgroup/kubepods/pod1/c1/cpu.max", "max 100000\n"}}
                                        << 16 << 16;
    QTest::newRow("v2, 2 CPUs") << CTree{{"proc/self/mountinfo", kV2Mount},
                                         {"proc/self/cgroup", inPod},
                                         {"sys/fs/cgroup/kubepods/pod1/c1/cpu.max", "200000 100000\n"}}
                                << 16 << 2;
    QTest::newRow("v2, 1.5 CPUs round up")
        << CTree{{"proc/self/mountinfo", kV2Mount},
                 {"proc/self/cgroup", inPod},
                 {"sys/fs/cgroup/kubepods/pod1/c1/cpu.max", "150000 100000\n"}}
        << 16 << 2;
    QTest::newRow("v2, a fraction of one CPU")
        << CTree{{"proc/self/mountinfo", kV2Mount},
                 {"proc/self/cgroup", inPod},
                 {"sys/fs/cgroup/kubepods/pod1/c1/cpu.max", "20000 100000\n"}}
        << 16 << 1;
    QTest::newRow("v2, the pod's limit above the container's")
        << CTree{{"proc/self/mountinfo", kV2Mount},
                 {"proc/self/cgroup", inPod},
                 {"sys/fs/cgroup/kubepods/pod1/cpu.max", "300000 100000\n"},
                 {"sys/fs/cgroup/kubepods/pod1/c1/cpu.max", "max 100000\n"}}
        << 16 << 3;
    QTest::newRow("v2, the affinity lower than the quota")
        << CTree{{"proc/self/mountinfo", kV2Mount},
                 {"proc/self/cgroup", inPod},
                 {"sys/fs/cgroup/kubepods/pod1/c1/cpu.max", "800000 100000\n"}}
        << 4 << 4;
    // Inside a container with its own cgroup namespace, its cgroup is "/" at the mount's top.
    QTest::newRow("v2 in a cgroup namespace") << CTree{{"proc/self/mountinfo", kV2Mount},
                                                       {"proc/self/cgroup", "0::/\n"},
                                                       {"sys/fs/cgroup/cpu.max", "400000 100000\n"}}
                                              << 15 << 4;
    QTest::newRow("v1, 3 CPUs") << CTree{{"proc/self/mountinfo", kV1Mounts},
                                         {"proc/self/cgroup",
                                          "4:memory:/docker/x\n3:cpu,cpuacct:/docker/x\n"},
                                         {"sys/fs/cgroup/cpu,cpuacct/docker/x/cpu.cfs_quota_us", "300000\n"},
                                         {"sys/fs/cgroup/cpu,cpuacct/docker/x/cpu.cfs_period_us", "100000\n"}}
                                << 15 << 3;
    QTest::newRow("v1 without a limit")
        << CTree{{"proc/self/mountinfo", kV1Mounts},
                 {"proc/self/cgroup", "3:cpu,cpuacct:/docker/x\n"},
                 {"sys/fs/cgroup/cpu,cpuacct/docker/x/cpu.cfs_quota_us", "-1\n"},
                 {"sys/fs/cgroup/cpu,cpuacct/docker/x/cpu.cfs_period_us", "100000\n"}}
        << 15 << 15;
    // The mount shows the hierarchy from the container's own cgroup down.
    QTest::newRow("v1 mounted from the container's cgroup")
        << CTree{{"proc/self/mountinfo",
                  "37 36 0:33 /docker/x /sys/fs/cgroup/cpu rw - cgroup cgroup rw,cpu\n"},
                 {"proc/self/cgroup", "3:cpu:/docker/x\n"},
                 {"sys/fs/cgroup/cpu/cpu.cfs_quota_us", "200000\n"},
                 {"sys/fs/cgroup/cpu/cpu.cfs_period_us", "100000\n"}}
        << 15 << 2;
    QTest::newRow("unreadable numbers") << CTree{{"proc/self/mountinfo", kV2Mount},
                                                 {"proc/self/cgroup", "0::/\n"},
                                                 {"sys/fs/cgroup/cpu.max", "lots 100000\n"}}
                                        << 8 << 8;
}

void TestCpuCount::quotaAndAffinity()
{
    QFETCH(CTree, tree);
    QFETCH(int, affinity);
    QFETCH(int, expected);
    CTempFiles files;
    for (const auto& [path, bytes] : tree)
        files.Write(path, bytes);
    QCOMPARE(UsableCpuCount(QFile::encodeName(files.PathOf(QString())), affinity), expected);
}

// quillmark-check without -j in a pod limited to 2 CPUs, and under taskset with 1: the workers
// it starts are counted by a wrapper around the real worker. Two pages a worker, so that every
// worker holds a file and the checker waits for it: a worker given nothing may be ended before
// its wrapper writes its line, or write it after the checker ended.
void TestCpuCount::checkerStartsThatManyWorkers()
{
    const int cores = AffinityCpuCount();
    CTempFiles files;
    for (int i = 0; i < std::max(24, 2 * cores); ++i)
        files.Write(QStringLiteral("site/p%1.html").arg(i), "<p>x");
    files.Write("root/proc/self/mountinfo", kV2Mount);
    files.Write("root/proc/self/cgroup", "0::/pod\n");
    files.Write("root/sys/fs/cgroup/pod/cpu.max", "200000 100000\n");
    const QString log = files.PathOf(QStringLiteral("started"));
    const QString wrapper = files.Write(QStringLiteral("worker.sh"),
                                        QStringLiteral("#!/bin/sh\necho started >> '%1'\nexec '%2' \"$@\"\n")
                                            .arg(log, qEnvironmentVariable("QUILLMARK_WORKER"))
                                            .toUtf8());
    QVERIFY(QFile::setPermissions(wrapper, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUILLMARK_WORKER"), wrapper);
    env.remove(QStringLiteral("QUILLMARK_WORKERS"));
    const auto started = [&] {
        const int count = int(CTempFiles::ReadOr(log, QByteArray()).count('\n'));
        QFile::remove(log);
        return count;
    };

    QVERIFY(RunChecker({"site"}, files.PathOf(QString()), {}, env).status == 1);
    QCOMPARE(started(), cores);

    env.insert(QStringLiteral("QUILLMARK_CGROUP_ROOT"), files.PathOf(QStringLiteral("root")));
    QVERIFY(RunChecker({"site"}, files.PathOf(QString()), {}, env).status == 1);
    QCOMPARE(started(), std::min(cores, 2));
    // -j still says how many.
    QVERIFY(RunChecker({"-j3", "site"}, files.PathOf(QString()), {}, env).status == 1);
    QCOMPARE(started(), 3);

    env.remove(QStringLiteral("QUILLMARK_CGROUP_ROOT"));
    QProcess taskset;
    taskset.setProcessEnvironment(env);
    taskset.setWorkingDirectory(files.PathOf(QString()));
    taskset.start(QStringLiteral("taskset"), {"-c", "0", CheckerProgram(), "site"});
    QVERIFY(taskset.waitForFinished(120000));
    QCOMPARE(taskset.exitCode(), 1);
    QCOMPARE(started(), 1);
}

QTEST_GUILESS_MAIN(TestCpuCount)
#include "tst_cpucount.moc"
