#pragma once

#include "cleaning/ContentLoss.h"
#include "cleaning/InlineDirectives.h"
#include "engine/TidyRun.h"

#include <QByteArray>
#include <QString>
#include <optional>

// One file to check.
struct CCheckRequest
{
    QString path;                   // the file; its name also decides XML (IsXmlFileName)
    std::optional<QByteArray> text; // checked instead of the file's bytes: an editor's buffer, standard input
    bool wantOutput = false;        // also Tidy's cleaned document
    // With wantOutput: the cleaned document even of a text with errors, as Replace gives it
    // (a person decides there). Without it libtidy's own rule holds, as for tidy -m: a text
    // with errors gets one only when the configuration says force-output: yes.
    bool forceOutput = true;
    bool checkLoss = false; // with wantOutput: also what the cleaned document leaves out
};

// What checking one file came to.
struct CCheckResult
{
    enum class Outcome : qint32
    {
        NotRun,       // cancelled before the file was done
        Checked,      // Tidy ran: run holds its report
        Unreadable,   // the file could not be read: error holds the errno
        TooDeep,      // nested deeper than Tidy can follow: not checked
        WorkerFailed, // the checker process ended while on this file: failure says how
        // libtidy died on reading the run's configuration: no file of the run is checked
        // with it (failure: the signal)
        ConfigurationCrashed,
        // its worker took longer than the run's time limit on it and was stopped (failure:
        // the limit in seconds)
        TimedOut,
        CannotRun, // this process has no Tidy thread (failure: why)
        Last = CannotRun
    };
    Outcome outcome = Outcome::NotRun;
    int error = 0;
    QString failure;
    CTidyRunResult run;
    qsizetype textBytes = 0; // the size of the text, of which run.checkedBytes were checked
    QByteArray textDigest;   // TextDigest of the text read (of none when it could not be read)
    // With checkLoss: what Tidy's cleaned document leaves out of the text, compared when Tidy
    // wrote one for the whole text.
    CLossReport loss;
    // The text's comments that silence messages (cleaning/InlineDirectives.h), found where the
    // text was read.
    CInlineDirectives directives;
};

// Reads the request's file (unless it brings its text) and checks it on the Tidy thread:
// what a worker process does for each request, and the runner in this process.
CCheckResult RunCheck(const CCheckRequest& request, const CRunConfiguration& configuration);
// The same with the configuration file as it is now (none when empty), without the profile.
CCheckResult RunCheck(const CCheckRequest& request, const QString& configFileName);
