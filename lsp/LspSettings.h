// SPDX-License-Identifier: MIT
#pragma once

#include <QJsonObject>
#include <QString>

// What the server checks with. An editor sets it through initializationOptions and
// workspace/didChangeConfiguration ({"quillmark": {...}} or the keys themselves); the
// project's own file, where there is one, takes precedence over both.
struct CLspSettings
{
    QString configFile; // Tidy's configuration; empty: Tidy's defaults
    QString filterFile; // the filter file whose enabled entries hide messages; empty: none
    QString profile;    // "html" or empty: the HTML profile leaves out its messages; "none": no profile
    int debounceMs = 150;
    qsizetype maxDocumentBytes = qsizetype(64) << 20; // larger documents are kept, not checked
    int checkTimeoutMs = 120000;                      // a check still going then is stopped; 0: never
    bool allowLoss = false; // Tidy's cleaned text may replace a document even where it leaves content out

    bool ProfileOn() const { return profile != QLatin1String("none"); }
    static bool IsProfileName(const QString& name);

    friend bool operator==(const CLspSettings&, const CLspSettings&) = default;
};

// The settings with what the object names changed; relative paths are taken from root.
// Keys of the wrong type, and a profile of no known name, are left out and named in *rejected.
CLspSettings SettingsWith(const CLspSettings& base, const QJsonObject& values, const QString& root,
                          QStringList* rejected = nullptr);

// The piece of a didChangeConfiguration's or workspace/configuration's value meant for this
// server: its "quillmark" section when it has one, else the value itself.
QJsonObject OwnSection(const QJsonValue& value);

// The settings of the project file (config/ProjectFile.h) of root or a folder above it over
// those of the editor, for each it names. What it holds that is not understood, or why it
// cannot be read, goes to *said.
CLspSettings WithProjectFile(const CLspSettings& editor, const QString& root, QStringList* said);
