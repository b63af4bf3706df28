// SPDX-License-Identifier: MIT
#include "engine/TidyRun.h"
#include "tests/support/CheckerProcess.h"
#include "tests/support/LspClient.h"
#include "tests/support/TempFiles.h"

#include <QDir>
#include <QtTest>
#include <csignal>

namespace {

// No test writes a file at this address. The document's text reaches the server in the messages
// alone.
const QString kUri = QStringLiteral("file:///site/page.html");

// Long enough for libtidy (quadratic in it) that its check is surely still going a while later.
QByteArray SlowPage()
{
    // None of the 600 <font> elements is closed, so they pile up as Tidy reads on. The page is
    // still under 7 KB, which makes sending it quick: the time goes into the check and not into
    // the transfer.
    return "<html><body>" + QByteArray("<font>x<p>y").repeated(600) + "</body></html>\n";
}

// A place as the protocol counts it: lines and characters from 0, characters in UTF-16 units, so
// an astral character counts as two.
QJsonObject Position(int line, int character)
{
    return {{"line", line}, {"character", character}};
}

// The end is the first place past the replaced text. Equal start and end insert, and an empty text
// deletes. A change of the whole document has no range at all; the tests that need one write it
// out themselves.
QJsonObject Change(int line, int character, int endLine, int endCharacter, const QString& text)
{
    return {{"range",
             QJsonObject{{"start", Position(line, character)}, {"end", Position(endLine, endCharacter)}}},
            {"text", text}};
}

// Sends the changes and returns without waiting. The server applies them in list order, each to
// the text the one before it left, so later places must be counted in the already changed text.
// The version is the caller's to raise.
void Edit(CLspClient& client, const QString& uri, int version, const QJsonArray& changes)
{
    client.Notify(QStringLiteral("textDocument/didChange"),
                  QJsonObject{{"textDocument", QJsonObject{{"uri", uri}, {"version", version}}},
                              {"contentChanges", changes}});
}

QJsonObject Document(const QString& uri)
{
    return {{"textDocument", QJsonObject{{"uri", uri}}}};
}

// A response without an error gives 0. Since the expected codes are all negative, a request that
// wrongly succeeds fails the comparison too.
int ErrorCode(const QJsonObject& response)
{
    return response.value(QLatin1String("error")).toObject().value(QLatin1String("code")).toInt();
}

// False for a response, which has no method: the absent value turns into an empty string.
bool IsMethod(const QJsonObject& message, const char* method)
{
    return message.value(QLatin1String("method")).toString() == QLatin1String(method);
}

// The versions in messages for this document that no wait has taken yet. Tests that expect none
// call Drain first, to give a late message time to arrive. A message without a version counts as
// 0.
QList<int> PublishedVersions(CLspClient& client, const QString& uri)
{
    QList<int> versions;
    for (const QJsonObject& message : client.Untaken()) {
        const QJsonObject params = message.value(QLatin1String("params")).toObject();
        if (IsMethod(message, "textDocument/publishDiagnostics") && params.value(QLatin1String("uri")) == uri)
            versions << params.value(QLatin1String("version")).toInt();
    }
    return versions;
}

// The server's worker processes (its children), from /proc.
QList<qint64> ChildrenOf(qint64 pid)
{
    QList<qint64> children;
    // The kernel lists here the children started by the process's main thread. A file that can't
    // be opened gives an empty list, the same answer as for a process without children.
    QFile file(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    // The numbers are separated by spaces, so the text after the last one can be an empty piece;
    // trimming finds and skips it.
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray& id : file.readAll().split(' '))
            if (!id.trimmed().isEmpty())
                children << id.trimmed().toLongLong();
    return children;
}

// Builds a settings object from pairs, used both for the options at initialize and for later
// configuration changes. A key given twice keeps its last value.
QJsonObject Options(std::initializer_list<std::pair<QString, QJsonValue>> values)
{
    QJsonObject options;
    for (const auto& [key, value] : values)
        options.insert(key, value);
    return options;
}

} // namespace

// Each test starts its own client and with it a fresh server, so the tests share no state and may
// run in any order. The slots ending in _data supply the rows for the test of the same name.
class TestLspServer : public QObject
{
    Q_OBJECT
private slots:
    void protocolErrors();
    void endings_data();
    void endings();
    void pushedDiagnostics();
    void sameAsChecker_data();
    void sameAsChecker();
    void olderVersionsNeverPublished();
    void olderVersionsNeverAnswered();
    void fastClient();
    void pulledDiagnostics();
    void formatting();
    void formattingOvertaken();
    void codeActions();
    void settings();
    void projectFile();
    void workerDies();
    void timeLimit();
    void noWorkerProgram();
    void largeDocuments();
    void languages_data();
    void languages();
};

