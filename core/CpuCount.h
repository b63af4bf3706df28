// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

// How many CPUs this process may keep busy: the CPUs its affinity allows (taskset, a
// container's cpuset), lowered to its cgroup's CPU quota rounded up (a pod limited to 2 CPUs
// gets 2 however many cores the node has), at least 1. The quota is the lowest on the way
// from the process's cgroup up to its hierarchy's root: cgroup v2's cpu.max, or v1's
// cpu.cfs_quota_us over cpu.cfs_period_us.
int UsableCpuCount();

// The same, with /proc and /sys read below root (a folder standing for "/"; empty for "/")
// and the affinity's count given. QUILLMARK_CGROUP_ROOT sets root for UsableCpuCount(): it
// exists for tests, which give a cgroup tree of their own.
int UsableCpuCount(const QByteArray& root, int affinityCount);

// The CPUs of this process's affinity mask; the machine's count when it cannot be read.
int AffinityCpuCount();
