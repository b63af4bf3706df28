// SPDX-License-Identifier: MIT
#pragma once

#include <QChar>
#include <QString>

// A file path cut into its parts. drive + directory + name + extension is the path again.
struct CPathParts
{
    QString drive;     // "C:"; empty for UNC and POSIX paths
    QString directory; // with its leading and trailing separators: "\a\", "\\srv\share\", "/home/u/"
    QString name;      // the last component without its extension
    QString extension; // from the last dot of the last component: ".htm"; empty when none
    QChar separator;   // '\\' for the Windows form, '/' for the POSIX form
};

// Splits a path in the form it is written in: the Windows form when it starts with a drive
// letter and a colon or with two backslashes (there "\" and "/" both separate), else POSIX.
CPathParts SplitPath(const QString& path);

// Splits a path known to be in the form that uses `separator`, without looking for a drive.
CPathParts SplitPathAs(const QString& path, QChar separator);

// The folder part of a path: drive + directory.
QString JoinDriveDirectory(const CPathParts& parts);

// True when `c` separates components in the form that uses `separator`.
bool IsPathSeparator(QChar c, QChar separator);