// Walks one server through its whole life: before initialize, after it, after shutdown, and exit.
// The order of the steps matters, because the same request gets a different error code in each
// stage.
void TestLspServer::protocolErrors()
{
    CLspClient client;
    // Before initialize a request is refused as "server not initialized", whatever its method.
    QCOMPARE(ErrorCode(client.WaitForResponse(
                 client.Request(QStringLiteral("textDocument/diagnostic"), Document(kUri)))),
             -32002);
    // The nine announced bytes are exactly {"jsonrpc, so the frame is complete and only its JSON
    // is broken. The server can go on reading at the next header. The second message fails
    // earlier: its header block has no Content-Length.
    client.SendRaw("Content-Length: 9\r\n\r\n{\"jsonrpc");
    client.SendRaw("Content-Type: x\r\n\r\n");
    // Matches an id that is present and null, the form of an error reply when no request id could
    // be used. A notification has no id at all; its value is undefined, which isNull does not
    // accept.
    const auto nullId = [](const QJsonObject& m) { return m.value(QLatin1String("id")).isNull(); };
    QCOMPARE(ErrorCode(client.WaitFor(nullId)), -32700);
    QCOMPARE(ErrorCode(client.WaitFor(nullId)), -32700);
    // Valid JSON, but without a method it is no request. The reply has a null id although the
    // message carried 5.
    client.SendRaw(JsonRpc::Frame(QJsonObject{{"id", 5}}));
    QCOMPARE(ErrorCode(client.WaitFor(nullId)), -32600);

    // The broken messages before must not have spoiled the connection: initialize still succeeds.
    QVERIFY(client.Initialize()
                .value(QLatin1String("result"))
                .toObject()
                .contains(QLatin1String("capabilities")));
    // A second initialize is an invalid request, not a fresh start.
    QCOMPARE(ErrorCode(client.WaitForResponse(
                 client.Request(QStringLiteral("initialize"), QJsonObject{{"capabilities", QJsonObject()}}))),
             -32600);
    // A notification gets no reply even when its method is unknown. The unknown request after it
    // does get one, "method not found".
    client.Notify(QStringLiteral("$/unknownNotification"));
    QCOMPARE(ErrorCode(client.WaitForResponse(
                 client.Request(QStringLiteral("textDocument/hover"), Document(kUri)))),
             -32601);
    // The parameters are a list where an object is wanted. The message is built by hand, so its id
    // is picked here as well. A well-formed request about a document that was not opened gets the
    // same code below.
    client.Send(JsonRpc::Request(77, QStringLiteral("textDocument/formatting"), QJsonArray{1, 2}));
    QCOMPARE(ErrorCode(client.WaitForResponse(77)), -32602);
    QCOMPARE(ErrorCode(client.WaitForResponse(client.Request(QStringLiteral("textDocument/formatting"),
                                                             Document(QStringLiteral("file:///no.html"))))),
             -32602);
    // The result of shutdown may be null, so the test asks whether the key is there and not what
    // it holds.
    QVERIFY(
        client.WaitForResponse(client.Request(QStringLiteral("shutdown"))).contains(QLatin1String("result")));
    // After shutdown a known method is refused too, now as an invalid request. Only exit is left,
    // and it ends the process with status 0 because shutdown came first.
    QCOMPARE(ErrorCode(client.WaitForResponse(
                 client.Request(QStringLiteral("textDocument/diagnostic"), Document(kUri)))),
             -32600);
    client.Notify(QStringLiteral("exit"));
    QCOMPARE(client.WaitForExit(), 0);
}

// The exit status tells whether shutdown was asked for before the end: 0 if so, 1 if not. How the
// end came, by exit or by closed input, makes no difference.
void TestLspServer::endings_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("status");
    QTest::newRow("exit without shutdown") << "exit" << 1;
    QTest::newRow("input closed") << "close" << 1;
    QTest::newRow("input closed after shutdown") << "shutdown-close" << 0;
}

// A client that goes away ends the server, even while a check is going.
void TestLspServer::endings()
{
    QFETCH(QString, how);
    QFETCH(int, status);
    CLspClient client;
    client.Initialize();
    client.Open(kUri, SlowPage());
    if (how.startsWith(QLatin1String("shutdown"))) {
        // What waits for a check is answered before shutdown is.
        const int pull = client.Request(QStringLiteral("textDocument/diagnostic"), Document(kUri));
        const int shutdown = client.Request(QStringLiteral("shutdown"));
        // The pull is waiting for the slow check. Shutdown doesn't wait for that check to end: the
        // pull is answered with "request failed" first, then shutdown with its result.
        QCOMPARE(ErrorCode(client.WaitForResponse(pull, 5000)), -32803);
        QVERIFY(client.WaitForResponse(shutdown).contains(QLatin1String("result")));
    }
    // Both rows with "close" in their name take the second branch: the server sees the end of its
    // input, as when an editor crashes.
    if (how == QLatin1String("exit"))
        client.Notify(QStringLiteral("exit"));
    else
        client.Process().closeWriteChannel();
    // Read before the wait, because QProcess gives 0 as the id of a process that has ended.
    const qint64 server = client.Process().processId();
    QCOMPARE(client.WaitForExit(), status);
    QVERIFY(ChildrenOf(server).isEmpty());
}

void TestLspServer::pushedDiagnostics()
{
    CLspClient client;
    client.Initialize();
    // A tab (to the next multiple of 8 for Tidy), a two-byte and an astral character before the tag.
    client.Open(kUri, "<p>\t\xc3\xa9\xf0\x9f\x98\x80<zzz>x</zzz>\n<p>y\n");
    // The page has other messages besides this one, so the loop below picks the diagnostic by its
    // text. If none matches, the object stays empty and the comparison of ranges fails.
    const QJsonObject first = client.WaitForDiagnostics(kUri, 1);
    QJsonObject unknown;
    for (const QJsonValue& diagnostic :
         first[QLatin1String("params")][QLatin1String("diagnostics")].toArray())
        if (diagnostic[QLatin1String("message")] == QLatin1String("Error: <zzz> is not recognized!"))
            unknown = diagnostic.toObject();
    // <p> takes characters 0 to 2, the tab 3, the accented letter 4 and the astral one 5 and 6, so
    // the tag starts at 7. The tab counts as one character here, whatever column Tidy gives. The
    // range runs to the start of the next line.
    QCOMPARE(unknown.value(QLatin1String("range")).toObject(),
             (QJsonObject{{"start", Position(0, 7)}, {"end", Position(1, 0)}}));
    QCOMPARE(unknown.value(QLatin1String("severity")).toInt(), 1);
    QCOMPARE(unknown.value(QLatin1String("source")).toString(), QStringLiteral("tidy"));

    // Both tags typed away in one change, a new one on the second line in another.
    Edit(client, kUri, 2, {Change(0, 13, 0, 19, ""), Change(0, 7, 0, 12, ""), Change(1, 3, 1, 3, "<qqq>")});
    // The closing tag (characters 13 to 18) goes before the opening one (7 to 11). Taken the other
    // way round, the first deletion would shift the closing tag five characters to the left and
    // the second would cut at the wrong place.
    const QStringList second = DiagnosticTexts(client.WaitForDiagnostics(kUri, 2));
    // The joined text is searched for the bare name, so a message about a left-over closing tag
    // would be caught as well.
    QVERIFY(!second.join('\n').contains(QLatin1String("zzz")));
    QVERIFY(second.contains(QStringLiteral("Error: <qqq> is not recognized!")));

    client.Notify(QStringLiteral("textDocument/didClose"), Document(kUri));
    // Closing a document publishes an empty list for it, which takes its messages off the client's
    // display.
    QVERIFY(DiagnosticTexts(client.WaitForDiagnostics(kUri)).isEmpty());
    QCOMPARE(client.Finish(), 0);
}

