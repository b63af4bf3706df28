// Side-by-side measurements of Tidy All and of one keystroke in a large buffer.
#include "app/MainDialog.h"
#include "bench/BulkBench.h"
#include "bench/RunnerBench.h"
#include "core/FileIO.h"
#include "engine/TidyBuffer.h"
#include "engine/TidyDocument.h"
#include "results/ResultsTree.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestSettings.h"

#include <QAccessible>
#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>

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

double Median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    if (n == 0)
        return 0;
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double TimeMs(const std::function<void()>& run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Tidy All over Python's pages and over a made-up site of 5 000, then the check runner alone.
void BenchTidyAll(const QStringList& found, int rounds, bool runner)
{
    BenchParallelTidyAll(QStringLiteral("Python's documentation"), found, rounds);
    QTemporaryDir site;
    BenchParallelTidyAll(QStringLiteral("5000 generated pages"), WriteSite(site.path(), 5000), rounds);
    if (runner)
        BenchRunner(found, rounds);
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
    if (argc > 1 && QByteArray(argv[1]) == "--bare-loop-child") {
        QStringList args;
        for (int i = 2; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        return BareLoopChild(args);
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
    if (args.size() >= 2 && args[0] == QLatin1String("--rounds")) {
        rounds = std::max(1, args[1].toInt());
        args = args.mid(2);
    }
    // --only tidyall,runner,add,big,keystroke: some of the measurements.
    QStringList only;
    if (args.size() >= 2 && args[0] == QLatin1String("--only")) {
        only = args[1].split(u',');
        args = args.mid(2);
    }
    const auto wanted = [&only](const char* name) {
        return only.isEmpty() || only.contains(QLatin1String(name));
    };
    const QStringList roots = args.isEmpty() ? QStringList{QString::fromUtf8(kCorpusFolder)} : args;
    const QStringList found = FindCorpus(roots);
    std::printf("corpus: %lld HTML files under %s%s\n", qlonglong(found.size()), qPrintable(roots.join(u' ')),
                found.size() < kCorpusWanted ? " (fewer than 300: run `bash scripts/deps.sh bench`)" : "");
    if (!found.isEmpty() && (wanted("tidyall") || wanted("runner")))
        BenchTidyAll(found, rounds, wanted("runner"));
    if (wanted("add"))
        BenchAdding(3);
    if (!found.isEmpty() && wanted("big"))
        BenchBigFile(found);
    if (wanted("keystroke"))
        BenchKeystroke();
    return 0;
}
