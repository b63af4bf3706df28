// Side-by-side measurements of Tidy All and of one keystroke in a large buffer.
#include "app/MainDialog.h"
#include "document/FileIO.h"
#include "engine/TidyBuffer.h"
#include "engine/TidyDocument.h"
#include "tests/support/ScriptedPrompts.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>

namespace {
QStringList FindCorpus(const QStringList& roots, int limit)
{
    QStringList files;
    for (const QString& root : roots) {
        QDirIterator it(root, {QStringLiteral("*.htm"), QStringLiteral("*.html")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext() && files.size() < limit) {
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
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

double BareLoop(const QStringList& files)
{
    QElapsedTimer timer;
    timer.start();
    for (const QString& path : files) {
        const CFileReadResult file = ReadWholeFile(path);
        CTidyDocument doc;
        CTidyBuffer report;
        int status = tidySetErrorBuffer(doc.Get(), report.Get());
        if (status >= 0)
            status = tidyParseString(doc.Get(), file.bytes.constData());
        if (status >= 0)
            status = tidyCleanAndRepair(doc.Get());
        if (status >= 0)
            tidyRunDiagnostics(doc.Get());
    }
    return timer.nsecsElapsed() / 1e6;
}

double TidyAll(CMainDialog& window)
{
    QElapsedTimer timer;
    timer.start();
    window.OnTidyAll();
    return timer.nsecsElapsed() / 1e6;
}

void BenchTidyAll(const QStringList& roots)
{
    const QStringList files = FindCorpus(roots, 600);
    std::printf("corpus: %lld HTML files%s\n", qlonglong(files.size()),
                files.size() < 300 ? " (fewer than 300: install python3-doc or nodejs-doc for more)" : "");
    if (files.isEmpty())
        return;
    CScriptedPrompts prompts;
    CMainDialog window(&prompts);
    prompts.QueueFiles(files);
    window.OnAddFiles();
    QList<double> bare, all;
    for (int round = 0; round < 3; ++round) {
        bare << BareLoop(files);
        all << TidyAll(window);
    }
    const double b = Median(bare), a = Median(all);
    std::printf("bare libtidy loop: %.1f ms   Tidy All: %.1f ms   ratio %.3f (target <= 1.15)\n", b, a, a / b);
}

void BenchKeystroke()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.html"));
    QByteArray text = "<html><body>\n";
    const QByteArray line = "<p>The quick brown fox jumps over the lazy dog, again and again and again.</p>\n";
    while (text.size() < 20 * 1024 * 1024)
        text += line;
    text += "</body></html>\n";
    int error = 0;
    WriteFileSafely(path, text, error);

    CScriptedPrompts prompts;
    CMainDialog window(&prompts);
    window.LoadFileIntoBuffer(path, nullptr);
    window.UpdateControls();
    QsciScintilla& editor = *window.Editor();
    const int at = int(text.size() / 2);
    QList<double> typing, deleting;
    QElapsedTimer timer;
    for (int i = 0; i < 50; ++i) {
        timer.start();
        editor.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(at), "x");
        typing << timer.nsecsElapsed() / 1e6;
        timer.start();
        editor.SendScintilla(QsciScintillaBase::SCI_DELETERANGE, static_cast<unsigned long>(at), static_cast<long>(1));
        deleting << timer.nsecsElapsed() / 1e6;
    }
    std::printf("20 MB buffer: typing a character %.3f ms, deleting it %.3f ms (median of 50; target < 15 ms)\n",
                Median(typing), Median(deleting));
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QStringList roots = app.arguments().mid(1);
    if (roots.isEmpty())
        roots = {QStringLiteral("/usr/share/doc"), QStringLiteral("/usr/share")};
    BenchTidyAll(roots);
    BenchKeystroke();
    return 0;
}