// In the last row the editor asks for "html" and the project file for "none", and the project file
// has to win. The checker gets no argument there, since it reads the same project file from the
// folder it runs in.
void TestLspServer::sameAsChecker_data()
{
    QTest::addColumn<QJsonObject>("options");
    QTest::addColumn<QByteArray>("project"); // the project file's text; empty: none
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("html by default") << QJsonObject() << QByteArray() << QStringList();
    QTest::newRow("none from the editor")
        << Options({{"profile", "none"}}) << QByteArray() << QStringList{"--profile", "none"};
    QTest::newRow("none from the project file")
        << Options({{"profile", "html"}}) << QByteArray("profile = none\n") << QStringList();
}

// The server hides what quillmark-check hides: the page's own comments, the HTML profile.
void TestLspServer::sameAsChecker()
{
    QFETCH(QJsonObject, options);
    QFETCH(QByteArray, project);
    QFETCH(QStringList, arguments);
    CTempFiles files;
    const QString page =
        files.Write("page.html", "<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n"
                                 "<div popover>a</div>\n"
                                 "<search><my-widget>w</my-widget></search>\n"
                                 "<!-- quillmark-disable-next-line MISSING_ATTRIBUTE -->\n"
                                 "<img src=\"x.png\">\n<img src=\"y.png\">\n"
                                 "<p><zzz>z</zzz></p>\n</body></html>\n");
    if (!project.isEmpty())
        files.Write(".quillmark.ini", project);
    // Run inside the temporary folder, so that the checker finds the page by its bare name and the
    // project file beside it. The server is later given the same folder as its root.
    const CCheckerRun checked =
        RunChecker(QStringList{"--format", "json"} + arguments + QStringList{"page.html"}, files.PathOf("."));
    const QJsonObject file = checked.Json()[QLatin1String("files")][0].toObject();
    // The comment in the page covers just the line after it: the message for x.png is hidden, the
    // one for y.png is not. That makes one hidden message in every row, with the profile or
    // without.
    QVERIFY2(file.value(QLatin1String("inlineHidden")).toInt() == 1, checked.out.constData());
    // "line|character|severity|code|text", as the protocol counts places.
    static const QStringList kinds = {"", "error", "warning", "info"};
    QStringList expected;
    for (const QJsonValue& message : file[QLatin1String("messages")].toArray())
        expected << QStringList{QString::number(std::max(message[QLatin1String("line")].toInt() - 1, 0)),
                                QString::number(
                                    std::max(message[QLatin1String("charColumn")].toInt() - 1, 0)),
                                message[QLatin1String("kind")].toString(),
                                message[QLatin1String("key")].toString(),
                                message[QLatin1String("text")].toString()}
                        .join(u'|');
    // Makes sure that the page has something for the profile to hide. Otherwise a server that
    // ignored the profile would pass the comparison below.
    const bool profileOn = arguments.isEmpty() && project.isEmpty();
    QCOMPARE(file.value(QLatin1String("profileHidden")).toInt() > 0, profileOn);

    CLspClient client;
    client.Initialize({}, options, files.PathOf("."));
    const QString uri = CLspClient::UriOf(page);
    client.Open(uri, CTempFiles::Read(page));
    QStringList published;
    for (const QJsonValue& diagnostic :
         client.WaitForDiagnostics(uri, 1)[QLatin1String("params")][QLatin1String("diagnostics")].toArray()) {
        // The severities 1, 2 and 3 index into kinds to give the checker's own words; entry 0 is
        // empty because severities start at 1. The end of the range is left out, as the checker's
        // lines have only a start.
        const QJsonObject start = diagnostic[QLatin1String("range")][QLatin1String("start")].toObject();
        published << QStringList{QString::number(start[QLatin1String("line")].toInt()),
                                 QString::number(start[QLatin1String("character")].toInt()),
                                 kinds.value(diagnostic[QLatin1String("severity")].toInt()),
                                 diagnostic[QLatin1String("code")].toString(),
                                 diagnostic[QLatin1String("message")].toString()}
                         .join(u'|');
    }
    // Sorting leaves the order out of the comparison. Number still counts: a message published
    // twice makes the lists differ.
    expected.sort();
    published.sort();
    QCOMPARE(published, expected);
    QCOMPARE(client.Finish(), 0);
}

// A check still going when the text changes is stopped, and what it found never shown.
void TestLspServer::olderVersionsNeverPublished()
{
    CLspClient client;
    // Without a pause the check of the first text starts at once, and the wait below gives it time
    // to be under way when the change comes.
    client.Initialize({}, Options({{"debounceMs", 0}}));
    client.Open(kUri, SlowPage());
    QTest::qWait(300);
    // A change without a range replaces the whole text, so the slow page is gone in one step.
    Edit(client, kUri, 2, {QJsonObject{{"text", "<p><qqq>\n"}}});
    QVERIFY(DiagnosticTexts(client.WaitForDiagnostics(kUri, 2)).contains("Error: <qqq> is not recognized!"));
    // Time for a late result to come in, were there one. The list must then be empty: version 2
    // was taken by the wait above and version 1 must never have been sent.
    client.Drain(200);
    QVERIFY(PublishedVersions(client, kUri).isEmpty());
}

// A check asked for at once by a pull, overtaken by a change while the server waits for the
// typing to pause: its result answers nothing, the pull gets the new text's.
void TestLspServer::olderVersionsNeverAnswered()
{
    CLspClient client;
    // The diagnostic capability tells the server that this client pulls. The pause of three
    // seconds is far longer than the 100 ms before the change, and this page is shorter than the
    // slow one, so the old text's check can end while the server still waits.
    client.Initialize(QJsonObject{{"textDocument", QJsonObject{{"diagnostic", QJsonObject()}}}},
                      Options({{"debounceMs", 3000}}));
    client.Open(kUri, "<html><body>" + QByteArray("<font>x<p>y").repeated(250) + "</body></html>\n");
    const int pull = client.Request(QStringLiteral("textDocument/diagnostic"), Document(kUri));
    QTest::qWait(100);
    Edit(client, kUri, 2, {QJsonObject{{"text", "<p><qqq>\n"}}});
    // The one request was made about version 1, yet its answer must hold the message for <qqq>,
    // which is in version 2 alone.
    const QStringList texts = DiagnosticTexts(client.WaitForResponse(pull));
    QVERIFY2(texts.contains("Error: <qqq> is not recognized!"), qPrintable(texts.join('\n')));
}

