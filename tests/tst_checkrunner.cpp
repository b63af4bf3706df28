// SPDX-License-Identifier: MIT
#include "core/TextDigest.h"
#include "core/TextFormat.h"
#include "engine/CheckProtocol.h"
#include "engine/CheckRunner.h"
#include "engine/ConfigurationVetting.h"
#include "engine/FileReport.h"
#include "engine/TidyRun.h"
#include "engine/TidyThread.h"
#include "resources/Strings.h"
#include "tests/support/ChildProcesses.h"
#include "tests/support/TempFiles.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>
#include <csignal>
#include <sys/stat.h>

namespace {

using Outcome = CCheckResult::Outcome;

// Everything a result says, as bytes: two results are the same exactly when these are.
QByteArray Fingerprint(const QList<CCheckResult>& results)
{
    // Each result is encoded under its position, so the same results in another order give
    // different bytes.
    QByteArray all;
    for (qsizetype i = 0; i < results.size(); ++i)
        all += CheckProtocol::EncodeResult(i, results[i]);
    return all;
}

// Long enough for libtidy (quadratic in it) that a worker is surely still on it a while later.
QByteArray SlowPage()
{
    // None of the font elements is closed, so they pile up over the length of the page and the
    // work grows much faster than its size.
    return "<html><body>" + QByteArray("<font>x<p>y").repeated(900) + "</body></html>\n";
}

// Deeper than the small stack limit the tests set.
QByteArray DeepPage()
{
    // With a limit of 1 << 20 bytes, 20000 open elements leave about 52 bytes of stack for each
    // level of nesting.
    return QByteArray("<div>").repeated(20000);
}

// Sixteen requests, from good pages to things that cannot be read as files. Tests pick results by
// position: data.xml is at 9, buffer.htm is last but one and fixed.htm is last, so a new request
// put in between shifts them.
struct CMixedSet
{
    CTempFiles files;
    QList<CCheckRequest> requests;

    CMixedSet()
    {
        Add("clean.html",
            "<!DOCTYPE html>\n<html><head><title>t</title></head><body><p>x</p></body></html>\n");
        Add("errors.htm", "<p>hi<zzz>\n<table><tr><td>x</table>\n");
        Add("warnings.htm", "<html><body><p><b>unclosed</p><img src=x></body></html>\n");
        QByteArray binary;
        // The fixed seed gives the same bytes on every run, so a failure on this file can be
        // repeated.
        QRandomGenerator random(7);
        for (int i = 0; i < 20000; ++i)
            binary.append(char(random.bounded(256)));
        Add("binary.htm", binary);
        // Blank text and, in the next request, no bytes at all are two cases: a file of blanks
        // still has text to read.
        Add("empty.htm", "   \n\n");
        Add("zero.htm", QByteArray());
        // Single bytes above 0x7f that are not valid UTF-8, to see that such input comes through
        // the worker protocol unchanged.
        Add("latin1.htm", "<p>caf\xe9 na\xefve \xa9</p>\n");
        // The zero byte is added on its own, as a C string would end there and the unknown element
        // after it would be lost.
        Add("nul.htm", QByteArray("<p>before", 9) + '\0' + "after<zzz></p>\n");
        // Little-endian UTF-16 with its byte order mark: 2 bytes and then 10 characters of 2 bytes
        // make 22. The length must be given, or the array would end at the first zero byte, after
        // 3 bytes.
        Add("utf16.htm", QByteArray("\xff\xfe<\0p\0>\0x\0<\0z\0z\0z\0>\0\n\0", 22));
        // The second item is left open, which is an error in XML.
        Add("data.xml", "<?xml version=\"1.0\"?>\n<root><item>x</item><item></root>\n");
        // Each repeated line is 38 bytes, so the page is about 950 kB, enough for a request or
        // result that does not arrive in one read.
        Add("huge.html", "<html><body>\n" +
                             QByteArray("<p>The quick brown fox, <b>jumps</b>.\n").repeated(25000) +
                             "</body></html>\n");
        // A folder with a page's name: it exists, but reading it as a file must fail.
        const QString folder = files.PathOf("folder.htm");
        QDir().mkpath(folder);
        requests.append({folder, std::nullopt, false});
        // Nothing writes to this pipe, so an ordinary open for reading would wait for ever. The
        // run has to turn it down before that.
        const QString fifo = files.PathOf("pipe.htm");
        ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
        requests.append({fifo, std::nullopt, false});
        // Never written, so the request is for a file that does not exist.
        requests.append({files.PathOf("vanished.htm"), std::nullopt, false});
        // The request carries its own text and no file of this name is made, so a result can only
        // come from that text.
        requests.append({files.PathOf("buffer.htm"), QByteArray("<p>from the buffer<qqq>\n"), false});
        // The last field asks for the cleaned text to come back with the result.
        requests.append({files.PathOf("fixed.htm"), QByteArray("<p>cleaned<br>"), true});
    }

