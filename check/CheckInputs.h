// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Which files of the folders named are taken: the window's HTML and XML names, or the
// --include globs in their place; never those matching an --exclude glob (a folder with all
// below it), nor, unless asked, the folders of version control and of installed packages.
struct CInputRules
{
    QStringList include;
    QStringList exclude;
    bool defaultExcludes = true;   // --no-default-excludes turns it off
    bool followLinks = false;      // --follow-links: also links that lead out of the folder
    bool crossFileSystems = false; // --cross-filesystems: also folders on other file systems
    QString outputDir;             // --output-dir: not walked, so that no copy is taken for an input
};

// The folders passed over by default: version control's own and installed dependencies,
// which hold no pages of the site and may be huge.
QStringList DefaultExcludes();

// One file the run is to check, found from the PATH arguments.
struct CCheckInput
{
    QString path;     // as reported: the argument, joined with the path below it for a folder's files
    QString relative; // below the folder argument (a file argument: its name); the shard key
                      // and the place below --output-dir
    bool standardInput = false;
    int error = 0; // errno when this is a folder the walk could not read, or a missing argument
    QString root;  // the folder argument it was found in; empty for a file argument
};

struct CInputs
{
    QList<CCheckInput> files;
    // For standard error: what the walk did not follow, globs that matched nothing.
    QList<QByteArray> notes;
};

// The files of the arguments in their order, each folder walked as the window's Add Folder
// walks it; a file named twice is checked once, where it first comes.
CInputs CollectInputs(const QStringList& paths, const CInputRules& rules);

// The inputs of part index (from 1) of count parts: a stable hash of the relative path picks
// the shard, so every machine with the same tree makes the same split.
bool InShard(const CCheckInput& input, int index, int count);