// A client typing faster than the pause the server waits for gets one check, of the last text.
void TestLspServer::fastClient()
{
    CLspClient client;
    client.Initialize();
    client.Open(kUri, "<p>\n");
    // Each edit inserts right behind <p>, so the text grows to <p>, then <qqq> from the last edit,
    // then 298 times x. No edit waits for an answer, and each one builds on the text before it.
    for (int version = 2; version <= 300; ++version)
        Edit(client, kUri, version, {Change(0, 3, 0, 3, version == 300 ? "<qqq>" : "x")});
    // A request sent right behind the burst must be answered as well. It asks for the actions at
    // the start of the document and expects a result, which may be an empty list.
    const int id =
        client.Request(QStringLiteral("textDocument/codeAction"),
                       QJsonObject{{"textDocument", QJsonObject{{"uri", kUri}}},
                                   {"range", QJsonObject{{"start", Position(0, 0)}, {"end", Position(0, 0)}}},
                                   {"context", QJsonObject{{"diagnostics", QJsonArray()}}}});
    QVERIFY(client.WaitForResponse(id).contains(QLatin1String("result")));
    QVERIFY(
        DiagnosticTexts(client.WaitForDiagnostics(kUri, 300)).contains("Error: <qqq> is not recognized!"));
    client.Drain(300);
    // Comparing with an empty list, instead of asking isEmpty, shows the surplus versions when the
    // test fails.
    QCOMPARE(PublishedVersions(client, kUri), QList<int>());
}

void TestLspServer::pulledDiagnostics()
{
    CTempFiles files;
    const QString filterFile = files.Write("site.flt", "1,Error: <zzz> is not recognized!\r\n");
    CLspClient client;
    // Two abilities are declared: the client pulls diagnostics, and it can be told by a refresh
    // request to pull again. The second is needed because the server can't push to a client that
    // pulls.
    client.Initialize(
        QJsonObject{{"textDocument", QJsonObject{{"diagnostic", QJsonObject()}}},
                    {"workspace", QJsonObject{{"diagnostics", QJsonObject{{"refreshSupport", true}}}}}});
    client.Open(kUri, "<p><zzz>\n");
    const QJsonObject full =
        client.WaitForResponse(client.Request(QStringLiteral("textDocument/diagnostic"), Document(kUri)));
    const QJsonObject report = full.value(QLatin1String("result")).toObject();
    QCOMPARE(report.value(QLatin1String("kind")).toString(), QStringLiteral("full"));
    QVERIFY(DiagnosticTexts(full).contains("Error: <zzz> is not recognized!"));
    // Sends back the id of the report just received. Text and settings are the same, so the server
    // answers "unchanged" instead of repeating the messages.
    QJsonObject again = Document(kUri);
    again.insert(QLatin1String("previousResultId"), report.value(QLatin1String("resultId")));
    QCOMPARE(client.WaitForResponse(client.Request(QStringLiteral("textDocument/diagnostic"), again))
                 .value(QLatin1String("result"))[QLatin1String("kind")]
                 .toString(),
             QStringLiteral("unchanged"));

    // New settings: the client is asked to pull again, and gets what they show.
    client.Notify(QStringLiteral("workspace/didChangeConfiguration"),
                  QJsonObject{{"settings", Options({{"filterFile", filterFile}})}});
    // The refresh is awaited before the next pull, so that the request below is what a real client
    // would send in answer to it.
    QVERIFY(!client.WaitFor([](const QJsonObject& m) { return IsMethod(m, "workspace/diagnostic/refresh"); })
                 .isEmpty());
    // No previousResultId this time, so the answer is a full report in which the absence of the
    // message means something.
    QVERIFY(!DiagnosticTexts(client.WaitForResponse(
                                 client.Request(QStringLiteral("textDocument/diagnostic"), Document(kUri))))
                 .contains("Error: <zzz> is not recognized!"));
    // Another configuration: a pull waits for the check with it, not the last one's messages.
    client.Notify(QStringLiteral("workspace/didChangeConfiguration"),
                  QJsonObject{{"settings",
                               Options({{"configFile", files.Write("quiet.cfg", "show-warnings: no\n")}})}});
    const QStringList quiet = DiagnosticTexts(
        client.WaitForResponse(client.Request(QStringLiteral("textDocument/diagnostic"), Document(kUri))));
    QVERIFY2(!quiet.join('\n').contains(QLatin1String("Warning:")), qPrintable(quiet.join('\n')));

    // Asked while a slow check goes, then cancelled.
    client.Notify(
        QStringLiteral("textDocument/didChange"),
        QJsonObject{{"textDocument", QJsonObject{{"uri", kUri}, {"version", 2}}},
                    {"contentChanges", QJsonArray{QJsonObject{{"text", QString::fromUtf8(SlowPage())}}}}});
    // The cancel follows at once, while the slow check keeps the request open. A cancelled request
    // is still answered, with the code for "request cancelled", so the client is not left waiting
    // for it.
    const int slow = client.Request(QStringLiteral("textDocument/diagnostic"), Document(kUri));
    client.Notify(QStringLiteral("$/cancelRequest"), QJsonObject{{"id", slow}});
    QCOMPARE(ErrorCode(client.WaitForResponse(slow)), -32800);
    client.Drain(200);
    QCOMPARE(PublishedVersions(client, kUri), QList<int>()); // a pulling client gets nothing pushed
    QCOMPARE(client.Finish(), 0);
}

