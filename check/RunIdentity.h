// SPDX-License-Identifier: MIT
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

struct CCheckerOptions;

// What makes reports parts of one run: the same arguments, checked with the same
// configuration, filters, options and program. Each JSON report records it, and --merge
// joins only reports that agree in every field, so that shards of another tree or of another
// --config are not taken for the missing parts.
struct CRunIdentity
{
    QStringList roots;   // the PATH arguments as given
    QString config;      // "sha256:" and the hex digest of the configuration's bytes; empty: none
    QString filters;     // the same of the filter file
    QStringList options; // the options that change what a report holds, as given, sorted
    QString tool;        // the program's and libtidy's versions

    // The run's identity as the options say it (after the project file); a configuration
    // or filter file that cannot be read gets no digest (the run stops on it anyway).
    static CRunIdentity Of(const CCheckerOptions& options);

    QJsonObject ToJson() const;
    // False when the object is not one ToJson writes.
    static bool FromJson(const QJsonObject& object, CRunIdentity& identity);

    // The name of the first field in which other differs ("roots", "config", "filters",
    // "options", "tool"); empty when they agree.
    QString Differs(const CRunIdentity& other) const;
};
