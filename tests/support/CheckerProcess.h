// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The real quillmark-check, run as a process of its own.
struct CCheckerRun
{
    int status = -1; // exit status; -1 when it did not start or did not end by itself
    QByteArray out;
    QByteArray err;

    QJsonObject Json() const; // out parsed; empty when it is no JSON object
};

QString CheckerProgram();

// Runs the checker in folder with the arguments, input on its standard input, and an
// environment whose settings store is a fresh folder unless env says otherwise.
CCheckerRun RunChecker(const QStringList& arguments, const QString& folder, const QByteArray& input = {},
                       const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

// The same with one of its streams (STDOUT_FILENO or STDERR_FILENO) on a terminal of its own:
// shown is what the terminal got, its line ends as "\n"; that stream's part of the run is empty.
CCheckerRun RunCheckerOnTerminal(const QStringList& arguments, const QString& folder, int stream,
                                 QByteArray& shown,
                                 const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

// A message as every format can state it: "path|line|column|kind|text".
// Standard error without the notes a sanitizer build makes about itself.
QByteArray WithoutSanitizerNotices(const QByteArray& err);

QStringList JsonMessages(const QJsonObject& report);