void TestLspServer::formatting()
{
    CLspClient client;
    client.Initialize();
    const QByteArray text = "<title>t</title><p>caf\xc3\xa9 \xf0\x9f\x98\x80<b>x\n";
    client.Open(kUri, text);
    const QJsonObject response = client.WaitForResponse(
        client.Request(QStringLiteral("textDocument/formatting"),
                       QJsonObject{{"textDocument", QJsonObject{{"uri", kUri}}},
                                   {"options", QJsonObject{{"tabSize", 4}, {"insertSpaces", true}}}}));
    const QJsonArray edits = response.value(QLatin1String("result")).toArray();
    // The answer is one edit that replaces the whole document, not a list of small differences.
    QCOMPARE(edits.size(), 1);
    // The expected text comes from running the engine here in the test on the same bytes, so the
    // test does not depend on how Tidy lays out a page. The check for </html> rules out that two
    // empty texts are compared.
    const QByteArray cleaned = TidyText(text, QString(), true, QStringLiteral("page.html")).output;
    QVERIFY(cleaned.contains("</html>"));
    QCOMPARE(edits[0][QLatin1String("newText")].toString().toUtf8(), cleaned);
    QCOMPARE(edits[0][QLatin1String("range")].toObject(),
             (QJsonObject{{"start", Position(0, 0)}, {"end", Position(1, 0)}}));

    // Tidy's text would leave an element out: refused, saying what, unless the settings allow it.
    const QString lossyUri = QStringLiteral("file:///site/lossy.html");
    client.Open(lossyUri, "<title>t</title><p>x<zzz>y</zzz>\n");
    const QJsonObject refused =
        client.WaitForResponse(client.Request(QStringLiteral("textDocument/formatting"), Document(lossyUri)));
    // Refused as "request failed", with the element that would be lost in the message, so that the
    // user learns why nothing happened.
    QCOMPARE(ErrorCode(refused), -32803);
    QVERIFY2(refused[QLatin1String("error")][QLatin1String("message")].toString().contains("<zzz>"),
             qPrintable(refused[QLatin1String("error")][QLatin1String("message")].toString()));
    client.Notify(QStringLiteral("workspace/didChangeConfiguration"),
                  QJsonObject{{"settings", Options({{"allowLoss", true}})}});
    // The same request on the same text now gives its one edit: the setting alone decides, and the
    // document need not be opened again.
    QCOMPARE(
        client.WaitForResponse(client.Request(QStringLiteral("textDocument/formatting"), Document(lossyUri)))
            .value(QLatin1String("result"))
            .toArray()
            .size(),
        1);

    QCOMPARE(client.Finish(), 0);
}

