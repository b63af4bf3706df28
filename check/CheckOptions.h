#pragma once

#include "check/CheckInputs.h"
#include "check/ReportWriter.h"

#include <QString>
#include <QStringList>

// What one run of quillmark-check was asked to do.
struct CCheckerOptions
{
    QStringList paths; // files, folders and "-"; with merge, the reports
    bool hasConfig = false;
    QString config;
    bool hasFilters = false;
    QString filters;
    ReportFormat format = ReportFormat::Text;
    CReportContext report; // --summary, the thresholds, --shard
    bool fix = false;
    QString outputDir;      // with fix: the cleaned copies go there
    bool allowLoss = false; // with fix: write even what leaves out content, without comparing
    int jobs = -1;          // worker processes; -1: one per core
    bool merge = false;
    CInputRules walk; // the window's name patterns, or --include; --exclude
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
    QString text; // the help or version text, or what is wrong with the arguments
};

// Reads the arguments (without the program name). Nothing is read from the window's settings.
CParsedOptions ParseCheckOptions(const QStringList& arguments);
