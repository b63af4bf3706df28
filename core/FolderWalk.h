#pragma once

#include <QString>
#include <QStringList>

// Which files a walk over a folder takes. A glob without "/" is matched against a name, one
// with "/" against the path below the folder ("docs/*.html"); "*" and "?" stay within one
// component, "**" crosses folders, "[...]" is a set of characters.
struct CFolderWalkRules
{
    QStringList namePatterns; // file-name wildcards ("*.htm"), matched ignoring case
    QStringList include;      // when any is given, these globs take the place of namePatterns
    QStringList exclude;      // a file or folder matching one is left out, a folder with all below it
};

struct CFolderWalkEntry
{
    QString path;     // the folder as given, joined with relative
    QString relative; // below the folder, "/"-separated
    int error = 0;    // errno when this is a folder that could not be read, or a name that cannot be examined
};

// The files below folder, depth first, names in byte order within each folder, so that every
// walk over the same tree gives the same list. Symbolic links to files are taken; links to
// folders are not followed (a link may point back up the tree). Folders that cannot be read
// come back as entries with error set, in their place, so that nothing is passed over silently.
QList<CFolderWalkEntry> WalkFolder(const QString& folder, const CFolderWalkRules& rules);

// True when the "/"-separated relative path matches the glob, in the sense above.
bool MatchesGlob(const QString& glob, const QString& relative);
