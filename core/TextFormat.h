// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// Fills the "%s" places of a string-table text, in order, with the given texts.
// The arguments are never read as formats, so a path holding "%" is shown as it is.
QString FormatText(const char* format, const QStringList& args);

// The text shown for a system error code: the system's message, cut at its first
// carriage return, or "Unknown error %d (0x%08x)" when the system has none. The codes of
// FileError (core/FileIO.h) get their own texts.
QString ErrorText(int code);

// "Unable to open file" with the path and the error's text; when a failed save kept the
// file's earlier bytes in a copy, the copy's name follows.
QString FileErrorText(const QString& path, int code, const QString& keptCopy = QString());

// A local time as "%Y %b %d %H:%M:%S" with English month names.
class QDateTime;
QString FormatFileTime(const QDateTime& time);