    void Add(const QString& name, const QByteArray& bytes)
    {
        // The empty braces leave the text unset, so the file is read from disk. An empty
        // QByteArray would be a text of its own, with nothing in it.
        requests.append({files.Write(name, bytes), {}, false});
    }
};

// Looks for the part in the text of each message. The comparison is case-sensitive, so "Error:"
// and "error:" are different searches.
bool Says(const CCheckResult& result, QStringView part)
{
    return std::any_of(result.run.messages.begin(), result.run.messages.end(),
                       [part](const CMessageRecord& record) { return record.message.Text.contains(part); });
}

// A count of 0 means no worker processes: the files are checked in this one. The tests use that as
// their reference.
CCheckOptions Workers(int count)
{
    CCheckOptions options;
    options.workers = count;
    return options;
}

QList<CCheckResult> RunWithWorkers(const QList<CCheckRequest>& requests, int workers)
{
    QString notice;
    const QList<CCheckResult> results = CCheckRunner::RunAll(requests, Workers(workers), &notice);
    // Puts the runner's notice in the test log. If the runs fell back to this process, a
    // comparison of workers with the serial run would otherwise pass without a sign of it.
    if (!notice.isEmpty())
        qWarning("%s", qPrintable(notice));
    return results;
}

// A run that records what it was given, checking the order of the batches as they come.
class CRecordedRun : public QObject
{
public:
    explicit CRecordedRun(const QList<CCheckRequest>& requests, int workers)
    {
        // Sized before the start, because batches are stored by position and not appended.
        m_Results.resize(requests.size());
        connect(&runner, &CCheckRunner::resultsReady, this,
                [this](qsizetype first, const QList<CCheckResult>& batch) {
                    // Each batch must begin where the one before it ended: after one of 3 results
                    // from 0, the next has to start at 3. A gap, a repeat or a swap sets the flag,
                    // which stays set for the test to read.
                    if (first != m_Next)
                        m_OutOfOrder = true;
                    for (qsizetype i = 0; i < batch.size(); ++i)
                        m_Results[first + i] = batch[i];
                    m_Next = first + batch.size();
                });
        // Counted instead of noted, so that a test can require that the run finished exactly once.
        connect(&runner, &CCheckRunner::finished, this, [this] { ++m_Finished; });
        // Comes after the connections, as a signal sent during the start would otherwise be
        // missed.
        runner.Start(requests, Workers(workers));
    }
    bool WaitFinished()
    {
        // The wait keeps the event loop going, which the runner needs to hear from its workers. A
        // plain sleep would stall the run.
        return QTest::qWaitFor([this] { return m_Finished > 0; }, 120000);
    }
    // The worker processes of the run (children of the runner while they run).
    QList<QProcess*> Processes() const { return runner.findChildren<QProcess*>(); }

    CCheckRunner runner;
    QList<CCheckResult> m_Results;
    qsizetype m_Next = 0;
    bool m_OutOfOrder = false;
    int m_Finished = 0;
};

} // namespace

