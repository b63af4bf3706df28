// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// How the line formats (text, github, the summary and standard error) print what came from
// outside. A line is one record there: a name holding a newline could add a line of its own
// (in a CI log, one that the runner takes for a workflow command), and an escape byte would
// act on the terminal.

// A file name as its exact bytes, or, when it holds a control character (below 0x20, or
// DEL), in double quotes with C escapes as git quotes names: \n \r \t \a \b \f \v \" \\ and
// \ooo (three octal digits) for the other control characters. Bytes from 0x80 up stay as
// they are, so that a name that is not UTF-8 still shows its exact bytes.
QByteArray QuotedName(const QString& path);

// A text (one of Tidy's messages, a reason that may name a file) in UTF-8, a name's bytes
// exact, with each control character written as its C escape, without quotes: its own quotes
// are Tidy's.
// keepLineEnds: "\n" stays, for the program's own texts of several lines.
QByteArray EscapedText(QStringView text, bool keepLineEnds = false);
// The same added to out: a report of many lines makes no string per line.
void AppendEscapedText(QByteArray& out, QStringView text, bool keepLineEnds = false);
