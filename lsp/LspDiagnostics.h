// SPDX-License-Identifier: MIT
#pragma once

#include "engine/FileReport.h"
#include "lsp/LspText.h"

#include <QJsonArray>
#include <QJsonObject>

// The protocol's range of a message in the text it was found in: its bytes as the window's
// Show source marks them, from its column to the start of the next line (a column past its
// line's end from that end); the empty range at the start for a message without a place.
QJsonObject MessageRange(const CMessageRecord& record, const CLspText& text);

// The diagnostics of a file's report: each shown message with its range, its severity from
// its kind, libtidy's message key as code and source "tidy"; a file Tidy could not check as
// one error at the start.
QJsonArray DiagnosticsOf(const CFileReport& report, const CLspText& text);

QJsonObject RangeJson(CLspPosition from, CLspPosition to);
CLspPosition PositionFromJson(const QJsonValue& value, bool* ok);
