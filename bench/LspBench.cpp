// SPDX-License-Identifier: MIT
#include "bench/LspBench.h"

#include "bench/BenchSupport.h"
#include "bench/RunnerBench.h"
#include "engine/Check.h"
#include "engine/FileReport.h"
#include "lsp/LspDiagnostics.h"
#include "tests/support/LspClient.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// A page of about `bytes`: paragraphs with markup, a fault here and there, short lines.
QByteArray Page(qsizetype bytes)
{
    QByteArray page = "<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n";
    for (int i = 0; page.size() < bytes; ++i) {
        page += "<p>Paragraph " + QByteArray::number(i) + " with <b>bold</b>, <a href=\"#a" +
                QByteArray::number(i) + "\">a link</a> and text.</p>\n";
        if (i % 50 == 0)
            page += "<p><zzz>an unknown tag</zzz> <img src=x>\n";
    }
    return page + "</body></html>\n";
}

// The proportional set size of a process, in KiB (0 when it cannot be read).
qint64 PssKib(qint64 pid)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : rollup.readAll().split('\n'))
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').first().toLongLong();
    return 0;
}

// The same for the process and its children (the server and the workers it keeps).
qint64 PssWithChildrenKib(qint64 pid)
{
    qint64 total = PssKib(pid);
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    if (children.open(QIODevice::ReadOnly))
        for (const QByteArray& child : children.readAll().split(' '))
            if (!child.trimmed().isEmpty())
                total += PssKib(child.trimmed().toLongLong());
    return total;
}

// One keystroke in the middle of the page, timed to its diagnostics; -1 when none came.
double KeystrokeMs(CLspClient& client, const QString& uri, int version, int line)
{
    QElapsedTimer timer;
    timer.start();
    client.Notify(
        QStringLiteral("textDocument/didChange"),
        QJsonObject{{"textDocument", QJsonObject{{"uri", uri}, {"version", version}}},
                    {"contentChanges",
                     QJsonArray{QJsonObject{
                         {"range", QJsonObject{{"start", QJsonObject{{"line", line}, {"character", 3}}},
                                               {"end", QJsonObject{{"line", line}, {"character", 3}}}}},
                         {"text", "x"}}}}});
    const QJsonObject published = client.WaitForDiagnostics(uri, version);
    if (DiagnosticTexts(published).isEmpty())
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

void BenchPage(const char* label, qsizetype bytes, int rounds, double allowedOverMs, double allowedRatio)
{
    QTemporaryDir folder;
    const QByteArray page = Page(bytes);
    const QString path = folder.filePath(QStringLiteral("page.html"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(page) != page.size())
        return;
    file.close();
    // The editor's settings: every keystroke checked at once, so that the figure is the
    // server's own work, without the pause it waits for while someone types.
    CLspClient client;
    client.Initialize({}, QJsonObject{{"debounceMs", 0}});
    const QString uri = CLspClient::UriOf(path);
    client.Open(uri, page);
    if (DiagnosticTexts(client.WaitForDiagnostics(uri, 1, 120000)).isEmpty()) {
        std::printf("lsp %s: no diagnostics came for the opened page\n", label);
        return;
    }
    const int middle = int(page.count('\n') / 2);
    QList<double> server;
    QList<double> bare;
    for (int round = 0; round <= rounds; ++round) {
        const double keystroke = KeystrokeMs(client, uri, round + 2, middle);
        const double tidy = TimeMs([&] { BareLoop({path}); });
        if (keystroke < 0) {
            std::printf("lsp %s: no diagnostics came for a keystroke\n", label);
            return;
        }
        if (round > 0) { // the first of each is the warm-up
            server << keystroke;
            bare << tidy;
        }
    }
    const double serverMs = Median(server);
    const double bareMs = Median(bare);
    std::printf("lsp-change-to-diagnostics-ms %s %.1f (bare check %.1f: %+.1f ms, %.2fx; goal %s)\n", label,
                serverMs, bareMs, serverMs - bareMs, serverMs / std::max(bareMs, 0.001),
                allowedRatio > 0 ? qPrintable(QStringLiteral("<= %1x").arg(allowedRatio))
                                 : qPrintable(QStringLiteral("<= +%1 ms").arg(allowedOverMs)));
    client.Finish();
}

// A page whose second line is one long paragraph of empty elements, each a warning of Tidy's:
// many messages on one line, where each diagnostic's place must not cost a walk of the line.
void BenchManyMessages(int messages, int rounds)
{
    QTemporaryDir folder;
    const QByteArray page = "<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n<p>" +
                            QByteArray("<b></b>ab ").repeated(messages) + "</p>\n</body></html>\n";
    const QString path = folder.filePath(QStringLiteral("many.html"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(page) != page.size())
        return;
    file.close();
    // The diagnostics made from one run's report, in this process: the server's own part.
    const CCheckResult result = RunCheck({path, page, false}, QString());
    const CLspText text(page);
    qsizetype made = 0;
    const double makingMs = TimeMs([&] { made = DiagnosticsOf(FileReportOf(result, {}), text).size(); });

    CLspClient client;
    client.Initialize({}, QJsonObject{{"debounceMs", 0}});
    const QString uri = CLspClient::UriOf(path);
    client.Open(uri, page);
    const qsizetype opened = DiagnosticTexts(client.WaitForDiagnostics(uri, 1, 300000)).size();
    if (opened < messages || made < messages) {
        std::printf("lsp many messages: %lld diagnostics came, %lld made, for %d warnings\n",
                    qlonglong(opened), qlonglong(made), messages);
        return;
    }
    QList<double> server;
    QList<double> bare;
    for (int round = 0; round < rounds; ++round) {
        server << KeystrokeMs(client, uri, round + 2, 2);
        bare << TimeMs([&] { BareLoop({path}); });
        if (server.last() < 0) {
            std::printf("lsp many messages: no diagnostics came for a keystroke\n");
            return;
        }
    }
    std::printf("lsp-diagnostics-%d-ms %.1f (a keystroke to its %lld diagnostics; bare check %.1f; the "
                "diagnostics made from the report alone %.1f ms)\n",
                messages, Median(server), qlonglong(opened), Median(bare), makingMs);
    client.Finish();
}

void BenchIdle()
{
    CLspClient client;
    client.Initialize();
    client.Drain(500);
    const qint64 idle = PssKib(client.Process().processId());
    const QString uri = QStringLiteral("file:///bench/page.html");
    client.Open(uri, Page(100 * 1024));
    client.WaitForDiagnostics(uri, 1);
    client.Drain(500);
    const qint64 pid = client.Process().processId();
    std::printf("lsp-idle-pss-kib %lld (with a 100 KB page open and checked: %lld, and the worker it keeps "
                "warm: %lld)\n",
                qlonglong(idle), qlonglong(PssKib(pid)), qlonglong(PssWithChildrenKib(pid)));
    client.Finish();
}

} // namespace

void BenchLsp(int rounds)
{
    std::printf("language server (quillmark-lsp, one keystroke, medians of %d):\n", rounds * 2);
    BenchPage("100KB", 100 * 1024, rounds * 2, 50, 0);
    BenchPage("5MB", 5 * 1024 * 1024, rounds * 2, 0, 1.2);
    BenchManyMessages(20000, rounds);
    BenchIdle();
}
