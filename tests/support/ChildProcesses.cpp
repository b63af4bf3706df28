// SPDX-License-Identifier: MIT
#include "tests/support/ChildProcesses.h"

#include <QDirIterator>
#include <QFile>

QStringList ChildProcesses()
{
    // Each thread lists the children it started.
    QStringList pids;
    QDirIterator tasks(QStringLiteral("/proc/self/task"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (tasks.hasNext()) {
        QFile children(tasks.next() + QStringLiteral("/children"));
        if (children.open(QIODevice::ReadOnly))
            pids += QString::fromLatin1(children.readAll()).split(u' ', Qt::SkipEmptyParts);
    }
    return pids;
}
