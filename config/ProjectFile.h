// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// A project's own settings for checking it: ".quillmark.ini" in its top folder, an INI file
//
//     config = tidy.cfg            Tidy's configuration file
//     filters = site.flt           a filter file of the window
//     profile = html               html (the default) or none: see quillmark-check --profile
//     include = *.html, *.xhtml    the names to take in folders (instead of the window's)
//     exclude = drafts, vendor/**  files and folders to leave out
//     max-warnings = 10            this many warnings do not fail a run
//
// (keys at the top or in a [quillmark] section). Files are named relative to the project
// file's folder. The checker, the window's Add Folder and the language server read it with
// this class; what a command line or a person says wins over it.
struct CProjectSettings
{
    QString path;   // the project file
    QString folder; // its folder, which relative names are taken from
    QString config; // absolute; empty when the file names none
    QString filters;
    QString profile;
    QStringList include;
    QStringList exclude;
    int maxWarnings = -1; // -1: not set

    bool HasAny() const;
};

struct CProjectFileRead
{
    bool found = false; // a project file is there
    bool ok = false;    // and it could be read; error says why not
    QString error;
    QStringList notes; // what it holds that is not understood, for the person to see
    CProjectSettings settings;
};

inline constexpr const char* ProjectFileName = ".quillmark.ini";

// The project file of folder or of the nearest folder above it (up to the root); found is
// false when there is none.
CProjectFileRead FindProjectFile(const QString& folder);

// Reads the project file at path.
CProjectFileRead ReadProjectFile(const QString& path);

// The working folder, by its exact bytes.
QString WorkingFolder();
