#pragma once

#include "engine/Check.h"
#include "engine/ReportParser.h"
#include "engine/TidyMessage.h"

#include <QList>
#include <QString>

// One kept message of a file, as the tree shows it and the error summary lists it.
struct CReportedMessage
{
    CTidyMessage message;
    QString displayText;
    int kind = Kind::None;
};

// What a check result shows for its file.
struct CFileReport
{
    QList<CReportedMessage> messages; // the kept messages, in the report's order
    // Kind::Clean when no message was kept, else the highest kind kept; Kind::Error for a
    // file that could not be checked; Kind::None for one that was not run.
    int state = Kind::None;
    QString errorText; // not empty: the file could not be checked, and this is why (its error node)
};

// The one reading of a check result that the window and the command line share, so that
// both give the same messages: the report parsed with isHidden (CReportParser), a file
// that could not be checked as one error text, the tree's state rule. A text Tidy read
// only in part gets a warning saying how much it read.
CFileReport FileReportOf(const CCheckResult& result, const CReportParser::HiddenTest& isHidden);