// The text changes before Tidy is done: the cleaned text of the old one is not offered. The
// server's workers wait at a gate until the server has taken the change in (a request after it
// is answered), so that the order is the test's and not the machine's.
void TestLspServer::formattingOvertaken()
{
    CTempFiles files;
    const QString gate = files.PathOf("open");
    // The script polls until the gate file exists, then exec replaces the shell with the real
    // worker, which keeps the process id and the open streams. The worker's path is taken from the
    // folder of the server program. Both paths are filled in by one arg call, so a percent sign in
    // the first is not taken for a place mark.
    const QString worker = files.Write(
        "worker", QStringLiteral("#!/bin/sh\nwhile [ ! -e '%1' ]; do sleep 0.01; done\nexec '%2' \"$@\"\n")
                      .arg(gate, QFileInfo(LspProgram()).dir().filePath(QStringLiteral("quillmark-worker")))
                      .toUtf8());
    // A newly written file is not executable, and the server has to start this one as a program.
    QVERIFY(QFile::setPermissions(worker, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUILLMARK_WORKER"), worker);
    CLspClient client(env);
    // The ten seconds keep the check that an edit leads to out of the way while the formatting is
    // overtaken.
    client.Initialize({}, Options({{"debounceMs", 10000}}));
    client.Open(kUri, "<title>t</title><p>x\n");
    const int id = client.Request(QStringLiteral("textDocument/formatting"), Document(kUri));
    Edit(client, kUri, 2, {Change(0, 0, 0, 0, "x")});
    // Messages are handled in the order sent, so the answer to this unknown method proves that the
    // change before it has been read.
    QCOMPARE(ErrorCode(client.WaitForResponse(client.Request(QStringLiteral("textDocument/hover")))), -32601);
    // Only now can the held worker start on the old text. Opened any earlier, the gate could let
    // the formatting finish before the change and the request would succeed.
    QVERIFY(CTempFiles::WriteTo(gate, ""));
    // The code for "content modified": the client may ask again, and does so below for the new
    // text.
    QCOMPARE(ErrorCode(client.WaitForResponse(id)), -32801);
    // The new text is cleaned as asked.
    QCOMPARE(client.WaitForResponse(client.Request(QStringLiteral("textDocument/formatting"), Document(kUri)))
                 .value(QLatin1String("result"))
                 .toArray()
                 .size(),
             1);
    QCOMPARE(client.Finish(), 0);
}

void TestLspServer::codeActions()
{
    CTempFiles files;
    // Only the path is settled here. The file does not exist until the first hidden message is
    // written to it.
    const QString filterFile = files.PathOf("site.flt");
    CLspClient client;
    // With documentChanges the client accepts edits that name a document's version; the workspace
    // edit further down is read in that form.
    client.Initialize(
        QJsonObject{{"workspace", QJsonObject{{"workspaceEdit", QJsonObject{{"documentChanges", true}}}}}},
        Options({{"filterFile", filterFile}}));
    client.Open(kUri, "<title>t</title>\n<p><zzz>x\n");
    QVERIFY(DiagnosticTexts(client.WaitForDiagnostics(kUri, 1)).contains("Error: <zzz> is not recognized!"));
    // An empty range, as from a cursor resting at the start of the second line. <zzz> stands at
    // character 3, outside this range, so actions are offered for the messages of the line and not
    // just for those under the cursor.
    const QJsonObject lineOne{{"start", Position(1, 0)}, {"end", Position(1, 0)}};
    const QJsonArray actions = client
                                   .WaitForResponse(client.Request(
                                       QStringLiteral("textDocument/codeAction"),
                                       QJsonObject{{"textDocument", QJsonObject{{"uri", kUri}}},
                                                   {"range", lineOne},
                                                   {"context", QJsonObject{{"diagnostics", QJsonArray()}}}}))
                                   .value(QLatin1String("result"))
                                   .toArray();
    // The actions are told apart by their titles. Their command objects are then sent back
    // unchanged as the parameters of executeCommand, as an editor does, so the test need not know
    // the command names.
    QJsonObject hide;
    QJsonObject tidy;
    for (const QJsonValue& action : actions) {
        if (action[QLatin1String("title")] ==
            QLatin1String("Hide this message: Error: <zzz> is not recognized!"))
            hide = action[QLatin1String("command")].toObject();
        if (action[QLatin1String("title")] == QLatin1String("Tidy this document"))
            tidy = action[QLatin1String("command")].toObject();
    }
    QVERIFY(!hide.isEmpty() && !tidy.isEmpty());

    const QJsonObject hidden =
        client.WaitForResponse(client.Request(QStringLiteral("workspace/executeCommand"), hide));
    QVERIFY(hidden.contains(QLatin1String("result")));
    // The whole file is compared, byte for byte: one line, ended by CR and LF.
    QCOMPARE(CTempFiles::Read(filterFile), QByteArray("1,Error: <zzz> is not recognized!\r\n"));
    // The text has not changed, so the new list comes under the same version 1, this time without
    // the hidden message.
    QVERIFY(!DiagnosticTexts(client.WaitForDiagnostics(kUri, 1)).contains("Error: <zzz> is not recognized!"));

    // Tidy would leave the unknown element out of this one: refused. A page it loses nothing
    // of is tidied, the edit sent for the version it was made from.
    QCOMPARE(
        ErrorCode(client.WaitForResponse(client.Request(QStringLiteral("workspace/executeCommand"), tidy))),
        -32803);
    const QString cleanUri = QStringLiteral("file:///site/clean.html");
    // Opened as version 3 and not 1, so that the version in the edit can be seen to come from the
    // document.
    client.Open(cleanUri, "<title>t</title>\n<p>x\n", 3);
    // The command is the one offered for the first page; only the document it applies to is
    // exchanged.
    tidy.insert(QLatin1String("arguments"), QJsonArray{cleanUri});
    QVERIFY(client.WaitForResponse(client.Request(QStringLiteral("workspace/executeCommand"), tidy))
                .contains(QLatin1String("result")));
    // The command's own response carries no text. The edit comes as a request from the server to
    // the client, which the test answers further down.
    const QJsonObject apply =
        client.WaitFor([](const QJsonObject& m) { return IsMethod(m, "workspace/applyEdit"); });
    const QJsonObject change =
        apply[QLatin1String("params")][QLatin1String("edit")][QLatin1String("documentChanges")][0].toObject();
    // The edit names version 3, so a client whose text has moved on can tell that it no longer
    // fits.
    QCOMPARE(change[QLatin1String("textDocument")].toObject(),
             (QJsonObject{{"uri", cleanUri}, {"version", 3}}));
    QVERIFY(
        change[QLatin1String("edits")][0][QLatin1String("newText")].toString().contains("<!DOCTYPE html>"));
    client.Send(JsonRpc::Response(apply.value(QLatin1String("id")), QJsonObject{{"applied", true}}));

    // Without a filter file, hiding is refused with a message.
    client.Notify(QStringLiteral("workspace/didChangeConfiguration"),
                  QJsonObject{{"settings", QJsonObject{{"quillmark", Options({{"filterFile", ""}})}}}});
    // The settings above stand under a "quillmark" key and elsewhere directly in the object; the
    // server takes both forms. With the filter file's name empty the earlier command has nowhere
    // to write, and the file from before must keep its single line.
    QCOMPARE(
        ErrorCode(client.WaitForResponse(client.Request(QStringLiteral("workspace/executeCommand"), hide))),
        -32803);
    QCOMPARE(CTempFiles::Read(filterFile), QByteArray("1,Error: <zzz> is not recognized!\r\n"));
    QCOMPARE(client.Finish(), 0);
}

// The settings decide the checks, and a change to them checks the open documents again.
void TestLspServer::settings()
{
    CTempFiles files;
    files.Write("quiet.cfg", "show-warnings: no\n");
    files.Write("site.flt", "1,Error: <zzz> is not recognized!\r\n");
    CLspClient client;
    // The name quiet.cfg is relative and is found from the root folder given here, not from the
    // folder the server was started in.
    client.Initialize({}, QJsonObject{{"quillmark", Options({{"configFile", "quiet.cfg"}})}},
                      files.PathOf(""));
    client.Open(kUri, "<p><zzz>\n");
    QStringList texts = DiagnosticTexts(client.WaitForDiagnostics(kUri, 1));
    QVERIFY(texts.contains("Error: <zzz> is not recognized!"));
    QVERIFY(!texts.join('\n').contains(QLatin1String("Warning:")));

    client.Notify(QStringLiteral("workspace/didChangeConfiguration"),
                  QJsonObject{{"settings", Options({{"configFile", ""}, {"filterFile", "site.flt"}})}});
    // The version is still 1, because only the settings changed. The empty configFile drops the
    // configuration, so warnings come back, while the new filter hides the error for <zzz>.
    texts = DiagnosticTexts(client.WaitForDiagnostics(kUri, 1));
    QVERIFY(!texts.contains("Error: <zzz> is not recognized!"));
    QVERIFY(texts.contains("Warning: missing <!DOCTYPE> declaration"));

    // The profile "none": Tidy is not told of custom elements.
    const QString custom = QStringLiteral("file:///site/custom.html");
    client.Open(custom, "<title>t</title><p>x<my-card>y</my-card>\n");
    // Under the default profile a name with a hyphen is accepted as a custom element. With "none"
    // the same text gives the error, which shows that the setting reaches Tidy itself and doesn't
    // merely filter its messages.
    QVERIFY(!DiagnosticTexts(client.WaitForDiagnostics(custom, 1))
                 .contains("Error: <my-card> is not recognized!"));
    client.Notify(QStringLiteral("workspace/didChangeConfiguration"),
                  QJsonObject{{"settings", Options({{"profile", "none"}})}});
    QVERIFY(DiagnosticTexts(client.WaitForDiagnostics(custom, 1))
                .contains("Error: <my-card> is not recognized!"));

    // What libtidy says of a configuration is shown once.
    client.Notify(
        QStringLiteral("workspace/didChangeConfiguration"),
        QJsonObject{{"settings", Options({{"configFile", files.Write("bad.cfg", "bogus-option: yes\n")}})}});
    // The complaint about the configuration goes to the user as a message, since it belongs to no
    // place in a document.
    const QJsonObject bad =
        client.WaitFor([](const QJsonObject& m) { return IsMethod(m, "window/showMessage"); });
    QVERIFY2(bad[QLatin1String("params")][QLatin1String("message")].toString().contains("bogus-option"),
             qPrintable(bad[QLatin1String("params")][QLatin1String("message")].toString()));

    // A setting of the wrong type is named, the others kept.
    client.Notify(QStringLiteral("workspace/didChangeConfiguration"),
                  QJsonObject{{"settings", Options({{"configFile", 5}, {"profile", "xyz"}})}});
    // The first value has the wrong type, the second the right type but an unknown name. Each gets
    // a message of its own, in this order.
    for (const char* key : {"configFile", "profile"}) {
        const QJsonObject said =
            client.WaitFor([](const QJsonObject& m) { return IsMethod(m, "window/showMessage"); });
        QVERIFY(said[QLatin1String("params")][QLatin1String("message")].toString().contains(key));
    }
    QCOMPARE(client.Finish(), 0);
}

// The project's own file wins over the editor's settings; saved in the editor, it applies at once.
void TestLspServer::projectFile()
{
    CTempFiles files;
    files.Write("quiet.cfg", "show-warnings: no\n");
    const QString project = files.Write(".quillmark.ini", "config = quiet.cfg\ncolour = blue\n");
    // The root given to the server is the folder "pages", while the project file lies one folder
    // above it, so the server has to look upwards to find it.
    QDir().mkpath(files.PathOf("pages"));
    CLspClient client;
    client.Initialize({}, Options({{"configFile", ""}}), files.PathOf("pages"));
    // The unknown key is reported, but it does not void the rest of the file: the config line
    // beside it takes effect, as the absent warnings below show.
    const QJsonObject note =
        client.WaitFor([](const QJsonObject& m) { return IsMethod(m, "window/showMessage"); });
    QVERIFY2(note[QLatin1String("params")][QLatin1String("message")].toString().contains("colour"),
             qPrintable(note[QLatin1String("params")][QLatin1String("message")].toString()));
    // The page's address lies outside the temporary folder. The project file applies to it all the
    // same, so it goes by the workspace and not by the page's own place.
    client.Open(kUri, "<p><zzz>\n");
    QStringList texts = DiagnosticTexts(client.WaitForDiagnostics(kUri, 1));
    QVERIFY(texts.contains("Error: <zzz> is not recognized!"));
    QVERIFY(!texts.join('\n').contains(QLatin1String("Warning:")));

    QVERIFY(CTempFiles::WriteTo(project, "filters = none.flt\n"));
    // The save notice is what makes the server read the file again; the project file itself was
    // never opened in this client. The new text has no config line, so the warnings are back.
    client.Notify(QStringLiteral("textDocument/didSave"), Document(CLspClient::UriOf(project)));
    texts = DiagnosticTexts(client.WaitForDiagnostics(kUri, 1));
    QVERIFY(texts.contains("Warning: missing <!DOCTYPE> declaration"));

    // A profile of no known name is named, as quillmark-check names it.
    QVERIFY(CTempFiles::WriteTo(project, "profile = strict\n"));
    client.Notify(QStringLiteral("textDocument/didSave"), Document(CLspClient::UriOf(project)));
    const QJsonObject wrong =
        client.WaitFor([](const QJsonObject& m) { return IsMethod(m, "window/showMessage"); });
    QVERIFY2(wrong[QLatin1String("params")][QLatin1String("message")].toString().contains(
                 QLatin1String("profile wants html or none, not \"strict\"")),
             qPrintable(wrong[QLatin1String("params")][QLatin1String("message")].toString()));
    QCOMPARE(client.Finish(), 0);
}

// A worker that dies costs the check it was on, answered as an error; the server lives on.
void TestLspServer::workerDies()
{
    CLspClient client;
    client.Initialize({}, Options({{"debounceMs", 0}}));
    client.Open(kUri, SlowPage());
    QList<qint64> workers;
    // The worker starts some time after the document is opened, so its process is polled for, up
    // to 100 times 20 ms or two seconds.
    for (int i = 0; i < 100 && workers.isEmpty(); ++i) {
        QTest::qWait(20);
        workers = ChildrenOf(client.Process().processId());
    }
    // One document under check means one worker, so the signal that follows hits the one on the
    // slow page.
    QCOMPARE(workers.size(), 1);
    ::kill(pid_t(workers.first()), SIGKILL);
    // The failed check is published like a normal result, for the version it was on, with a single
    // error telling what happened. "Killed" is the C library's text for the signal sent.
    const QJsonObject failed = client.WaitForDiagnostics(kUri, 1);
    const QJsonObject diagnostic =
        failed[QLatin1String("params")][QLatin1String("diagnostics")][0].toObject();
    QCOMPARE(diagnostic.value(QLatin1String("severity")).toInt(), 1);
    QVERIFY2(diagnostic.value(QLatin1String("message")).toString().contains(QLatin1String("Killed")),
             qPrintable(diagnostic.value(QLatin1String("message")).toString()));

    client.Notify(QStringLiteral("textDocument/didChange"),
                  QJsonObject{{"textDocument", QJsonObject{{"uri", kUri}, {"version", 2}}},
                              {"contentChanges", QJsonArray{QJsonObject{{"text", "<p><zzz>\n"}}}}});
    // The next check has to work without the worker that was killed, and the message about its
    // death must give way to the real ones.
    QVERIFY(DiagnosticTexts(client.WaitForDiagnostics(kUri, 2)).contains("Error: <zzz> is not recognized!"));
    QCOMPARE(client.Finish(), 0);
}

// A check that takes too long is stopped and said to be, and asking about it gets that answer.
void TestLspServer::timeLimit()
{
    CLspClient client;
    // The slow page needs far longer than 300 ms, so the limit ends the check; with no pause it
    // starts counting as soon as the page is open.
    client.Initialize({}, Options({{"checkTimeoutMs", 300}, {"debounceMs", 0}}));
    client.Open(kUri, SlowPage());
    const int format = client.Request(QStringLiteral("textDocument/formatting"), Document(kUri));
    // The formatting request runs into the same limit. Its error names the setting, which tells
    // the user what to raise.
    QVERIFY(client.WaitForResponse(format)
                .value(QLatin1String("error"))[QLatin1String("message")]
                .toString()
                .contains("checkTimeoutMs"));
    const QStringList texts = DiagnosticTexts(client.WaitForDiagnostics(kUri, 1));
    // One diagnostic and no more: the notice stands alone, without a part of the stopped check's
    // findings.
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts.first().contains("checkTimeoutMs"), qPrintable(texts.first()));
    QCOMPARE(client.Finish(), 0);
}

// Without its worker program the server says so once and checks in its own process.
void TestLspServer::noWorkerProgram()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUILLMARK_WORKER"), QStringLiteral("/nonexistent/quillmark-worker"));
    CLspClient client(env);
    client.Initialize();
    // Sent as a notification, a request is not answered; a notification sent with an id is.
    client.Notify(QStringLiteral("shutdown"));
    // This request gets a result, so the shutdown before it was ignored. Had it counted, the
    // request would be refused and the document below not checked.
    QVERIFY(client.WaitForResponse(client.Request(QStringLiteral("initialized")))
                .contains(QLatin1String("result")));
    client.Open(kUri, "<p><zzz>\n");
    QVERIFY(DiagnosticTexts(client.WaitForDiagnostics(kUri, 1)).contains("Error: <zzz> is not recognized!"));
    const QJsonObject said =
        client.WaitFor([](const QJsonObject& m) { return IsMethod(m, "window/showMessage"); });
    QVERIFY(said[QLatin1String("params")][QLatin1String("message")].toString().contains("/nonexistent"));
    QCOMPARE(client.Finish(), 0);
}

