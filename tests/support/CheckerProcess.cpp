#include "tests/support/CheckerProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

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
    run.err = process.readAllStandardError();
    return run;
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
