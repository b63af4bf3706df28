#pragma once

#include "engine/FileReport.h"
#include "lsp/LspText.h"

#include <QJsonArray>
#include <QJsonObject>

// How Tidy counted the columns of the text checked (its configuration's tab-size and keep-tabs).
struct CTidyColumns
{
    int tabSize = 8;
    bool keepTabs = false;
};

// The protocol's range of a message in the text it was found in: from its column to the
// start of the next line, as the window's Show source marks it; the empty range at the start
// for a message without a place.
QJsonObject MessageRange(const CTidyMessage& message, const CLspText& text, const CTidyColumns& columns);

// The diagnostics of a file's report: each kept message with its range, its severity from
// its kind and source "tidy"; a file Tidy could not check as one error at the start.
QJsonArray DiagnosticsOf(const CFileReport& report, const CLspText& text, const CTidyColumns& columns);

QJsonObject RangeJson(CLspPosition from, CLspPosition to);
CLspPosition PositionFromJson(const QJsonValue& value, bool* ok);
