#pragma once

#include "check/CheckInputs.h"
#include "check/ReportWriter.h"

#include <QList>
#include <QString>
#include <QStringList>

// One report of the run: its format and the file it goes to.
struct CReportTarget
{
    ReportFormat format = ReportFormat::Text;
    QString file; // empty: standard output (standard error with --stdout)
};

enum class ColorChoice
{
    Auto, // on a terminal, unless NO_COLOR is set
    Always,
    Never
};

// What one run of quillmark-check was asked to do.
struct CCheckerOptions
{
    QStringList paths; // files, folders and "-"; with merge, the reports
    bool hasConfig = false;
    QString config;
    bool hasFilters = false;
    QString filters;
    QList<CReportTarget> reports; // one or more, in the order given; at most one without a file
    CReportContext report;        // --summary, the thresholds, --shard
    bool quiet = false;           // only what can fail the run, no progress line
    ColorChoice color = ColorChoice::Auto;
    QString stdinName; // --stdin-filename: standard input's name; empty: "-"
    bool fix = false;
    QString outputDir;      // with fix: the cleaned copies go there
    bool toStdout = false;  // with fix: the cleaned text goes to standard output
    bool allowLoss = false; // with fix: write even what leaves out content, without comparing
    bool force = false; // with fix: write the cleaned text of files with errors too (as force-output: yes)
    int jobs = -1;      // worker processes; -1: the runner's default
    int timeoutSeconds = 60; // --timeout: how long a worker may take on one file; 0: no limit
    bool merge = false;
    CInputRules walk; // the window's name patterns, or --include; --exclude
    QString profile;  // "html" or empty: the HTML profile leaves out its messages; "none": no profile
    bool ProfileOn() const { return profile != QLatin1String("none"); }
    bool projectFile = true; // read .quillmark.ini (--no-project-file: not)
};

struct CParsedOptions
{
    enum class Action
    {
        Run,
        Print,
        UsageError
    };
    Action action = Action::Run;
    CCheckerOptions options;
    QString text; // the help or version text, a completion script, or what is wrong with the arguments
};

// Reads the arguments (without the program name). Nothing is read from the window's settings.
CParsedOptions ParseCheckOptions(const QStringList& arguments);

// Fills in what the options leave open from the project file found upward from the working
// folder (config/ProjectFile.h), unless --no-project-file: the command line wins. Notes about
// the file go to notes; the result is what is wrong with it (empty when nothing is).
QString ApplyProjectFile(CCheckerOptions& options, QStringList& notes);
