#pragma once

#include <QString>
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

// The kind a display text names ("Warning:", then "Error:", then "Info"); Kind::None
// when it names none.
int MessageKind(const QString& displayText);
