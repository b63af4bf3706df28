// SPDX-License-Identifier: MIT
#pragma once

#include "app/TidyRunFlow.h"

#include <QList>
#include <QString>
#include <QStringList>

struct CFoundPath;

// What the window says of its work, apart from the widgets that show it.
namespace WorkTexts {
// The progress line of Tidy All and Tidy this file: files done of all, and by state.
QString Tidying(const CTidyRunFlow::CProgress& progress);
QString Adding(qsizetype added);
// What the status bar says when the person stopped the work: how far it got.
QString TidyingCancelled(const CTidyRunFlow::CProgress& progress);
QString AddingCancelled(qsizetype added);
// The one message for every path an adding could not take: those missing or unreadable,
// and those refused because their names cannot be carried exactly. Empty when none.
QString PathsNotAdded(const QList<CFoundPath>& missing, const QStringList& refused);
// The one note for the links and file systems a folder's walk did not follow; empty when none.
QString PathsNotFollowed(const QList<CFoundPath>& skipped);
} // namespace WorkTexts