// A document past the size the server checks is kept in step but not checked, and every
// request about it is answered with an error; a real one of 200 MB changes nothing else.
void TestLspServer::largeDocuments()
{
    CLspClient client;
    client.Initialize({}, Options({{"maxDocumentBytes", 1000}}));
    // 200 lines of 9 bytes make 1800, above the limit of 1000; the message is expected to give the
    // real size.
    client.Open(kUri, QByteArray("<p>x</p>\n").repeated(200));
    const QJsonObject said =
        client.WaitFor([](const QJsonObject& m) { return IsMethod(m, "window/showMessage"); });
    QVERIFY(said[QLatin1String("params")][QLatin1String("message")].toString().contains("1800 bytes"));
    // Both kinds of request fail at once with "request failed" instead of waiting for a check that
    // won't come.
    QCOMPARE(ErrorCode(client.WaitForResponse(
                 client.Request(QStringLiteral("textDocument/diagnostic"), Document(kUri)))),
             -32803);
    QCOMPARE(ErrorCode(client.WaitForResponse(
                 client.Request(QStringLiteral("textDocument/formatting"), Document(kUri)))),
             -32803);
    // Cut below the limit by an edit, it is checked again.
    Edit(client, kUri, 2, {Change(1, 0, 200, 0, "<zzz>")});
    // The edit replaced everything from the second line to the end, leaving 9 bytes and the 5 of
    // <zzz>. Its places make sense only in the full text, so the server must have kept that text
    // although it did not check it.
    QVERIFY(DiagnosticTexts(client.WaitForDiagnostics(kUri, 2)).contains("Error: <zzz> is not recognized!"));
    QCOMPARE(client.Finish(), 0);

    CLspClient big;
    big.Initialize();
    const QString bigUri = QStringLiteral("file:///site/big.html");
    // The message is put together as bytes, so that the test itself builds no JSON object of this
    // size. The escapes are left for the server: each piece has 26 bytes here and 21 once decoded,
    // and the number of pieces, 200 MB divided by 21 plus one, takes the decoded text past 200 MB.
    QByteArray open =
        R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":")" +
        bigUri.toUtf8() + R"(","languageId":"html","version":1,"text":")" +
        QByteArray("<p>some text, \\u00e9</p>\\n").repeated((200 << 20) / 21 + 1) + R"("}}})";
    QVERIFY(open.size() > (200 << 20)); // and the text it holds, 21 bytes for each 26 here, too
    // Header and body are sent apart, which avoids a second copy of the body just to join them.
    // The length counts the escaped bytes as sent.
    big.SendRaw("Content-Length: " + QByteArray::number(open.size()) + "\r\n\r\n");
    big.SendRaw(open);
    // Gives back the test's own copy, about 260 million bytes, before the long wait.
    open.clear();
    QVERIFY(!big.WaitFor([](const QJsonObject& m) { return IsMethod(m, "window/showMessage"); }, 120000)
                 .isEmpty());
    // The same server must still check a small page while the huge one stays open.
    big.Open(kUri, "<p><zzz>\n");
    QVERIFY(DiagnosticTexts(big.WaitForDiagnostics(kUri, 1)).contains("Error: <zzz> is not recognized!"));
    QCOMPARE(big.Finish(), 0);
}

