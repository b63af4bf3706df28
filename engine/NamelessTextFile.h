// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>

// A text as a file libtidy can open by name (it reads configurations only so), that nothing
// leaves behind: where the system gives a process its open files by name (/proc/self/fd),
// the file's own name is gone as soon as it is written, so that a worker killed or crashing
// while libtidy reads it leaves no file in the temporary folder.
class CNamelessTextFile
{
public:
    explicit CNamelessTextFile(const QByteArray& text);
    bool IsOpen() const { return !m_Name.isEmpty(); }
    const QString& Name() const { return m_Name; } // empty when it could not be written

private:
    QTemporaryFile m_File;
    QString m_Name;
};
