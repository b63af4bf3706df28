// Side-by-side measurements of Tidy All and of one keystroke in a large buffer.
#include "app/MainDialog.h"
#include "bench/BenchSupport.h"
#include "bench/FilterBench.h"
#include "core/FileIO.h"
#include "results/ResultsTree.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestSettings.h"

#include <QAccessible>
#include <QApplication>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>
#include <Qsci/qsciscintilla.h>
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

void BenchTidyAll(const QStringList& roots, int rounds)
{
    const QStringList found = FindCorpus(roots);
    std::printf("corpus: %lld HTML files under %s%s\n", qlonglong(found.size()), qPrintable(roots.join(u' ')),
                found.size() < kCorpusWanted ? " (fewer than 300: run `bash scripts/deps.sh bench`)" : "");
    if (found.isEmpty())
        return;
    // A settings store of its own: no configuration file of the user's changes Tidy's work,
    // and the user's remembered folder is left alone.
    CTestSettings settings;
    CScriptedPrompts prompts;
    CMainDialog window(&prompts);
    prompts.QueueFiles(found);
    window.OnAddFiles();
    // The bare loop takes the files in the order Tidy All walks them.
    QStringList files;
    for (QTreeWidgetItem* node : window.Tree()->FileNodesInOrder())
        files << window.Tree()->GetNodePath(node);
    if (files.size() != found.size())
        std::printf("warning: the file list holds %lld of the files\n", qlonglong(files.size()));

    // A warm-up round of each (file cache, Tidy's first use), then rounds that alternate which
    // side goes first, so that neither gains from going second.
    BareLoop(files);
    window.OnTidyAll();
    QList<double> bare, all;
    const auto runBare = [&] { return TimeMs([&] { BareLoop(files); }); };
    const auto runAll = [&] { return TimeMs([&] { window.OnTidyAll(); }); };
    for (int round = 0; round < rounds; ++round) {
        double b = 0, a = 0;
        if (round % 2 == 0) {
            b = runBare();
            a = runAll();
        } else {
            a = runAll();
            b = runBare();
        }
        bare << b;
        all << a;
        std::printf("  round %d: bare %.1f ms, Tidy All %.1f ms, ratio %.3f\n", round + 1, b, a, a / b);
    }
    // Other programs only ever slow a round down, so the fastest rounds are a cross-check
    // on a busy machine.
    const double b = Median(bare), a = Median(all);
    const double bestBare = *std::min_element(bare.begin(), bare.end());
    const double bestAll = *std::min_element(all.begin(), all.end());
    std::printf(
        "bare libtidy loop: %.1f ms   Tidy All: %.1f ms   ratio %.3f (medians of %d rounds; target <= "
        "1.15); fastest rounds: ratio %.3f\n",
        b, a, a / b, rounds, bestAll / bestBare);
}

// A key pressed in the editor, then the event loop run once, as the window refreshes
// after the change.
double KeystrokeMs(QsciScintilla& editor, int key)
{
    return TimeMs([&] {
        QTest::keyClick(&editor, Qt::Key(key));
        QCoreApplication::processEvents();
    });
}

struct CKeystrokes
{
    double typing = 0;
    double deleting = 0;
};

// Typing a character at position at and deleting it again with Backspace, repeatedly.
CKeystrokes TypeAndDelete(CMainDialog& window, long at, int times)
{
    QsciScintilla& editor = *window.Editor();
    QList<double> typing, deleting;
    for (int i = 0; i < times; ++i) {
        editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(at));
        typing << KeystrokeMs(editor, Qt::Key_X);
        deleting << KeystrokeMs(editor, Qt::Key_Backspace);
    }
    return {Median(typing), Median(deleting)};
}

void BenchKeystroke()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.html"));
    QByteArray text = "<html><body>\n";
    const QByteArray line =
        "<p>The quick brown fox jumps over the lazy dog, again and again and again.</p>\n";
    while (text.size() < 20 * 1024 * 1024)
        text += line;
    text += "</body></html>\n";
    int error = 0;
    if (!WriteFileSafely(path, text, error)) {
        std::printf("keystroke: cannot write %s\n", qPrintable(path));
        return;
    }

    CTestSettings settings;
    CScriptedPrompts prompts;
    CMainDialog window(&prompts);
    window.LoadFileIntoBuffer(path, nullptr);
    window.UpdateControls();
    QsciScintilla& editor = *window.Editor();
    const long length = editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // The middle of a line in the middle, and the very end.
    const long middle = editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                             editor.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                                                  static_cast<unsigned long>(length / 2))) +
                        20;
    constexpr int kTimes = 51;
    const CKeystrokes inMiddle = TypeAndDelete(window, middle, kTimes);
    const CKeystrokes atEnd = TypeAndDelete(window, length, kTimes);
    std::printf("20 MB buffer, one keystroke through the change notice and the window's refresh "
                "(median of %d; target < 15 ms):\n",
                kTimes);
    std::printf("  middle: typing %.3f ms, deleting %.3f ms\n", inMiddle.typing, inMiddle.deleting);
    std::printf("  end:    typing %.3f ms, deleting %.3f ms\n", atEnd.typing, atEnd.deleting);

    // The price of assistive technology: the editor then reports every change in full.
    QAccessible::setActive(true);
    const CKeystrokes withAccessibility = TypeAndDelete(window, middle, 11);
    QAccessible::setActive(false);
    std::printf("  middle, assistive technology active: typing %.3f ms, deleting %.3f ms (median of 11)\n",
                withAccessibility.typing, withAccessibility.deleting);
    if (window.IsModified())
        std::printf("warning: the buffer should be back to the text loaded\n");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int rounds = 7;
    QString only; // one part: tidy-all, keystroke, filters, or one of the filters' parts
    while (args.size() >= 2 && args[0].startsWith(QLatin1String("--"))) {
        if (args[0] == QLatin1String("--rounds"))
            rounds = std::max(1, args[1].toInt());
        else if (args[0] == QLatin1String("--only"))
            only = args[1];
        args = args.mid(2);
    }
    const QStringList roots = args.isEmpty() ? QStringList{QString::fromUtf8(kCorpusFolder)} : args;
    if (only.isEmpty() || only == QLatin1String("tidy-all"))
        BenchTidyAll(roots, rounds);
    if (only.isEmpty() || only == QLatin1String("keystroke"))
        BenchKeystroke();
    if (only.isEmpty() || only == QLatin1String("filters"))
        BenchFilters(rounds, QString());
    else if (only != QLatin1String("tidy-all") && only != QLatin1String("keystroke"))
        BenchFilters(rounds, only);
    return 0;
}
