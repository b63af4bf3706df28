// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

// Makes the application object, runs the main window modally and returns its result.
class CQuillmarkApp
{
public:
    // `quillmark [path...]`: the files and folders named are added at start-up.
    int InitInstance(int& argc, char** argv);

    // The paths named on a command line that has passed the parser, with their exact bytes;
    // those that cannot be carried exactly go to `refused`.
    static void PathsFromArguments(int argc, const char* const* argv, QStringList& paths,
                                   QStringList& refused);
};
