// SPDX-License-Identifier: MIT
// Side-by-side measurements of Tidy All and of one keystroke in a large buffer.
#include "app/MainDialog.h"
#include "bench/BenchSupport.h"
#include "bench/BulkBench.h"
#include "bench/CheckerBench.h"
#include "bench/EditorBench.h"
#include "bench/EngineBench.h"
#include "bench/FilterBench.h"
#include "bench/LossBench.h"
#include "bench/LspBench.h"
#include "bench/RunnerBench.h"
#include "bench/WorkbenchBench.h"
#include "core/FileIO.h"
#include "editor/SourceEditor.h"
#include "editor/SyntaxColouring.h"
#include "editor/TextSearch.h"
#include "resources/CommandIds.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestSettings.h"
#include "views/ResultsTree.h"

#include <QAccessible>
#include <QApplication>
#include <QDirIterator>
#include <QFontDatabase>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>

namespace {

// The HTML pages of Python's documentation: `make bench` installs them when missing
// (scripts/deps.sh bench, which names the same folder).
const char* const kCorpusFolder = "/usr/share/doc/python3.11/html";
constexpr int kCorpusWanted = 300;
constexpr int kCorpusLimit = 600;

QStringList FindCorpus(const QStringList& roots)
{
    QStringList files;
    for (const QString& root : roots) {
        QDirIterator it(root, {QStringLiteral("*.htm"), QStringLiteral("*.html")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext() && files.size() < kCorpusLimit) {
            const QString path = it.next();
            if (!files.contains(path) && QFileInfo(path).isReadable())
                files << path;
        }
    }
    return files;
}

// Tidy All over Python's pages and over a made-up site of 5 000, then the check runner alone.
void BenchTidyAll(const QStringList& found, int rounds, bool docs, bool generated, bool dense, bool engine,
                  const QStringList& modes, bool runner, bool checker)
{
    if (docs)
        BenchParallelTidyAll(QStringLiteral("Python's documentation"), found, rounds);
    if (generated) {
        QTemporaryDir site;
        BenchParallelTidyAll(QStringLiteral("5000 generated pages"), WriteSite(site.path(), 5000, false),
                             rounds);
    }
    if (dense) {
        // Where every file brings tens of messages, showing them is what takes the time.
        QTemporaryDir folder;
        BenchParallelTidyAll(QStringLiteral("6000 dense pages"), WriteSite(folder.path(), 6000, true),
                             rounds);
    }
    if (engine)
        BenchEngine(found, rounds, modes);
    if (runner)
        BenchRunner(found, rounds);
    if (checker)
        BenchChecker(found, rounds);
}

// A key pressed in the editor, then the event loop run once, as the window refreshes
// and paints after the change.
double KeystrokeMs(CSourceEditor& editor, int key)
{
    return TimeMs([&] {
        QTest::keyClick(&editor, Qt::Key(key));
        QCoreApplication::processEvents();
    });
}

// Typing a character at position `at` and deleting it again with Backspace, repeatedly:
// the median of both.
double TypeAndDelete(CSourceEditor& editor, long at, int times)
{
    QList<double> both;
    for (int i = 0; i < times; ++i) {
        editor.Send(SCI_GOTOPOS, static_cast<unsigned long>(at));
        QCoreApplication::processEvents();
        both << KeystrokeMs(editor, Qt::Key_X) << KeystrokeMs(editor, Qt::Key_Backspace);
    }
    return Median(both);
}

QByteArray OrdinaryText(qsizetype size = 20 * 1024 * 1024)
{
    QByteArray text = "<html><body>\n";
    const QByteArray line =
        "<p>The quick brown fox jumps over the lazy dog, again and again and again.</p>\n";
    while (text.size() < size)
        text += line;
    return text + "</body></html>\n";
}

// A minified page: the same markup with no line break at all.
QByteArray MinifiedText(qsizetype size = 20 * 1024 * 1024)
{
    QByteArray text = "<html><body>";
    const QByteArray piece = "<p class=\"a\">The quick brown fox jumps over the lazy dog, <b>again</b>.</p>";
    while (text.size() < size)
        text += piece;
    return text + "</body></html>";
}

// Real pages minified: the corpus's pages with their line breaks made spaces, one after
// another in one line of 20 MB; their many different tags, names and words are what
// Scintilla's cache of measured pieces meets in a minified site. Empty without a corpus.
QByteArray MinifiedPages(const QStringList& roots)
{
    QByteArray text;
    for (const QString& path : FindCorpus(roots)) {
        QByteArray page = ReadWholeFile(path).bytes;
        page.replace('\r', ' ').replace('\n', ' ');
        text += page;
        if (text.size() >= 20 * 1024 * 1024)
            return text.left(20 * 1024 * 1024);
    }
    return {};
}

// A shown main window with its own settings store, painting as on a screen.
struct CShownWindow
{
    CTestSettings settings;
    CScriptedPrompts prompts;
    CMainDialog window{&prompts};

    CShownWindow()
    {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            std::printf("warning: the window was not exposed\n");
    }
    double Open(const QString& path)
    {
        return TimeMs([&] {
            window.LoadFileIntoBuffer(path, {});
            window.UpdateControls();
            QCoreApplication::processEvents();
        });
    }
};

// A bare editor with Lexilla's HTML lexer, shown, for comparison.
struct CBareEditor
{
    CSourceEditor editor;
    CSyntaxColouring colouring{editor};

    explicit CBareEditor(const QByteArray& text)
    {
        editor.resize(900, 700);
        colouring.SetFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        colouring.Apply(SourceKind::Html);
        editor.Send(SCI_SETCODEPAGE, static_cast<unsigned long>(SC_CP_UTF8));
        editor.Send(SCI_APPENDTEXT, static_cast<uintptr_t>(text.size()), text.constData());
        editor.show();
        if (!QTest::qWaitForWindowExposed(&editor))
            std::printf("warning: the bare editor was not exposed\n");
        QCoreApplication::processEvents();
    }
};

long MiddleOfALine(CSourceEditor& editor)
{
    const long length = editor.Send(SCI_GETLENGTH);
    const long line = editor.Send(SCI_LINEFROMPOSITION, static_cast<unsigned long>(length / 2));
    const long start = editor.Send(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    return std::max(start + 20, length / 2);
}

// In the first tag name after the middle of the text: there a typed character is coloured
// otherwise than new text first is.
long InATag(CSourceEditor& editor, const QByteArray& text)
{
    const long at = text.indexOf("<p", MiddleOfALine(editor));
    return at < 0 ? MiddleOfALine(editor) : at + 2;
}

// The keystrokes in a large buffer, printed as figure; with openFigure, also the time the file
// took to open (loaded, coloured and painted); with bare, the same in a bare editor beside it.
void BenchLargeBuffer(const char* figure, const char* label, const QByteArray& text, int times,
                      bool compareOpening, const char* openFigure = nullptr, bool bare = true)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.html"));
    int error = 0;
    if (!WriteFileSafely(path, text, error)) {
        std::printf("keystroke: cannot write %s\n", qPrintable(path));
        return;
    }
    CShownWindow shown;
    CSourceEditor& editor = *shown.window.Editor();
    if (compareOpening) {
        // Opening with and without colouring, alternating, medians of three each.
        QList<double> plain, coloured;
        for (int round = 0; round < 3; ++round) {
            shown.window.Colouring().SetEnabled(false);
            plain << shown.Open(path);
            shown.window.Colouring().SetEnabled(true);
            coloured << shown.Open(path);
        }
        std::printf(
            "open-20mb-lexer/plain %.2f (%s: with colouring %.1f ms, without %.1f ms; target <= 1.5)\n",
            Median(coloured) / Median(plain), label, Median(coloured), Median(plain));
    } else {
        const double open = shown.Open(path);
        if (openFigure)
            std::printf(
                "%s %.1f (%s, %lld KB: loaded, coloured and painted in the shown window; target < 500)\n",
                openFigure, open, label, qlonglong(text.size() / 1024));
    }
    if (!shown.window.Colouring().Active())
        std::printf("warning: the %s file is not coloured\n", label);

    const long length = editor.Send(SCI_GETLENGTH);
    const double middle = TypeAndDelete(editor, MiddleOfALine(editor), times);
    const double end = TypeAndDelete(editor, length, times);
    const double tag = TypeAndDelete(editor, InATag(editor, text), times);
    std::printf("%s %.2f %s (median of %d keystrokes each in the middle %.2f ms, at the end "
                "%.2f ms and in a tag %.2f ms, colouring on; target < 15)\n",
                figure, std::max({middle, end, tag}), label, 2 * times, middle, end, tag);
    if (shown.window.IsModified())
        std::printf("warning: the buffer should be back to the text loaded\n");

    if (compareOpening) {
        CTextSearch search(editor);
        CSearchOptions options;
        options.text = QStringLiteral("lazy dog");
        std::vector<CByteRange> found;
        const double ms = TimeMs([&] { found = search.FindAll(options); });
        std::printf("find-all-20mb-ms %.1f (%zu matches of \"lazy dog\"; target < 200)\n", ms, found.size());
        search.ClearFound();

        // The price of assistive technology: the editor then reports every change in full.
        QAccessible::setActive(true);
        const double withAccessibility = TypeAndDelete(editor, MiddleOfALine(editor), 5);
        QAccessible::setActive(false);
        std::printf("  %s, middle, assistive technology active: %.2f ms (median of 10)\n", label,
                    withAccessibility);
    }

    if (!bare)
        return;
    // The same keystrokes in a bare editor with the same lexer and text.
    CBareEditor bareEditor(text);
    const int bareTimes = std::max(1, times / 5);
    const double bareMiddle = TypeAndDelete(bareEditor.editor, MiddleOfALine(bareEditor.editor), bareTimes);
    std::printf("  %s, bare editor with the HTML lexer: %.2f ms in the middle (median of %d)\n", label,
                bareMiddle, 2 * bareTimes);
}

void BenchKeystroke(const QStringList& roots)
{
    std::printf("Large buffers in the shown window, colouring on:\n");
    BenchLargeBuffer("keystroke-20mb-ms", "lines", OrdinaryText(), 25, true);
    BenchLargeBuffer("keystroke-100mb-ms", "lines", OrdinaryText(100 * 1024 * 1024), 10, false, nullptr,
                     false);
    // A keystroke in a one-line text lays the whole changed line out again.
    BenchLargeBuffer("keystroke-1mb-minified-ms", "minified", MinifiedText(1024 * 1024), 10, false);
    BenchLargeBuffer("keystroke-5mb-minified-ms", "minified", MinifiedText(5 * 1024 * 1024), 5, false,
                     "open-5mb-minified-ms", false);
    BenchLargeBuffer("keystroke-20mb-ms", "minified", MinifiedText(), 5, false);
    const QByteArray pages = MinifiedPages(roots);
    if (pages.isEmpty())
        std::printf("minified-pages: fewer than 20 MB of pages under %s\n", qPrintable(roots.join(u' ')));
    else
        BenchLargeBuffer("keystroke-20mb-ms", "minified-pages", pages, 3, false);
}

// A minified page: one line that holds every message. Opening it (Show Source on its file
// node: the text loaded, every message marked, the window painted), Show Source on one of
// its messages and printing it, in the shown window, beside Tidy's own run over the page.
void BenchMinifiedPage(qsizetype size, const QByteArray& unit)
{
    QByteArray text = "<!DOCTYPE html><html><head><title>t</title></head><body><p>";
    while (text.size() < size)
        text += unit;
    text += "</p></body></html>";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("minified.html"));
    const QString pdf = dir.filePath(QStringLiteral("minified.pdf"));
    int error = 0;
    if (!WriteFileSafely(path, text, error)) {
        std::printf("minified page: cannot write %s\n", qPrintable(path));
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
    prompts.QueueFiles({path});
    window.OnAddFiles();
    WaitForWork(window); // the add goes on away from the window
    Settle();
    const double bare = TimeMs([&] { BareLoop({path}); });
    // To the end of the run and the repaint after it, not only its start.
    const double tidyAll = TimeMs([&] {
        window.OnTidyAll();
        WaitForWork(window);
        Settle();
    });
    const CResultNode file = window.Store().FileNodesInOrder().value(0);
    if (!file || window.Store().GetNodeState(file) == 0) {
        std::printf("warning: minified page: %s\n",
                    file ? "the page was not tidied" : "the page was not added");
        return;
    }
    const auto run = [&](CResultNode node, int command) {
        window.Tree()->SetCurrentNode(node);
        return TimeMs([&] {
            window.RunCommand(command);
            QCoreApplication::processEvents();
        });
    };
    const double open = run(file, Cmd::ShowSource);
    const double show = run(window.Store().Child(file, window.Store().ChildCount(file) / 2), Cmd::ShowSource);
    prompts.QueuePrinter(true);
    const double print = run(file, Cmd::PrintHtml);
    std::printf(
        "minified page of %lld KB on one line, %d messages (shown window):\n"
        "  Tidy alone %.1f ms, Tidy All %.1f ms\n"
        "  open (Show Source on the file) %.1f ms (target < 1000 ms), Show Source on a message %.1f ms, "
        "print %.1f ms\n",
        qlonglong(text.size() / 1024), window.Store().ChildCount(file), bare, tidyAll, open, show, print);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--bare-loop-child") {
        QStringList args;
        for (int i = 2; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        return BareLoopChild(args);
    }
    // Before any application object, so that a callgrind run counts little besides the pass.
    if (argc > 2 && QByteArray(argv[1]) == "--engine-once") {
        QStringList roots;
        for (int i = 3; i < argc; ++i)
            roots << QString::fromLocal8Bit(argv[i]);
        return EngineOnce(
            QString::fromLocal8Bit(argv[2]),
            FindCorpus(roots.isEmpty() ? QStringList{QString::fromUtf8(kCorpusFolder)} : roots));
    }
    // The worker program of this build, unless one is named.
    if (qEnvironmentVariableIsEmpty("QUILLMARK_WORKER"))
        qputenv("QUILLMARK_WORKER", QUILLMARK_BUILT_WORKER);
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("--stack")) {
        BenchStack();
        return 0;
    }
    int rounds = 5;
    // --only tidyall (docs, generated, dense),engine,runner,add,big,keystroke,minified,filters (or one of
    // the filters' parts): some of the measurements; --editor-only: the large-buffer ones.
    QStringList only;
    if (args.removeAll(QStringLiteral("--editor-only")) > 0)
        only = QStringList{QStringLiteral("keystroke"), QStringLiteral("minified")};
    while (args.size() >= 2 && (args[0] == QLatin1String("--rounds") || args[0] == QLatin1String("--only"))) {
        if (args[0] == QLatin1String("--rounds"))
            rounds = std::max(1, args[1].toInt());
        else
            only = args[1].split(u',');
        args = args.mid(2);
    }
    const auto wanted = [&only](const char* name) {
        return only.isEmpty() || only.contains(QLatin1String(name));
    };
    // --modes a,b: the ways of running Tidy that engine compares.
    QStringList modes = DefaultEngineModes();
    if (const qsizetype at = args.indexOf(QStringLiteral("--modes")); at >= 0 && at + 1 < args.size()) {
        modes = args[at + 1].split(u',', Qt::SkipEmptyParts);
        args.remove(at, 2);
    }
    const QStringList roots = args.isEmpty() ? QStringList{QString::fromUtf8(kCorpusFolder)} : args;
    const QStringList found = FindCorpus(roots);
    std::printf("corpus: %lld HTML files under %s%s\n", qlonglong(found.size()), qPrintable(roots.join(u' ')),
                found.size() < kCorpusWanted ? " (fewer than 300: run `bash scripts/deps.sh bench`)" : "");
    const bool tidyAll = wanted("tidyall") || wanted("tidy-all");
    if (!found.isEmpty())
        BenchTidyAll(found, rounds, tidyAll || wanted("docs"), tidyAll || wanted("generated"),
                     tidyAll || wanted("dense"), wanted("engine"), modes, wanted("runner"),
                     wanted("checker"));
    if (wanted("add"))
        BenchAdding(3);
    if (!found.isEmpty() && wanted("big"))
        BenchBigFile(found);
    if (wanted("keystroke"))
        BenchKeystroke(roots);
    if (wanted("print"))
        BenchPrint();
    if (wanted("minified")) {
        // Each "<b></b>" is an empty element Tidy warns about: one message per 10 bytes. The
        // same page without them shows what the editor's layout of one long line costs alone.
        BenchMinifiedPage(112 * 1024, "<b></b>ab ");
        BenchMinifiedPage(1024 * 1024, "<b></b>ab ");
        BenchMinifiedPage(1024 * 1024, "<b>b</b>a ");
    }
    if (wanted("million"))
        BenchMillion();
    if (wanted("lsp"))
        BenchLsp(rounds);
    if (!found.isEmpty() && wanted("cleaning"))
        BenchLossCheck(found, rounds);
    if (wanted("workbench") || wanted("stale"))
        BenchStaleRecheck(rounds);
    if (wanted("workbench") || wanted("restart"))
        BenchRememberedStart(std::min(rounds, 3));
    if (wanted("workbench") || wanted("problems"))
        BenchProblems(rounds);
    static const QStringList kOwnParts{"tidyall",   "tidy-all", "docs",    "generated", "dense",
                                       "runner",    "checker",  "add",     "big",       "keystroke",
                                       "minified",  "million",  "lsp",     "print",     "cleaning",
                                       "workbench", "stale",    "restart", "problems"};
    if (wanted("filters"))
        BenchFilters(rounds, QString());
    for (const QString& part : std::as_const(only)) {
        if (!kOwnParts.contains(part) && part != QLatin1String("filters"))
            BenchFilters(rounds, part); // one of the filters' parts
    }
    return 0;
}
