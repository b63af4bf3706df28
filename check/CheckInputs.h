#pragma once

#include "core/FolderWalk.h"

#include <QList>
#include <QString>

// One file the run is to check, found from the PATH arguments.
struct CCheckInput
{
    QString path;     // as reported: the argument, joined with the path below it for a folder's files
    QString relative; // below the folder argument (a file argument: its name); the shard key
                      // and the place below --output-dir
    bool standardInput = false;
    int error = 0; // errno when the walk could not read this folder or name
};

// The files of the arguments in their order, each folder walked by the rules; a file named
// twice is checked once, where it first comes.
QList<CCheckInput> CollectInputs(const QStringList& paths, const CFolderWalkRules& rules);

// The inputs of part index (from 1) of count parts: a stable hash of the relative path picks
// the part, so every machine with the same tree makes the same split.
bool InShard(const CCheckInput& input, int index, int count);
