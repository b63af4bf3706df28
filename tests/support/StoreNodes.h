// SPDX-License-Identifier: MIT
#pragma once

#include "results/ResultsStore.h"

#include <QString>
#include <QStringList>

// A message as the tree shows it, "[%03d,%03d] text" or the bare text, made into its record,
// so that tests can write their messages as a person reads them.
CTidyMessage MessageShownAs(const QString& display);

// Adds one message to a file at its sorted place, as a report of that one message does;
// the node of its row (the last of its text).
CResultNode AddShownMessage(CResultsStore& store, CResultNode file, const QString& display, int kind);

// The display texts of a node's rows, in order.
QStringList RowTexts(const CResultsStore& store, CResultNode node);
