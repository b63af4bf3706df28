// SPDX-License-Identifier: MIT
#include "core/CpuCount.h"

#include <QFile>
#include <QList>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <optional>
#include <sched.h>

namespace {

// System files (not the user's): /proc and /sys report a size of 0, so they are read to
// their end.
QByteArray ReadSystemFile(const QByteArray& path)
{
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The quota of one cgroup folder as a number of CPUs; nullopt when it sets none.
std::optional<double> QuotaOf(const QByteArray& folder, bool v2)
{
    if (v2) {
        const QList<QByteArray> fields = ReadSystemFile(folder + "/cpu.max").simplified().split(' ');
        bool quotaOk = false, periodOk = false;
        const double quota = fields.value(0).toDouble(&quotaOk);
        const double period = fields.size() > 1 ? fields[1].toDouble(&periodOk) : 100000.0;
        if (fields.size() > 1 && !periodOk)
            return std::nullopt;
        return quotaOk && quota > 0 && period > 0 ? std::optional(quota / period) : std::nullopt;
    }
    bool quotaOk = false, periodOk = false;
    const double quota = ReadSystemFile(folder + "/cpu.cfs_quota_us").trimmed().toDouble(&quotaOk);
    const double period = ReadSystemFile(folder + "/cpu.cfs_period_us").trimmed().toDouble(&periodOk);
    return quotaOk && periodOk && quota > 0 && period > 0 ? std::optional(quota / period) : std::nullopt;
}

// One mount of a cgroup hierarchy that holds the CPU controller.
struct CCgroupMount
{
    QByteArray root;       // the folder of the hierarchy mounted there
    QByteArray mountPoint; // where
    bool v2 = false;
};

// From /proc/self/mountinfo: "id parent dev root mountpoint options [tags] - type source super".
QList<CCgroupMount> CpuMounts(const QByteArray& root)
{
    QList<CCgroupMount> mounts;
    for (const QByteArray& line : ReadSystemFile(root + "/proc/self/mountinfo").split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype dash = fields.indexOf("-");
        if (dash < 5 || fields.size() <= dash + 3)
            continue;
        const QByteArray type = fields.value(dash + 1);
        const bool v1 = type == "cgroup" && fields.value(dash + 3).split(',').contains("cpu");
        if (type == "cgroup2" || v1)
            mounts.append({fields[3], fields[4], type == "cgroup2"});
    }
    return mounts;
}

// The process's cgroup in the hierarchy: "0::/path" for v2, "N:cpu,cpuacct:/path" for v1.
QByteArray CgroupPath(const QByteArray& root, bool v2)
{
    for (const QByteArray& line : ReadSystemFile(root + "/proc/self/cgroup").split('\n')) {
        const QList<QByteArray> fields = line.split(':');
        if (fields.size() < 3)
            continue;
        const bool match =
            v2 ? fields[0] == "0" && fields[1].isEmpty() : fields[1].split(',').contains("cpu");
        if (match)
            return line.mid(fields[0].size() + fields[1].size() + 2);
    }
    return {};
}

// The lowest quota from the process's cgroup up to the mount's top.
std::optional<double> LowestQuota(const QByteArray& root, const CCgroupMount& mount)
{
    QByteArray path = CgroupPath(root, mount.v2);
    if (path.isEmpty())
        return std::nullopt;
    // The mount shows the hierarchy from its own root down (a container sees its cgroup as "/").
    if (mount.root != "/" && path.startsWith(mount.root))
        path = path.mid(mount.root.size());
    else if (mount.root != "/")
        path.clear();
    std::optional<double> lowest;
    for (;;) {
        const std::optional<double> quota = QuotaOf(root + mount.mountPoint + path, mount.v2);
        if (quota && (!lowest || *quota < *lowest))
            lowest = quota;
        if (path.isEmpty() || path == "/")
            break;
        path.truncate(path.lastIndexOf('/')); // "/a/b", "/a", "" (the top)
    }
    return lowest;
}

} // namespace

int AffinityCpuCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1, QThread::idealThreadCount());
}

int UsableCpuCount(const QByteArray& root, int affinityCount)
{
    int count = std::max(1, affinityCount);
    for (const CCgroupMount& mount : CpuMounts(root))
        if (const std::optional<double> quota = LowestQuota(root, mount))
            count = std::min(count, std::max(1, int(std::ceil(*quota - 1e-9))));
    return count;
}

int UsableCpuCount()
{
    return UsableCpuCount(qgetenv("QUILLMARK_CGROUP_ROOT"), AffinityCpuCount());
}