// The tests compare a run in this process, with 0 workers, against runs on worker processes, and
// then disturb the workers: killed, stopped, missing, out of stack or given a bad configuration.
// Environment variables and settings of the process are put back within the test that changes
// them, since the tests share one process.
class TestCheckRunner : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this first and skips the tests if it fails. Without the worker program the
    // runner would fall back to this process, and the comparisons with workers would compare the
    // serial run with itself.
    void initTestCase() { QVERIFY2(QFileInfo(WorkerProgram()).isExecutable(), qPrintable(WorkerProgram())); }

    // The same bytes for every result whether one process checks the files or many do,
    // and again on every run: libtidy keeps nothing from one file to the next.
    void workersGiveTheSerialResults()
    {
        CMixedSet set;
        const QList<CCheckResult> serial = RunWithWorkers(set.requests, 0);
        QCOMPARE(serial.size(), set.requests.size());
        // One worker for everything, a few that share the files, and as many workers as the set
        // has requests.
        for (int workers : {1, 3, 16}) {
            // The second round shows that the result does not hang on which worker happened to get
            // which file.
            for (int round = 0; round < 2; ++round)
                QCOMPARE(Fingerprint(RunWithWorkers(set.requests, workers)), Fingerprint(serial));
        }
        // Finds a result by file name. A name that is not in the set gives NotRun, which none of
        // the checks below expects.
        const auto outcome = [&](const QString& name) {
            for (qsizetype i = 0; i < set.requests.size(); ++i)
                if (QFileInfo(set.requests[i].path).fileName() == name)
                    return serial[i].outcome;
            return Outcome::NotRun;
        };
        QCOMPARE(outcome("folder.htm"), Outcome::Unreadable);
        QCOMPARE(outcome("pipe.htm"), Outcome::Unreadable);
        QCOMPARE(outcome("vanished.htm"), Outcome::Unreadable);
        // Random bytes are still a file that can be read, so they are checked like a page and not
        // turned away.
        QCOMPARE(outcome("binary.htm"), Outcome::Checked);
    }

    // A large text's digest is made beside Tidy's run: it must be the text's all the same.
    void digestIsTheTextsAtEverySize_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("small") << QByteArray("<p>one <zzz>\n");
        // 36 bytes repeated 4000 times, 144000 in all, for the case of the large text.
        QTest::newRow("large") << QByteArray("<p>one paragraph of a long page</p>\n").repeated(4000);
    }

    void digestIsTheTextsAtEverySize()
    {
        QFETCH(QByteArray, text);
        // Called directly, without a runner. page.html need not exist, as the request brings its
        // text along.
        const CCheckResult result = RunCheck({QStringLiteral("page.html"), text, false}, QString());
        QCOMPARE(result.outcome, Outcome::Checked);
        QCOMPARE(result.textDigest, TextDigest(text));
        // The digest of a text one byte shorter must differ, so the match above cannot come from a
        // digest that ignores its input or misses the end.
        QVERIFY(result.textDigest != TextDigest(text.chopped(1)));
    }

    void resultsReadAsTheWindowShowsThem()
    {
        CMixedSet set;
        const QList<CCheckResult> results = RunWithWorkers(set.requests, 2);
        QStringList shown;
        for (qsizetype i = 0; i < results.size(); ++i) {
            // Each result becomes one string of file name, state as a number and error text, so
            // that the three can be compared together.
            const CFileReport report = FileReportOf(results[i], {});
            shown << QFileInfo(set.requests[i].path).fileName() + u' ' + QString::number(report.state) +
                         u' ' + report.errorText;
        }
        // The match is on whole strings, so the blank at the end means there is no error text
        // after the state.
        QVERIFY(shown.contains("clean.html 3 "));
        QVERIFY(shown.contains("errors.htm 5 "));
        QVERIFY(shown.contains("zero.htm 4 "));
        // An unreadable file has the same state as a page with errors and is told apart by its
        // error text, the system's message for the failure.
        QVERIFY(shown.contains("folder.htm 5 " + ErrorText(EISDIR)));
        QVERIFY(shown.contains("vanished.htm 5 " + ErrorText(ENOENT)));
        // The buffer's text is checked, not the file of that name (which does not exist).
        QVERIFY(results.last().run.hasOutput);
        // The word stands only in the text carried by the request, so the cleaned output was made
        // from that text.
        QVERIFY(results.last().run.output.contains("cleaned"));
        // The last but one is buffer.htm. Its <p> takes columns 1 to 3 and "from the buffer" takes
        // 4 to 18, so the unknown element is at 19, shown as 019.
        const CFileReport buffer = FileReportOf(results[results.size() - 2], {});
        QVERIFY(std::any_of(buffer.messages.begin(), buffer.messages.end(), [](const CReportedMessage& m) {
            return m.displayText == "[001,019] Error: <qqq> is not recognized!";
        }));
        // An XML file is read as XML: no HTML element names to complain about.
        const CFileReport xml = FileReportOf(results[9], {});
        // Position 9 is data.xml, the tenth request the set adds.
        QVERIFY(results[9].run.asXml);
        QVERIFY(std::none_of(xml.messages.begin(), xml.messages.end(), [](const CReportedMessage& m) {
            return m.message.Text.contains("is not recognized");
        }));
    }

    void thousandsOfFilesRepeatedly()
    {
        CTempFiles files;
        // Pieces of markup that are put together at random, so that tags are mostly left open,
        // closed twice or wrongly nested.
        const QList<QByteArray> parts = {
            "<p>",      "</p>",   "<b>",   "</b>",   "<zzz>",        "<table><tr><td>",
            "</table>", "text ",  "&amp;", "&bogus", "<img src=x>",  "<li>",
            "<div>",    "</div>", "\t",    "\n",     "<a href='y'>", "</i>"};
        // The seed is fixed, so the 3000 pages are the same on every run.
        QRandomGenerator random(11);
        QList<CCheckRequest> requests;
        for (int i = 0; i < 3000; ++i) {
            QByteArray text;
            // The upper bound is not included, so a page has 1 to 59 pieces and is never empty.
            const int length = int(random.bounded(1, 60));
            for (int k = 0; k < length; ++k)
                text += parts[random.bounded(int(parts.size()))];
            // The files are spread over 30 folders of 100 each: number 61, for example, becomes
            // d1/f61.html.
            requests.append(
                {files.Write(QStringLiteral("d%1/f%2.html").arg(i % 30).arg(i), text), {}, false});
        }
        // Made once and compared with each round. The rounds start new workers, so files and
        // workers pair up differently.
        const QByteArray serial = Fingerprint(RunWithWorkers(requests, 0));
        for (int round = 0; round < 3; ++round)
            QCOMPARE(Fingerprint(RunWithWorkers(requests, 8)), serial);
    }

    // A worker killed on a file costs that file an error result; the files queued after it
    // are checked by a new worker.
    void aKilledWorkerCostsOneFile()
    {
        CTempFiles files;
        QList<CCheckRequest> requests;
        requests.append({files.Write("a.htm", "<p>a<zzz>\n"), {}, false});
        requests.append({files.Write("slow.htm", SlowPage()), {}, false});
        for (const char* name : {"b.htm", "c.htm", "d.htm"})
            requests.append({files.Write(name, "<p>b<zzz>\n"), {}, false});
        // With a single worker the files are taken in order, so it is known which one it is on
        // when it is killed.
        CRecordedRun run(requests, 1);
        // Once the first file is done the worker's next one is the slow page.
        QVERIFY(QTest::qWaitFor([&] { return run.runner.Done() >= 1; }, 30000));
        QTest::qWait(200); // on the slow file now
        const QList<QProcess*> processes = run.Processes();
        // Exactly one process, so the kill cannot hit a worker that is doing something else.
        QCOMPARE(processes.size(), 1);
        ::kill(pid_t(processes.first()->processId()), SIGKILL);
        QVERIFY(run.WaitFinished());
        QVERIFY(!run.m_OutOfOrder);
        QCOMPARE(run.m_Results[0].outcome, Outcome::Checked);
        // Only the file the worker was on gets the failure. It is not tried again, as it might
        // bring down the next worker too.
        QCOMPARE(run.m_Results[1].outcome, Outcome::WorkerFailed);
        // The error names the signal in the system's own words, so the expected text is built with
        // strsignal and not written out.
        QCOMPARE(FileReportOf(run.m_Results[1], {}).errorText,
                 FormatText(Str::CheckerStopped, {QString::fromLocal8Bit(::strsignal(SIGKILL))}));
        for (int i : {2, 3, 4})
            QCOMPARE(run.m_Results[i].outcome, Outcome::Checked);
        // The first file of the new worker has the same result as in this process. Both lists hold
        // one result, so both are encoded under position 0.
        QCOMPARE(Fingerprint({run.m_Results[2]}), Fingerprint(RunWithWorkers({requests[2]}, 0)));
    }

    // Cancel: the files done keep their results, the others come back not run, every one
    // exactly once and in order, and the workers are gone.
    void cancelKeepsWhatIsDone()
    {
        CTempFiles files;
        QList<CCheckRequest> requests;
        // The three quick pages come first, so they are done when the cancel comes. The four slow
        // ones then keep both workers busy.
        for (int i = 0; i < 3; ++i)
            requests.append({files.Write(QStringLiteral("a%1.htm").arg(i), "<p>x<zzz>\n"), {}, false});
        for (int i = 0; i < 4; ++i)
            requests.append({files.Write(QStringLiteral("slow%1.htm").arg(i), SlowPage()), {}, false});
        CRecordedRun run(requests, 2);
        // Waits for the quick files to be done; the short pause after it lets the workers get into
        // the slow ones.
        QVERIFY(QTest::qWaitFor([&] { return run.runner.Done() >= 3; }, 30000));
        QTest::qWait(100);
        run.runner.Cancel();
        // Checked right after the call, with no event loop in between, so Cancel itself must have
        // ended the processes before it returned.
        for (const QProcess* process : run.Processes())
            QCOMPARE(process->state(), QProcess::NotRunning);
        QVERIFY(run.WaitFinished());
        QCOMPARE(run.m_Finished, 1);
        QVERIFY(!run.m_OutOfOrder);
        // The batches ran on without a gap to the last request, so files that were not checked
        // were reported too.
        QCOMPARE(run.m_Next, requests.size());
        QVERIFY(run.runner.WasCancelled());
        for (int i = 0; i < 3; ++i)
            QCOMPARE(run.m_Results[i].outcome, Outcome::Checked);
        // Only the last file is looked at: with two workers and four slow pages it is still
        // waiting when the run is cancelled.
        QCOMPARE(run.m_Results.last().outcome, Outcome::NotRun);
        QCOMPARE(FileReportOf(run.m_Results.last(), {}).state, Kind::None);
    }

    // Without its worker program the runner says so once and checks in this process.
    void aMissingWorkerProgramFallsBackToThisProcess()
    {
        CMixedSet set;
        const QByteArray serial = Fingerprint(RunWithWorkers(set.requests, 0));
        const QByteArray saved = qgetenv("QUILLMARK_WORKER");
        // A path in the test's own folder where nothing was written, so the program cannot be
        // started.
        qputenv("QUILLMARK_WORKER", QFile::encodeName(set.files.PathOf("no-such-worker")));
        QString notice;
        const QList<CCheckResult> results = CCheckRunner::RunAll(set.requests, Workers(4), &notice);
        qputenv("QUILLMARK_WORKER", saved);
        // The notice must name the program that is missing and say what is done instead, as the
        // run is slower but not a failure.
        QVERIFY(notice.contains("no-such-worker"));
        QVERIFY(notice.contains("one at a time in this process"));
        // The fallback covers the whole set, including the files that cannot be read, with the
        // same bytes as a run that asked for no workers.
        QCOMPARE(Fingerprint(results), serial);
    }

    void theWorkerCountComesFromTheEnvironment()
    {
        const QByteArray saved = qgetenv("QUILLMARK_WORKERS");
        qputenv("QUILLMARK_WORKERS", "3");
        QCOMPARE(DefaultWorkerCount(), 3);
        // Zero is a valid setting and stays zero: it turns the workers off and does not mean the
        // default.
        qputenv("QUILLMARK_WORKERS", "0");
        QCOMPARE(DefaultWorkerCount(), 0);
        // Text that is not a number is ignored and the default holds: one worker per processor
        // thread, and at least one.
        qputenv("QUILLMARK_WORKERS", "many");
        QCOMPARE(DefaultWorkerCount(), std::max(1, QThread::idealThreadCount()));
        qputenv("QUILLMARK_WORKERS", saved);
        // Putting back a null value leaves the variable set but empty, so it has to be removed if
        // it was not there before. Null tells this apart from a variable that was empty.
        if (saved.isNull())
            qunsetenv("QUILLMARK_WORKERS");
    }

    // Past the Tidy thread's limit a page is reported, not followed into a stack overflow,
    // and the next file is checked as usual: in this process and in a worker, whose loop
    // runs on its Tidy thread.
    // What libtidy says about the configuration comes once for the run, in or out of
    // this process, and never among a file's messages.
    void theConfigurationsMessagesComeOnceARun_data()
    {
        QTest::addColumn<int>("workers");
        QTest::newRow("this process") << 0;
        QTest::newRow("workers") << 3;
    }

    void theConfigurationsMessagesComeOnceARun()
    {
        QFETCH(int, workers);
        CTempFiles files;
        CCheckOptions options = Workers(workers);
        // Three of the four lines are faulty, each in its own way: a bad argument, an unknown
        // option and a malformed value. show-info is valid and must give no message.
        options.configFileName =
            files.Write("bad.cfg", "mute: FAKE_TAG\nbogus-option: 1\nshow-info: no\nwrap: abc\n");
        QList<CCheckRequest> requests;
        for (int i = 0; i < 5; ++i)
            requests.append({files.Write(QStringLiteral("p%1.htm").arg(i), "<p>x<zzz>\n"), {}, false});
        QStringList messages;
        int reads = 0;
        CCheckRunner runner;
        // Serves both to wait for the run and as context of the connections, which end with it.
        QEventLoop loop;
        connect(&runner, &CCheckRunner::configurationRead, &loop, [&](const QStringList& read) {
            messages = read;
            ++reads;
        });
        // A failed check in here leaves only this function and not the test, but Qt Test still
        // counts the test as failed.
        connect(&runner, &CCheckRunner::resultsReady, &loop,
                [&](qsizetype, const QList<CCheckResult>& results) {
                    QCOMPARE(reads, 1); // before the first results
                    for (const CCheckResult& result : results)
                        for (const CMessageRecord& record : result.run.messages)
                            QVERIFY2(!record.message.Text.startsWith(QLatin1String("Config:")),
                                     qPrintable(record.message.Text));
                });
        connect(&runner, &CCheckRunner::finished, &loop, &QEventLoop::quit);
        // A quit sent before exec() has no effect, so the runner must report the end from the
        // event loop and not from within Start, or the loop below would not end.
        QVERIFY(runner.Start(requests, options));
        loop.exec();
        // With three workers the configuration may be read more than once, but the run passes on
        // one reading.
        QCOMPARE(reads, 1);
        QCOMPARE(messages,
                 (QStringList{QStringLiteral("Config: option \"mute\" given bad argument \"FAKE_TAG\""),
                              QStringLiteral("Config: unknown option: bogus-option"),
                              QStringLiteral("Config: missing or malformed argument for option: wrap")}));
        // The messages can also be asked for after the run, for a caller that did not listen to
        // the signal.
        QCOMPARE(runner.ConfigurationMessages(), messages);
        QStringList again;
        // One file is enough, since the messages belong to the run and not to its files. The
        // notice is not asked for here.
        CCheckRunner::RunAll(requests.mid(0, 1), options, nullptr, &again);
        QCOMPARE(again, messages);
    }

    // A run reads its configuration once, at its start: changing or deleting the file while
    // it goes on changes nothing in it, in this process or on workers.
    void aRunReadsItsConfigurationOnce_data()
    {
        QTest::addColumn<int>("workers");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("this process, changed") << 0 << false;
        QTest::newRow("this process, deleted") << 0 << true;
        QTest::newRow("workers, changed") << 2 << false;
        QTest::newRow("workers, deleted") << 2 << true;
    }

    void aRunReadsItsConfigurationOnce()
    {
        QFETCH(int, workers);
        QFETCH(bool, deleted);
        CTempFiles files;
        CCheckOptions options = Workers(workers);
        // The first batch sets off the change to the file, so it must come while files are still
        // waiting to be checked.
        options.batchMs = 0;
        options.configFileName = files.Write("quiet.cfg", "show-warnings: no\n");
        QList<CCheckRequest> requests;
        // Enough files that many are still to be checked when the configuration is changed.
        for (int i = 0; i < 200; ++i)
            requests.append({files.Write(QStringLiteral("p%1.htm").arg(i), "<p>x<zzz>\n"), {}, false});
        QList<CCheckResult> results;
        CCheckRunner runner;
        QEventLoop loop;
        connect(&runner, &CCheckRunner::resultsReady, &loop,
                [&](qsizetype, const QList<CCheckResult>& batch) {
                    // True for the first batch only, as the results are added after this. The new
                    // text would hide the errors, and without the file the warnings would return.
                    if (results.isEmpty()) {
                        if (deleted)
                            QFile::remove(options.configFileName);
                        else
                            files.Write("quiet.cfg", "show-errors: 0\n");
                    }
                    results += batch;
                });
        connect(&runner, &CCheckRunner::finished, &loop, &QEventLoop::quit);
        QVERIFY(runner.Start(requests, options));
        loop.exec();
        QCOMPARE(results.size(), requests.size());
        // Both signs of a second reading are looked for: the error must still be there, which the
        // new text would drop, and no warning may appear, which a lost configuration would bring
        // back for the missing doctype.
        for (const CCheckResult& result : results) {
            QVERIFY(Says(result, u"Error: <zzz> is not recognized!"));
            QVERIFY(!Says(result, u"Warning:"));
        }
    }

    // A configuration libtidy dies on (the workers' guard off, as for a line no guard knows
    // of) ends the run at once: every file says so, the notice once, and this process never
    // loads that text, not even without its own guard, in a run or for the tab size.
    void aConfigurationThatCrashesTidyEndsTheRun_data()
    {
        QTest::addColumn<int>("workers");
        QTest::newRow("read by the first worker") << 2;
        QTest::newRow("probed for this process") << 0;
    }

    void aConfigurationThatCrashesTidyEndsTheRun()
    {
        QFETCH(int, workers);
        CTempFiles files;
        CCheckOptions options = Workers(workers);
        // A text of its own for each row: the verdicts are kept for the process.
        options.configFileName = files.Write("crash.cfg", "wrap: 40\ndoctype-mode: strict\n# " +
                                                              QByteArray::number(workers) + "\n");
        QList<CCheckRequest> requests;
        for (int i = 0; i < 30; ++i)
            requests.append({files.Write(QStringLiteral("p%1.htm").arg(i), "<p>x\n"), {}, false});
        // The guards are turned off on both sides: by the environment for the workers, which
        // inherit it, and by the call below for this process.
        qputenv("QUILLMARK_WORKER_UNGUARDED", "1");
        LeaveOutUnreadableOptions(false);
        QString notice;
        QElapsedTimer clock;
        clock.start();
        const QList<CCheckResult> results = CCheckRunner::RunAll(requests, options, &notice);
        const qint64 took = clock.elapsed();
        // Asked while the guard is still off. That the test goes on at all shows that this process
        // did not load the text itself.
        const int tabSize = ConfiguredTabSize(options.configFileName);
        // Put back before the first check, because a failing check leaves the function at once and
        // the tests after it would run without the guard.
        LeaveOutUnreadableOptions(true);
        qunsetenv("QUILLMARK_WORKER_UNGUARDED");

        // Tidy's own default, used because the configuration is not read.
        QCOMPARE(tabSize, 8);
        // Thirty files each costing a crashed worker would take far longer than finding the fault
        // once.
        QVERIFY2(took < 20000, qPrintable(QString::number(took))); // not a worker per file
        QCOMPARE(results.size(), requests.size());
        for (const CCheckResult& result : results) {
            // Not one of the files may come back as checked, or as failed for a reason of its own.
            QCOMPARE(result.outcome, Outcome::ConfigurationCrashed);
            QVERIFY2(FileReportOf(result, {})
                         .errorText.startsWith(QLatin1String(
                             "Not checked: HTML Tidy crashed on reading the configuration file (")),
                     qPrintable(FileReportOf(result, {}).errorText));
        }
        QVERIFY2(notice.startsWith(QStringLiteral("HTML Tidy crashes on reading the configuration file %1 (")
                                       .arg(options.configFileName)),
                 qPrintable(notice));
        // The verdict also holds with the guard back on, and it comes with a reason that can be
        // shown.
        QString why;
        QVERIFY(
            !ConfigurationVetting::LoadsSafely(CRunConfiguration::Read(options.configFileName, false), &why));
        QVERIFY(!why.isEmpty());
    }

    // A worker that takes longer than the limit on a file, stopped or busy with a page libtidy
    // is slow on, is stopped: that file says so, the one after it goes to a new worker and the
    // run ends.
    void aFileThatTakesTooLongIsStoppedAndTheRunGoesOn_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("a worker stopped") << true;
        QTest::newRow("a slow page") << false;
    }

    void aFileThatTakesTooLongIsStoppedAndTheRunGoesOn()
    {
        QFETCH(bool, stopped);
        CTempFiles files;
        CCheckOptions options = Workers(2);
        // One second, far more than the small pages need. The error text below states it as 1 s,
        // so the two have to change together.
        options.timeLimitMs = 1000;
        QList<CCheckRequest> requests;
        for (int i = 0; i < 12; ++i)
            requests.append({files.Write(QStringLiteral("p%1.htm").arg(i), "<p>x<zzz>\n"), {}, false});
        // Put at a known position in the middle of the list, so that files before and after it
        // show the run going on.
        if (!stopped) // libtidy follows <font> quadratically: this one takes it seconds
            requests[5] = {files.Write("slow.htm", "<html><body>" + QByteArray("<font>").repeated(40000) +
                                                       "x</body></html>"),
                           {},
                           false};
        // Sized to the requests, as batches are stored by position.
        QList<CCheckResult> results(requests.size());
        CCheckRunner runner;
        connect(&runner, &CCheckRunner::resultsReady, this,
                [&](qsizetype first, const QList<CCheckResult>& batch) {
                    for (qsizetype i = 0; i < batch.size(); ++i)
                        results[first + i] = batch[i];
                });
        QVERIFY(runner.Start(requests, options));
        // A stopped process neither works nor ends by itself, so only the time limit can get the
        // run past it. The wait for the start is needed to have a valid process id.
        if (stopped) {
            QProcess* worker = runner.findChild<QProcess*>();
            QVERIFY(worker && worker->waitForStarted());
            ::kill(pid_t(worker->processId()), SIGSTOP);
        }
        QVERIFY(QTest::qWaitFor([&] { return !runner.IsRunning(); }, 60000));
        // Counts the files that ran out of time. Exactly one is expected in both rows.
        qsizetype late = 0;
        for (qsizetype i = 0; i < results.size(); ++i) {
            if (results[i].outcome == Outcome::TimedOut) {
                ++late;
                QCOMPARE(
                    FileReportOf(results[i], {}).errorText,
                    QStringLiteral("Not checked: Tidy took longer than 1 s on this file (the time limit)."));
                // For the slow page the position is known. With a stopped worker it depends on
                // which file that worker had been given, so only the number is checked.
                if (!stopped)
                    QCOMPARE(i, 5);
                continue;
            }
            QCOMPARE(results[i].outcome, Outcome::Checked);
        }
        QCOMPARE(late, 1);
        // A stopped process does not act on SIGTERM until it is continued, so the runner has to
        // use SIGKILL to be rid of it. Ended children may take a moment to disappear, hence the
        // wait.
        QVERIFY(QTest::qWaitFor([] { return ChildProcesses().isEmpty(); }, 10000)); // the stopped one too
    }

    void tooDeepIsAnErrorAndTheRunGoesOn_data()
    {
        QTest::addColumn<int>("workers");
        QTest::newRow("this process") << 0;
        QTest::newRow("a worker") << 1;
    }

    void tooDeepIsAnErrorAndTheRunGoesOn()
    {
        QFETCH(int, workers);
        CTempFiles files;
        // With one worker the second page follows the deep one on the same thread, so it also
        // shows that the thread is still usable.
        const QList<CCheckRequest> requests = {{files.Write("deep.htm", DeepPage()), {}, false},
                                               {files.Write("next.htm", "<p>x<zzz>\n"), {}, false}};
        // The limit of 1 << 20 bytes, 1 MiB, is set twice: by the call for this process and
        // through the environment for a worker, which does not see the setting made here.
        TidyThread::SetStackLimit(1 << 20);
        qputenv("QUILLMARK_WORKER_STACK_LIMIT", QByteArray::number(1 << 20));
        const QList<CCheckResult> results = RunWithWorkers(requests, workers);
        // Both settings are taken back before the first check, since a failing check returns at
        // once and the small limit would stay for the tests after it.
        qunsetenv("QUILLMARK_WORKER_STACK_LIMIT");
        TidyThread::SetStackLimit(0);
        QCOMPARE(results[0].outcome, Outcome::TooDeep);
        const CFileReport report = FileReportOf(results[0], {});
        QCOMPARE(report.errorText, QString::fromUtf8(Str::NestedTooDeeply));
        QCOMPARE(report.state, Kind::Error);
        QCOMPARE(results[1].outcome, Outcome::Checked);
        // The error state comes from the page's own unknown element this time. The two files share
        // the state, and only the outcome tells a page that was checked from one that was not.
        QCOMPARE(FileReportOf(results[1], {}).state, Kind::Error);
    }

    void aFrameSplitAnywhereReadsTheSame()
    {
        CCheckResult result;
        result.outcome = Outcome::Checked;
        CMessageRecord record;
        // Column 9 with character column 2 is what a tab before the element gives. The numbers
        // differ from one another, so fields swapped in the encoding would be noticed.
        record.message = {1, 9, 0, 0, QStringLiteral("Warning: <div> proprietary attribute \"\u00e9\"")};
        record.kind = Kind::Warning;
        record.key = "PROPRIETARY_ATTRIBUTE";
        record.arguments = {QStringLiteral("<div>"), QStringLiteral("\u00e9")};
        record.charColumn = 2;
        record.start = 1;
        record.end = 12;
        // Line, column and offsets stay at their defaults, to see that a message without a place
        // comes back without one.
        CMessageRecord placeless;
        placeless.message.Text = QStringLiteral("Info: Document content looks like HTML5");
        placeless.kind = Kind::Info;
        // The same record stands twice, so its texts also repeat within one result.
        result.run.messages = {record, placeless, record};
        // Makes a frame of more than 100000 bytes, which the reader has to put together from over
        // 128 pieces.
        result.run.output = QByteArray(100000, 'o');
        result.textBytes = 5;
        const QByteArray bytes =
            CheckProtocol::EncodeResult(41, result) + CheckProtocol::EncodeResult(42, result);
        CheckProtocol::CFrameReader reader;
        QList<QByteArray> frames;
        // 777 has no relation to the length of a frame, so cuts fall inside lengths, numbers and
        // texts, and the end of one frame can share a piece with the start of the next.
        for (qsizetype at = 0; at < bytes.size(); at += 777) {
            reader.Append(bytes.mid(at, 777));
            // Asked until nothing is left, as one piece may complete more than one frame. An empty
            // answer means the rest of a frame is still to come.
            while (std::optional<QByteArray> frame = reader.Next())
                frames << *frame;
        }
        QCOMPARE(frames.size(), 2);
        qint64 id = 0;
        CCheckResult back;
        // The second frame is the stricter case: it is only readable if the reader found exactly
        // where the first one ended.
        QVERIFY(CheckProtocol::DecodeResult(frames[1], id, back));
        QCOMPARE(id, 42);
        // Encoding the decoded result again must give the same bytes, which covers fields that are
        // not compared one by one below.
        QCOMPARE(CheckProtocol::EncodeResult(42, back), CheckProtocol::EncodeResult(42, result));
        QCOMPARE(back.run.messages.size(), 3);
        const CMessageRecord& read = back.run.messages[2];
        QCOMPARE(read.message.Text, record.message.Text);
        QCOMPARE(read.key, record.key);
        QCOMPARE(read.arguments, record.arguments);
        QCOMPARE(
            (QList<qint64>{read.message.Line, read.message.Column, read.charColumn, read.start, read.end}),
            (QList<qint64>{1, 9, 2, 1, 12}));
        // Minus one stands for no offset, as 0 is a real one at the start of the text.
        QCOMPARE(back.run.messages[1].start, -1);
        // A frame carries what kind it is, so a result must be refused when read as a request and
        // not be taken for one with odd contents.
        QVERIFY(!CheckProtocol::DecodeRequest(frames[0], id, *std::make_unique<CCheckRequest>()));
        // A reader's texts shared with its earlier results read the same.
        CheckProtocol::CTextCache cache;
        CCheckResult first, second;
        QVERIFY(CheckProtocol::DecodeResult(frames[0], id, first, &cache));
        // The texts of this result are already in the cache from the one before, so this is the
        // call that takes them from there.
        QVERIFY(CheckProtocol::DecodeResult(frames[1], id, second, &cache));
        QCOMPARE(CheckProtocol::EncodeResult(42, second), CheckProtocol::EncodeResult(42, result));
    }

    // Kept workers serve the next run with the same configuration, and only that.
    void keptWorkersServeTheNextRun()
    {
        CTempFiles files;
        const QString quiet = files.Write("quiet.cfg", "show-warnings: no\n");
        // The text is part of the request, so the file need not exist and the same page serves all
        // the runs.
        const QList<CCheckRequest> page = {{files.PathOf("a.html"), QByteArray("<p><zzz>\n"), false}};
        CCheckRunner runner;
        // A single worker, so its process id tells whether the same process served two runs.
        CCheckOptions options = Workers(1);
        options.keepWorkers = true;
        QList<CCheckResult> results;
        connect(&runner, &CCheckRunner::resultsReady, this,
                [&](qsizetype, const QList<CCheckResult>& batch) { results += batch; });
        int reads = 0; // a kept worker's reading of the configuration is told to each run
        connect(&runner, &CCheckRunner::configurationRead, this, [&] { ++reads; });
        // Each call is a full run on the same runner. Results and count are cleared first, so what
        // is checked belongs to this run only.
        const auto run = [&](const CCheckOptions& with) {
            results.clear();
            reads = 0;
            QVERIFY(runner.Start(page, with));
            QVERIFY(QTest::qWaitFor([&] { return !runner.IsRunning(); }, 60000));
            QCOMPARE(results.size(), 1);
            QCOMPARE(reads, 1);
        };
        run(options);
        QCOMPARE(runner.WorkerCount(), 1);
        const QProcess* worker = runner.findChild<QProcess*>();
        // Kept as a number, because the process object may be gone after a later run.
        const qint64 pid = worker->processId();
        run(options);
        // The same process id shows that the second run started no new worker.
        QCOMPARE(runner.findChild<QProcess*>()->processId(), pid);
        QVERIFY(Says(results[0], u"Warning:"));
        // Another configuration: the kept worker has already read the old one, so it must be
        // replaced and not reused.
        options.configFileName = quiet;
        run(options);
        QCOMPARE(runner.WorkerCount(), 1);
        // The old process must be gone from the runner as well, since the search would otherwise
        // find it first.
        QVERIFY(runner.findChild<QProcess*>()->processId() != pid);
        // The new configuration hides warnings but not errors, so the page shows that the worker
        // really uses it.
        QVERIFY(!Says(results[0], u"Warning:"));
        QVERIFY(Says(results[0], u"Error:"));
        // Without the option the worker kept from the run before is not left behind: none may
        // remain when this run is over.
        options.keepWorkers = false;
        run(options);
        QCOMPARE(runner.WorkerCount(), 0);
    }
};

// No graphical session is needed. The include that follows supplies the meta-object code for the
// class declared in this source file.
QTEST_GUILESS_MAIN(TestCheckRunner)
#include "tst_checkrunner.moc"
