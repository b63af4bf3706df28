// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

// Image index and message kind share their numbers; a higher number is more severe.
namespace Kind {
enum : int
{
    None = 0,
    Clean = 2,
    Info = 3,
    Warning = 4,
    Error = 5
};
}

// One message of a Tidy report, or one read back from a message node's text.
struct CTidyMessage
{
    int32_t Line = 0;   // from 1; 0 = no location
    int32_t Column = 0; // from 1; 0 = none
    int32_t Start = 0;  // editor range, filled by show source
    int32_t End = 0;
    QString Text; // without the location prefix

    // "[%03d,%03d] %s" when Line or Column is set, else Text.
    QString DisplayText() const;
    // Whether the message names a place in the text (a line or a column).
    bool HasLocation() const { return Line != 0 || Column != 0; }
};

// One message of a run as the worker that ran Tidy sends it: what the report said, read as the
// report's line is read (CReportParser::ParseMessageLine, so that filters and filter files
// match its text as they always did), with what libtidy's message callback adds and its place
// in the text Tidy read (engine/TextPlaces.h), found where that text was at hand.
struct CMessageRecord
{
    CTidyMessage message;  // Line and Column as Tidy counts them (tabs expanded), the Text shown
    int kind = Kind::None; // Info, Warning or Error; libtidy's accessibility messages are warnings
    QByteArray key;        // libtidy's key, such as "PROPRIETARY_ATTRIBUTE"; empty for our own
    QStringList arguments; // its string arguments in order, such as "<div>" and "popover"
    // From 1: the characters from the line's start to the message's place, a tab one, as
    // editors and CI formats count columns; 0 for a message without a place.
    int32_t charColumn = 0;
    // The bytes [start, end) of the text Tidy read that show source marks: from the
    // message's column to the start of the next line (start may lie past end when the
    // column reaches past its line). -1 for a message without a place.
    qint64 start = -1;
    qint64 end = -1;

    bool HasPlace() const { return start >= 0; }
};

// The kind a display text names ("Warning:", then "Error:", then "Info"); Kind::None
// when it names none.
int MessageKind(const QString& displayText);
