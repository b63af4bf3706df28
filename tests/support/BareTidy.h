// SPDX-License-Identifier: MIT
#pragma once

#include "engine/TidyRun.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// A run of the bare library as runs were made before configurations were read once per run
// and before messages came as records: a fresh document that loads the configuration file
// itself, the text as a zero-terminated string, and the report as the text libtidy writes.
struct CBareRun
{
    int status = 0;
    QByteArray report;
    bool hasOutput = false;
    QByteArray output;
};
CBareRun BareTidy(const QByteArray& text, const QString& configFileName);

// The messages the report parser keeps of a report, each as "kind display text".
QStringList KeptOfReport(const QByteArray& report);
// The same, with libtidy's accessibility messages ("Access: ...") kept as warnings, as a
// run's records keep them.
QStringList RecordsOfReport(const QByteArray& report);
// The same of a run's records.
QStringList Kept(const CTidyRunResult& run);
