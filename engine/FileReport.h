#pragma once

#include "engine/Check.h"
#include "engine/ReportParser.h"
#include "engine/TidyMessage.h"

#include <QList>
#include <QString>

// Why a message of a file is not shown. Every message is kept, hidden or not, so that turning
// a rule off shows it again without another run.
enum class HiddenBy : quint8
{
    None,       // shown
    FilterList, // its text is an enabled entry of the filter list in use
    Profile,    // it says no more than that the HTML Living Standard allows (cleaning/HtmlProfile.h)
    Inline,     // a comment in the page silences it (cleaning/InlineDirectives.h)
};

class CHtmlProfile;

// One message of a file, as the tree shows it and the error summary lists it.
struct CReportedMessage : CMessageRecord
{
    QString displayText; // "[%03d,%03d] text", or the text alone without a place
    HiddenBy hidden = HiddenBy::None;

    bool IsShown() const { return hidden == HiddenBy::None; }
};

// What a check result shows for its file.
struct CFileReport
{
    QList<CReportedMessage> messages; // every message, hidden ones too, in the report's order
    // Kind::Clean when no message is shown, else the highest kind shown; Kind::Error for a
    // file that could not be checked; Kind::None for one that was not run.
    int state = Kind::None;
    QString errorText; // not empty: the file could not be checked, and this is why (its error node)

    qsizetype ShownCount() const;
    qsizetype HiddenCount(HiddenBy reason) const;
};

// The one reading of a check result that the window and the command line share, so that
// both give the same messages: each of the run's records with why it is hidden (isFiltered:
// the filter list in use, none when empty), a file that could not be checked as one error
// text, the tree's state rule over the shown ones. A text Tidy read only in part gets a
// warning saying how much it read. What the page's own comments silence is hidden by them;
// with a profile, what it allows is hidden by it.
// A reader that shows no tree (the command line) leaves displayText empty: making it is most
// of the reading's cost on pages with many messages.
enum class DisplayTexts
{
    Made,
    Left
};
CFileReport FileReportOf(const CCheckResult& result, const CReportParser::HiddenTest& isFiltered,
                         DisplayTexts displayTexts = DisplayTexts::Made,
                         const CHtmlProfile* profile = nullptr);
