// SPDX-License-Identifier: MIT
#pragma once

#include "cleaning/ContentLoss.h"
#include "engine/TidyMessage.h"

#include <QList>
#include <QString>
#include <cstdint>

// One message of a checked file as the reports give it.
struct CFileMessage
{
    int32_t line = 0;   // from 1; 0 = no location
    int32_t column = 0; // from 1, as Tidy counts (tabs expanded); 0 = none
    int kind = 0;       // Kind::Info, Kind::Warning or Kind::Error
    QString text;       // Tidy's text, the one the filter list compares
    // From 1: the characters from the line's start, a tab one, as editors and CI count
    // columns; 0 = none. The line formats, JUnit and SARIF give this one.
    int32_t charColumn = 0;
    QByteArray key; // Tidy's message key, such as UNKNOWN_ELEMENT; empty for a message of ours
};

// What --fix did with one file.
enum class FixResult
{
    None,      // not asked for
    Written,   // the cleaned text was saved
    Unchanged, // Tidy's output equals the file: nothing written
    Refused,   // not written, for the reason given
    Failed,    // the save failed, for the reason given
};

// The outcome for one file of the run, in the form every report format and --merge use.
struct CCheckedFile
{
    int64_t index = 0;     // place in the whole run's list of files, shards or not
    QString path;          // as reported: the argument joined with the path below it
    QByteArray textDigest; // TextDigest of the text checked; empty when none was read
    bool checked = true;   // false: the file could not be read or checked, error says why
    QString error;
    int state = 0; // Kind::Clean to Kind::Error; Kind::Error when not checked
    QList<CFileMessage> messages;
    int64_t profileHidden = 0; // messages the HTML profile left out (not in messages)
    int64_t inlineHidden = 0;  // messages the page's own comments silence (not in messages)
    FixResult fix = FixResult::None;
    QString fixDetail; // the path written (Written), or why not (Refused, Failed)
    // Refused because Tidy's cleaned text leaves out content (fixLosses, none when that could
    // not be known): a finding about the file, not a failure of the run.
    bool fixLosesContent = false;
    QList<CContentLoss> fixLosses;

    bool FixFailed() const { return fix == FixResult::Refused || fix == FixResult::Failed; }
    // --errors-only reports errors alone, as if the rest had been filtered.
    void KeepErrorsOnly() { KeepAtLeast(Kind::Error); }
    // The messages of kind lowest and above, the state following them (--quiet leaves out
    // the notes, which never fail a run).
    void KeepAtLeast(int lowest);
};

// "info", "warning", "error" for the kinds; "clean" and "unchecked" for file states.
QString KindName(int kind);
// The same as Latin-1 text, for writers that make many lines; "" for no kind.
QLatin1StringView KindWord(int kind);
QString StateName(const CCheckedFile& file);
// The kind or state for a name; -1 when the name is none of them.
int KindForName(const QString& name);

QString FixResultName(FixResult fix);
FixResult FixResultForName(const QString& name, bool& ok);
