// SPDX-License-Identifier: MIT
#include "bench/EditorBench.h"

#include "app/MainDialog.h"
#include "bench/BenchSupport.h"
#include "core/FileIO.h"
#include "resources/CommandIds.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestSettings.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

QByteArray OrdinaryLines(qsizetype size)
{
    QByteArray text = "<html><body>\n";
    const QByteArray line =
        "<p>The quick brown fox jumps over the lazy dog, again and again and again.</p>\n";
    while (text.size() < size)
        text += line;
    return text + "</body></html>\n";
}

} // namespace

void BenchPrint()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.html"));
    const QString pdf = dir.filePath(QStringLiteral("big.pdf"));
    int error = 0;
    if (!WriteFileSafely(path, OrdinaryLines(20 * 1024 * 1024), error)) {
        std::printf("print: cannot write %s\n", qPrintable(path));
        return;
    }
    CTestSettings settings;
    CScriptedPrompts prompts;
    prompts.m_PrinterSetup = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    };
    CMainDialog window(&prompts);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::printf("warning: the window was not shown\n");
    window.LoadFileIntoBuffer(path, {});
    window.UpdateControls();
    QCoreApplication::processEvents();
    prompts.QueuePrinter(true);
    const double ms = TimeMs([&] {
        window.RunCommand(Cmd::PrintHtml);
        QCoreApplication::processEvents();
    });
    const CFileStatus printed = ReadFileStatus(pdf);
    if (!printed.valid || printed.size <= 0)
        std::printf("warning: nothing was printed\n");
    std::printf("print-20mb-ms %.0f (20 MB of ordinary lines to a PDF file, %lld KB; target <= today's)\n",
                ms, qlonglong(printed.size / 1024));
}
