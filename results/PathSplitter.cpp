// SPDX-License-Identifier: MIT
#include "results/PathSplitter.h"

namespace {
bool StartsWithDrive(const QString& path)
{
    if (path.size() < 2 || path[1] != u':')
        return false;
    const char16_t letter = path[0].unicode();
    return (letter >= u'A' && letter <= u'Z') || (letter >= u'a' && letter <= u'z');
}

bool StartsWithUnc(const QString& path)
{
    return path.startsWith(QStringLiteral("\\\\"));
}
} // namespace

bool IsPathSeparator(QChar c, QChar separator)
{
    // Windows accepts both slashes; on POSIX a backslash is an ordinary character of a name.
    return c == u'/' || (separator == u'\\' && c == u'\\');
}

CPathParts SplitPathAs(const QString& path, QChar separator)
{
    CPathParts parts;
    parts.separator = separator;
    qsizetype nameStart = path.size();
    while (nameStart > 0 && !IsPathSeparator(path[nameStart - 1], separator))
        --nameStart;
    parts.directory = path.left(nameStart);
    const QString component = path.mid(nameStart);
    // A leading dot names a hidden file (".htaccess"), it does not start an extension.
    const qsizetype dot = component.lastIndexOf(u'.');
    if (dot > 0) {
        parts.name = component.left(dot);
        parts.extension = component.mid(dot);
    } else {
        parts.name = component;
    }
    return parts;
}

CPathParts SplitPath(const QString& path)
{
    if (StartsWithDrive(path)) {
        CPathParts parts = SplitPathAs(path.mid(2), u'\\');
        parts.drive = path.left(2);
        return parts;
    }
    return SplitPathAs(path, StartsWithUnc(path) ? u'\\' : u'/');
}

QString JoinDriveDirectory(const CPathParts& parts)
{
    return parts.drive + parts.directory;
}
