// SPDX-License-Identifier: MIT
#include "tests/support/LspClient.h"
#include "tests/support/TempFiles.h"

#include <QStandardPaths>
#include <QtTest>

// A real editor as the client: Debian's Neovim, headless, through its own vim.lsp.
class TestLspNeovim : public QObject
{
    Q_OBJECT
private slots:
    void diagnosticsInNeovim();
};

// Neovim's script learns from three environment variables which server to start, which page to
// open and where to write. The test has no other channel to it: it waits for the editor to end,
// then searches the written lines.
void TestLspNeovim::diagnosticsInNeovim()
{
    const QString nvim = QStandardPaths::findExecutable(QStringLiteral("nvim"));
    QVERIFY2(!nvim.isEmpty(), "nvim is not installed (scripts/deps.sh installs neovim)");
    CTempFiles files;
    // A two-byte character before the tag: Neovim turns the server's UTF-16 column into bytes.
    const QString page = files.Write("page.html", "<title>t</title>\n<p>\xc3\xa9<zzz>x\n");
    QProcess editor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUILLMARK_LSP"), LspProgram());
    env.insert(QStringLiteral("QUILLMARK_PAGE"), page);
    env.insert(QStringLiteral("QUILLMARK_OUT"), files.PathOf("out.txt"));
    // State and data folders among the temporary files keep the run apart from the user's own
    // Neovim.
    env.insert(QStringLiteral("XDG_STATE_HOME"), files.PathOf("state"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), files.PathOf("data"));
    editor.setProcessEnvironment(env);
    editor.setProcessChannelMode(QProcess::ForwardedChannels);
    editor.start(nvim, {"--headless", "-u", "NONE", "-i", "NONE", "-n", "-c",
                        "luafile " + QFINDTESTDATA("data/neovim-client.lua")});
    QVERIFY(editor.waitForStarted());
    // QFAIL returns from the test, so the editor is killed and waited for first; otherwise the
    // QProcess would be destroyed while it still runs.
    if (!editor.waitForFinished(120000)) {
        editor.kill();
        editor.waitForFinished();
        QFAIL("Neovim did not end");
    }
    const QStringList lines = QString::fromUtf8(CTempFiles::Read(files.PathOf("out.txt"))).split('\n');
    // Lines and columns as Neovim counts them: from 1, columns in bytes.
    QVERIFY2(lines.contains("opened"), qPrintable(lines.join('\n')));
    // Before the tag stand three bytes of <p> and two of the accented letter, so <zzz> starts at
    // byte column 6. In UTF-16 units it would be column 5.
    QVERIFY2(lines.contains("2:6:1:tidy:Error: <zzz> is not recognized!"), qPrintable(lines.join('\n')));
    QVERIFY2(lines.contains("edited"), qPrintable(lines.join('\n')));
    QVERIFY2(lines.contains("2:8:1:tidy:Error: <qqq> is not recognized!"), qPrintable(lines.join('\n')));
    // The edit puts <zzz> one line lower at an unchanged column, and its message has to follow
    // from 2:6 to 3:6.
    QVERIFY2(lines.contains("3:6:1:tidy:Error: <zzz> is not recognized!"), qPrintable(lines.join('\n')));
    QCOMPARE(editor.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestLspNeovim)
#include "tst_lspneovim.moc"
