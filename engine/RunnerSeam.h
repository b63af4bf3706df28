#pragma once

#include "engine/ReportParser.h"
#include "engine/TidyMessage.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

// One file to check: read from its path, or, for the file in the editor, the given text.
struct CCheckJob
{
    QString path;
    std::optional<QByteArray> text;
};

struct CFileMessage
{
    CTidyMessage message;
    QString display;
    int kind = Kind::None;
};

// What a check leaves for one file: its kept messages in report order and its state, or
// the errno of a file that could not be read.
struct CCheckResult
{
    int error = 0;
    QList<CFileMessage> messages;
    int state = Kind::None;
};

struct CCheckOptions
{
    QString configFileName;
    CReportParser::HiddenTest isHidden;
    int workers = 1;
};

// Checks files away from the caller and hands the results back in the order asked, in
// batches.
class ICheckRunner : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void Start(const QList<CCheckJob>& jobs, const CCheckOptions& options) = 0;
    // Stops at once: no result comes after it returns.
    virtual void Cancel() = 0;
    virtual bool IsRunning() const = 0;

signals:
    void resultsReady(qsizetype first, const QList<CCheckResult>& results);
    void finished();
};

// A result's messages and state from a report; one place for every run.
CCheckResult ResultOfReport(const QByteArray& report, const CReportParser::HiddenTest& isHidden);

// The checks one after the other on the caller's thread, in short slices between its
// events.
class CSerialRunner : public ICheckRunner
{
    Q_OBJECT
public:
    using ICheckRunner::ICheckRunner;
    void Start(const QList<CCheckJob>& jobs, const CCheckOptions& options) override;
    void Cancel() override;
    bool IsRunning() const override { return m_Running; }

private:
    void RunSlice();

    QList<CCheckJob> m_Jobs;
    CCheckOptions m_Options;
    qsizetype m_Next = 0;
    bool m_Running = false;
    int m_Generation = 0;
};
