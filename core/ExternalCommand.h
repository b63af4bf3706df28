// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// A program to start with its arguments, never through a shell.
struct CExternalCommand
{
    QString program;
    QStringList arguments;
};

// The command that opens file at a place, from a command line set by the person: words split
// as a shell would (quotes group, nothing is expanded), then $FILE, $LINE and $COLUMN (or
// ${FILE}, ${LINE}, ${COLUMN}) replaced in each word by the file's path and the place, from 1.
// A command line that names no $FILE gets the path as its last word, as $EDITOR does. None for
// a command line that names no program.
std::optional<CExternalCommand> ExternalCommandFor(const QString& commandLine, const QString& file, int line,
                                                   int column);
