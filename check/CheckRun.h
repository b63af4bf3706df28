#pragma once

#include "check/CheckedFile.h"
#include "engine/ReportParser.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

struct CCheckRequest
{
    QString path; // the file to read, unless isText
    bool isText = false;
    QByteArray text; // the text to check instead (standard input)
};

struct CCheckResult
{
    bool readable = true;
    int error = 0;                // errno when the file could not be read
    QList<CFileMessage> messages; // those kept, in the report's order
    int state = 0;                // Kind::Clean to Kind::Error
    bool partial = false;         // the text holds a zero byte: Tidy saw only what came before it
    bool hasOutput = false;
    QByteArray output; // Tidy's cleaned text when asked for
    QByteArray text;   // the bytes checked, when the cleaned text was asked for
};

// Runs Tidy over the requests and hands each result over in the order asked.
class CCheckRun
{
public:
    CCheckRun(const QString& configFileName, CReportParser::HiddenTest isHidden, bool wantOutput,
              int workers);
    void Run(const QList<CCheckRequest>& requests,
             const std::function<void(qsizetype, CCheckResult&&)>& done);

private:
    QString m_Config;
    CReportParser::HiddenTest m_IsHidden;
    bool m_WantOutput;
};
