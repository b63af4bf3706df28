// SPDX-License-Identifier: MIT
#include "tests/support/CheckerProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

QJsonObject CCheckerRun::Json() const
{
    return QJsonDocument::fromJson(out).object();
}

QString CheckerProgram()
{
    return QStringLiteral(QUILLMARK_CHECK_PROGRAM);
}

CCheckerRun RunChecker(const QStringList& arguments, const QString& folder, const QByteArray& input,
                       const QProcessEnvironment& env)
{
    QProcess process;
    process.setProgram(CheckerProgram());
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(env);
    process.start();
    CCheckerRun run;
    if (!process.waitForStarted())
        return run;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = WithoutSanitizerNotices(process.readAllStandardError());
    return run;
}

CCheckerRun RunCheckerOnTerminal(const QStringList& arguments, const QString& folder, int stream,
                                 QByteArray& shown, const QProcessEnvironment& env)
{
    CCheckerRun run;
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return run;
    QProcess process;
    process.setProgram(CheckerProgram());
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(env);
    process.setChildProcessModifier([slave, stream] { ::dup2(slave, stream); });
    process.start();
    process.closeWriteChannel();
    const bool ended = process.waitForFinished(300000) && process.exitStatus() == QProcess::NormalExit;
    ::close(slave);
    shown.clear();
    char buffer[4096];
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    for (ssize_t got; (got = ::read(master, buffer, sizeof buffer)) > 0;)
        shown.append(buffer, got);
    ::close(master);
    shown.replace("\r\n", "\n");
    if (!ended)
        return run;
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = WithoutSanitizerNotices(process.readAllStandardError());
    return run;
}

QByteArray WithoutSanitizerNotices(const QByteArray& err)
{
    // LeakSanitizer's check at a worker's exit can meet a thread that is still going away
    // and says so on the worker's standard error, which the checker passes on; under load
    // this comes and goes. It is the sanitizer's note about itself, not the program's.
    static const QRegularExpression notice(
        QStringLiteral("^==\\d+==Unable to get registers from thread \\d+\\.$"));
    QByteArray kept;
    for (const QByteArray& line : err.split('\n')) {
        if (!notice.match(QString::fromLatin1(line)).hasMatch())
            kept += line + '\n';
    }
    kept.chop(1); // the split gave one part more than there were line ends
    return kept;
}

QStringList JsonMessages(const QJsonObject& report)
{
    QStringList messages;
    for (const QJsonValue& file : report.value(QLatin1String("files")).toArray()) {
        const QString path = file[QLatin1String("path")].toString();
        for (const QJsonValue& message : file[QLatin1String("messages")].toArray())
            messages << QStringList{path, QString::number(message[QLatin1String("line")].toInt()),
                                    QString::number(message[QLatin1String("column")].toInt()),
                                    message[QLatin1String("kind")].toString(),
                                    message[QLatin1String("text")].toString()}
                            .join(u'|');
    }
    return messages;
}