// The language id decides when the server knows it, whatever the file is called. With an unknown
// or empty id the name's ending decides. The text is one that XML and HTML complain about
// differently, so the message shows which way it was read.
void TestLspServer::languages_data()
{
    QTest::addColumn<QString>("languageId");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected"); // a message of the check; empty: not checked
    // To XML <root> is an element like any other, but <a> must be closed before it. HTML has no
    // such element as <root>.
    const QString asXml = QStringLiteral("Error: unexpected </root> in <a>");
    const QString asHtml = QStringLiteral("Error: <root> is not recognized!");
    QTest::newRow("xml id, any name") << "xml"
                                      << "notes.txt" << asXml;
    QTest::newRow("html id over an xml name") << "html"
                                              << "feed.xml" << asHtml;
    QTest::newRow("unknown id, xml name") << "plaintext"
                                          << "feed.svg" << asXml;
    QTest::newRow("unknown id, xhtml name") << ""
                                            << "page.xhtml" << asHtml;
    QTest::newRow("css") << "css"
                         << "style.css" << QString();
}

void TestLspServer::languages()
{
    QFETCH(QString, languageId);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    CLspClient client;
    // The client pulls, so that each row gets an answer to wait for, even the one that is not
    // checked.
    client.Initialize(QJsonObject{{"textDocument", QJsonObject{{"diagnostic", QJsonObject()}}}});
    const QString uri = QStringLiteral("file:///site/") + name;
    client.Open(uri, "<root><a></root>\n", 1, languageId);
    const QJsonObject response =
        client.WaitForResponse(client.Request(QStringLiteral("textDocument/diagnostic"), Document(uri)));
    // A stylesheet is known to the server as no document to check, so a pull for it is refused as
    // having invalid parameters, the code used for a document that was never opened.
    if (expected.isEmpty())
        QCOMPARE(ErrorCode(response), -32602);
    else
        QVERIFY2(DiagnosticTexts(response).contains(expected),
                 qPrintable(DiagnosticTexts(response).join('\n')));
    QCOMPARE(client.Finish(), 0);
}

// The guiless main gives the tests an event loop for the client's process without needing a
// display.
QTEST_GUILESS_MAIN(TestLspServer)
#include "tst_lspserver.moc"
