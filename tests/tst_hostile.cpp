// SPDX-License-Identifier: MIT
// Hostile files through the real window's commands: each must give a clear message (or
// none), crash nothing, and leave every file on disk as it was unless the user saved it.
#include "app/MainDialog.h"
#include "core/RegistryString.h"
#include "core/TextFormat.h"
#include "editor/EditorText.h"
#include "editor/SourceEditor.h"
#include "editor/SyntaxColouring.h"
#include "engine/TidyRun.h"
#include "resources/CommandIds.h"
#include "resources/Strings.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempFiles.h"
#include "tests/support/TestSettings.h"
#include "tests/support/WindowFixture.h"
#include "views/ResultsTree.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

using Prompt::Answer;

namespace {
// The page most tests start from. Its unknown element zzz gives Tidy something to report, and the
// tests compare files with this exact text afterwards, so any write that was not asked for shows
// up.
const QByteArray kPage = "<html><head><title>t</title></head><body>\n<zzz>x</zzz>\n</body></html>\n";

// The start of a real PNG file: signature, IHDR chunk, a zero-filled IDAT.
QByteArray PngBytes()
{
    // Written as hex because the data holds zero bytes, carriage returns, line feeds and bytes
    // that are not UTF-8. A plain string literal would be cut at the first zero, and any
    // conversion of text or line ends on the way through the window would change the result.
    QByteArray bytes =
        QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000100000001008060000001ff3ff61");
    bytes += QByteArray::fromHex("0000002049444154");
    bytes += QByteArray(32, '\0');
    bytes += QByteArray::fromHex("0000000049454e44ae426082");
    return bytes;
}

// Builds a valid page of at least the given size by repeating one paragraph of 1008 bytes. The
// loop ends up to one paragraph past the size and the closing tags come on top, so callers compare
// with the returned bytes and never with the size they asked for.
QByteArray LargePage(qsizetype size)
{
    QByteArray bytes = "<!DOCTYPE html>\n<html>\n<head>\n<title>big</title>\n</head>\n<body>\n";
    const QByteArray paragraph = "<p>" + QByteArray(1000, 'a') + "</p>\n";
    // Room for the size, one paragraph of overshoot and the closing tags, so the buffer does not
    // grow again and again while tens of thousands of paragraphs are appended.
    bytes.reserve(size + paragraph.size() + 32);
    while (bytes.size() < size)
        bytes += paragraph;
    return bytes + "</body>\n</html>\n";
}

// Finds out by trying, since permission bits do not tell: root opens a file whose permissions have
// all been taken away. A true result means the test for unreadable files cannot be carried out by
// this user.
bool CanReadUnreadable(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}

// Short steps over the window for the tests below. Those that run a command give the scripted
// prompts their answers first, because the command asks for them while it runs.
struct Fixture : CWindowFixture
{
    // Adds one file as the user would: the path is queued for the file prompt, the command takes
    // it, and the work it starts is finished before the node is looked up. Looking it up earlier
    // could miss what that work still has to do.
    CResultNode Add(const QString& path)
    {
        prompts.QueueFiles({path});
        window().OnAddFiles();
        FinishWork(window());
        return FileNode(path);
    }
    QStringList Children(CResultNode node) const { return MessageTexts(node); }
    QByteArray Text() const { return EditorBytes(*window().Editor()); }
    // The texts of the messages so far, in the order they came and without their icons, so that a
    // test can compare the whole list and notice one message too many.
    QStringList Shown() const
    {
        QStringList texts;
        for (const CScriptedPrompts::Shown& shown : prompts.m_Messages)
            texts << shown.text;
        return texts;
    }
    // Selects the node before showing its source. The commands run afterwards take no argument, so
    // the tree's current node and the editor have to agree on the file.
    void Open(CResultNode node)
    {
        window().Tree()->SetCurrentNode(node);
        window().ShowNodeSource(node);
    }
    // Appends to the document: the caret goes to the end first, because SCI_ADDTEXT inserts at the
    // caret. The length is passed along, so the bytes need not end at a zero.
    void Type(const QByteArray& bytes)
    {
        window().Editor()->Send(SCI_DOCUMENTEND);
        window().Editor()->Send(SCI_ADDTEXT, uintptr_t(bytes.size()), bytes.constData());
    }
    // Builds the expected message from the same string resource and system error text as the
    // program, so a test names only the path and an errno value such as ENOENT.
    QString OpenFailure(const QString& path, int code) const
    {
        return FormatText(Str::UnableToOpenFile, {path, ErrorText(code)});
    }
};

// Runs replace as a person who agrees to whatever Tidy's cleaning leaves out of odd content;
// that question is the only one it may ask.
void AgreeToLoss(Fixture& f, const std::function<void()>& replace)
{
    // Queued before replace runs, because the question comes up inside it. With no answer waiting,
    // it would not be met as a person who agrees.
    f.prompts.QueueAnswer(Prompt::Answer::Yes);
    replace();
    // Filling the placeholder with nothing leaves the fixed words of the question. What was lost
    // differs from page to page and stands before them, so messages are matched by their end.
    const QString tail = FormatText(Str::LossQuestion, {QString()});
    // Clear below empties the prompts, so the messages are copied first, without the loss
    // question, and put back afterwards together with the unexpected ones. Any other message is
    // therefore still there for the caller's own check.
    QList<CScriptedPrompts::Shown> shown = f.prompts.m_Messages;
    shown.removeIf([&tail](const CScriptedPrompts::Shown& message) { return message.text.endsWith(tail); });
    const QStringList unexpected = f.prompts.m_Unexpected;
    f.prompts.Clear(); // the answer, when nothing was lost
    f.prompts.m_Messages = shown;
    f.prompts.m_Unexpected = unexpected;
}
} // namespace

// Each test sets up files, runs window commands and then compares the bytes on disk, the messages
// and the state of the tree. OnTidyAll is followed each time by FinishWork, since results are only
// complete once that work is done. All but the settings store test go through Fixture; that one
// needs its store spoiled before any window exists.
class TestHostile : public QObject
{
    Q_OBJECT
private slots:
    // A configuration libtidy dies on (every guard off, as for a line no guard knows of)
    // costs the window nothing: Tidy All says so at each file and once in a message, and the window's own
    // uses of the file (a message's place, Replace, the sheet) refuse it instead of loading it.
    void aConfigurationThatCrashesTidyTakesTheWindowNowhere()
    {
        Fixture f;
        const QString config = f.files.Write("crash.cfg", "doctype-mode: strict\n# the window's\n");
        // The setting is stored first and the window restarted to pick it up, as a configuration
        // remembered from an earlier session would be. The comparison below proves that it did.
        CTestSettings::Store(Str::ConfigurationValue, config);
        f.Restart();
        QCOMPARE(f.window().ConfigFileName(), config);
        const QString page = f.files.Write("page.htm", kPage);
        const CResultNode node = f.Add(page);
        // This variable and the call below switch off the guards together. With either still on,
        // the option might be left out before libtidy reads it, and nothing would crash.
        qputenv("QUILLMARK_WORKER_UNGUARDED", "1");
        LeaveOutUnreadableOptions(false);
        // The copy of the configuration libtidy was reading when it died is not left behind.
        const QTemporaryDir temporary;
        const QByteArray tmpdir = qgetenv("TMPDIR");
        // Points temporary files at a fresh folder for the length of the run, so a single entry
        // left there can only come from it. The page and the configuration were written before and
        // lie elsewhere.
        qputenv("TMPDIR", QFile::encodeName(temporary.path()));
        f.window().OnTidyAll();
        FinishWork(f.window());
        qputenv("TMPDIR", tmpdir);
        QCOMPARE(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        // The results are copied into locals while the guards are off and judged only after they
        // are on again.
        const QStringList children = f.Children(node);
        f.Open(node);
        f.window().OnReplaceWithTidiedText();
        const QByteArray text = f.Text();
        f.window().RunCommand(Cmd::EditConfiguration);
        // The guards go back on before the checks that follow, because a failing QCOMPARE leaves
        // the function at once and later tests would run without them.
        LeaveOutUnreadableOptions(true);
        qunsetenv("QUILLMARK_WORKER_UNGUARDED");

        QCOMPARE(children.size(), 1);
        // Only the start is compared, as the words inside the bracket depend on how the process
        // died.
        QVERIFY2(children.first().startsWith(
                     QLatin1String("Not checked: HTML Tidy crashed on reading the configuration file (")),
                 qPrintable(children.first()));
        // Replace was refused, so the editor still holds the page as loaded.
        QCOMPARE(text, kPage);
        const QString refused =
            QStringLiteral("HTML Tidy crashes on reading the configuration file %1 (").arg(config);
        QCOMPARE(f.Shown().filter(refused).size(), 3); // Tidy All, once, Replace and the sheet
        QCOMPARE(CTempFiles::Read(config), QByteArray("doctype-mode: strict\n# the window's\n"));
    }

    void oddContentIsTidiedShownAndSavedByteForByte_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("image") << PngBytes();
        // Several ways to be wrong: bytes that never occur in UTF-8, sequences cut short after one
        // or two bytes, an encoded surrogate, and a code point above U+10FFFF. A decoder that puts
        // replacement characters in their place would change the bytes.
        QTest::newRow("invalid UTF-8")
            << QByteArray("<p>\xff\xfe caf\xc3 \xe2\x82 \xed\xa0\x80 \xf4\x90\x80\x80</p>\n");
        QTest::newRow("Latin-1") << QByteArray(
            "<html><body><p>Caf\xe9 \xfc\xdf \xa9 2024</p></body></html>\n");
        // CR LF, LF and lone CR in one file, with a lone CR at the very end. Settling on one kind
        // of line end at load or save would fail the byte comparison.
        QTest::newRow("mixed line ends")
            << QByteArray("<html>\r\n<body>\n<p>a\r<p>b\r\n\r<zzz>\n\n</body></html>\r");
        // The length is given because a constructor that measures the text itself would stop at
        // the zero after the a.
        QTest::newRow("zero byte") << QByteArray("<html><body><p>a\0b</p>\n<zzz>c</zzz></body></html>\n", 49);
        // A file of no bytes must still be checked and given a state, and it can be opened, edited
        // and saved like the others.
        QTest::newRow("empty") << QByteArray();
    }
    // Takes each row through the whole path: tidy all, open, tidy again, replace, edit, save. The
    // file is compared with its first bytes until the save, and with the editor's bytes after it.
    void oddContentIsTidiedShownAndSavedByteForByte()
    {
        QFETCH(QByteArray, bytes);
        Fixture f;
        const QString path = f.files.Write("odd.htm", bytes);
        CResultNode node = f.Add(path);
        QVERIFY(node);

        f.window().OnTidyAll();
        FinishWork(f.window());
        // A state other than None shows that the run reached the file. Which state it is depends
        // on the row, so it is not fixed here.
        QVERIFY(f.Store().GetNodeState(node) != Kind::None);
        QCOMPARE(CTempFiles::Read(path), bytes);

        f.Open(node);
        QVERIFY(f.window().Colouring().Active()); // load, colour, edit, save: the bytes stay
        QCOMPARE(f.Text(), bytes);
        QVERIFY(!f.window().IsModified());
        f.window().OnTidyThisFile();
        FinishWork(f.window());
        AgreeToLoss(f, [&f] { f.window().OnReplaceWithTidiedText(); });
        QCOMPARE(CTempFiles::Read(path), bytes); // replaced in the editor only

        f.Type("<!-- edited -->\n");
        // Taken after the replacement and the typing: the tidied text may differ from the
        // original, so the editor itself is the only source for what the save must write.
        const QByteArray edited = f.Text();
        f.window().OnSaveCurrentFile();
        QCOMPARE(CTempFiles::Read(path), edited);
        QVERIFY(!f.window().IsModified());
        // AgreeToLoss has removed its own question, so whatever is left was not expected; the
        // texts are joined to name it on failure.
        QVERIFY2(f.prompts.m_Messages.isEmpty(), qPrintable(f.Shown().join(u'|')));
    }

    void largeFileIsTidiedAndSavedWhole()
    {
        Fixture f;
        // 50 MiB, about 52,000 paragraphs, must pass through the run, the editor and the save
        // without being cut.
        const QByteArray bytes = LargePage(50 * 1024 * 1024);
        const QString path = f.files.Write("large.htm", bytes);
        CResultNode node = f.Add(path);
        f.window().OnTidyAll();
        FinishWork(f.window());
        QVERIFY(f.Store().GetNodeState(node) != Kind::None);
        f.Open(node);
        // Only the sizes are compared on loading; the comparison after the save covers every byte.
        QCOMPARE(f.Text().size(), bytes.size());
        // One added byte marks the document as changed, so there is something to save and the
        // expected file is the original plus that byte.
        f.Type("\n");
        f.window().OnSaveCurrentFile();
        QCOMPARE(CTempFiles::Read(path), bytes + "\n");
        QVERIFY(f.prompts.m_Messages.isEmpty());
    }

    // A file that cannot be read shows an error node when tidied and a message when opened.
    void unreadableFilesAreReported_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("code");
        // Each row pairs a way to spoil the file with the errno value whose text must appear both
        // in the tree and in the message.
        QTest::newRow("no read permission") << "unreadable" << EACCES;
        QTest::newRow("deleted after adding") << "deleted" << ENOENT;
        QTest::newRow("a folder") << "folder" << EISDIR;
    }
    void unreadableFilesAreReported()
    {
        QFETCH(QString, kind);
        QFETCH(int, code);
        Fixture f;
        QString path = f.files.Write("page.htm", kPage);
        // The folder takes the place of the page and has a name ending in .htm, so it is added
        // under a name like any page's.
        if (kind == "folder") {
            path = f.files.PathOf("folder.htm");
            QVERIFY(QDir().mkpath(path));
        }
        // Added while it can still be read. Deleting it or taking its permissions away comes
        // afterwards, so the failure happens at the run and not at adding.
        CResultNode node = f.Add(path);
        QVERIFY(node);
        if (kind == "deleted")
            QVERIFY(QFile::remove(path));
        if (kind == "unreadable") {
            QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
            // The permissions are given back before skipping, so that the skipped row leaves an
            // ordinary file behind.
            if (CanReadUnreadable(path)) {
                QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                QSKIP("this user reads files without read permission (root): nothing to check");
            }
        }

        f.window().OnTidyAll();
        FinishWork(f.window());
        // The error text is the node's only child, so no messages from a check stand beside it.
        // Tidy All reports in the tree and shows no message box; opening the file below is what
        // brings one.
        QCOMPARE(f.Children(node), QStringList{ErrorText(code)});
        QCOMPARE(f.Store().GetNodeState(node), int(Kind::Error));
        QVERIFY(f.prompts.m_Messages.isEmpty());

        f.window().ShowNodeSource(node);
        QCOMPARE(f.Shown(), QStringList{f.OpenFailure(path, code)});
        // The failed opening has not made this path the edited file, so a later save cannot write
        // to it.
        QVERIFY(f.window().EditedFile().Path.isEmpty());
        if (kind == "unreadable") {
            // The test needs to read the file itself now, so the permissions come back first.
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QCOMPARE(CTempFiles::Read(path), kPage);
        }
        // The run and the failed opening neither create the deleted file again nor remove the
        // others.
        QCOMPARE(QFileInfo::exists(path), kind != "deleted");
    }

    // Save as onto a place that cannot take the file: a message, the old file whole, the
    // editor still on its own file.
    void saveAsIsRefusedWhereItCannotWrite_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("code");
        QTest::newRow("missing folder") << "missing" << ENOENT;
        QTest::newRow("read-only file") << "readonly" << EACCES;
        QTest::newRow("a folder") << "folder" << EISDIR;
    }
    void saveAsIsRefusedWhereItCannotWrite()
    {
        QFETCH(QString, kind);
        QFETCH(int, code);
        Fixture f;
        const QString source = f.files.Write("page.htm", kPage);
        // The typed text makes the document differ from its file, so the checks below can tell
        // whether a refused save wrongly counted as a save.
        f.Open(f.Add(source));
        f.Type("<p>more</p>\n");

        // The case for the missing row: its folder is never made, and the other two rows choose
        // their own target instead.
        QString target = f.files.PathOf("missing/copy.htm");
        const QByteArray old = "old bytes\n";
        if (kind == "readonly") {
            target = f.files.Write("readonly.htm", old);
            QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        } else if (kind == "folder") {
            target = f.files.PathOf("afolder");
            QVERIFY(QDir().mkpath(target));
        }
        f.prompts.QueueFile(target);
        f.window().OnSaveCurrentFileAs();

        QCOMPARE(f.Shown(), QStringList{f.OpenFailure(target, code)});
        // After the refusal the editor keeps its old path and its unsaved change, so the user can
        // save elsewhere. The source does not receive that change either.
        QCOMPARE(f.window().EditedFile().Path, source);
        QVERIFY(f.window().IsModified());
        QCOMPARE(CTempFiles::Read(source), kPage);
        if (kind == "readonly")
            QCOMPARE(CTempFiles::Read(target), old);
        // The save may not create missing folders to get its way.
        if (kind == "missing")
            QVERIFY(!QFileInfo::exists(f.files.PathOf("missing")));
        if (kind == "folder")
            QVERIFY(QDir(target).isEmpty());
        // Hidden files are listed too, as a temporary file may have a name starting with a dot.
        // Only page.htm is expected, and readonly.htm beside it in the read-only row.
        QCOMPARE(QDir(f.files.PathOf("")).entryList(QDir::Files | QDir::Hidden).size(),
                 kind == "readonly" ? 2 : 1); // no file left aside
    }

    void garbageFilterFileChangesNothingUnlessAccepted()
    {
        Fixture f;
        const QString good = f.files.Write("good.flt", "1,Warning: kept\r\n");
        f.prompts.QueueFile(good);
        f.window().OnLoadFilters();
        QCOMPARE(f.window().Filters().Count(), 1);

        // One good line, the one ending in real, between image bytes, control characters and a
        // line with a byte that is not UTF-8. The load must neither take the bad ones as filters
        // nor lose the good one.
        const QByteArray garbage = PngBytes() + "\n\x01\x02\x03,\n1,Warning: real\r\n9,\xff\n";
        const QString bad = f.files.Write("garbage.flt", garbage);
        f.prompts.QueueFile(bad);
        f.prompts.QueueAnswer(Answer::No);
        f.window().OnLoadFilters();
        // The first No ends the load, so there is one message and not one for each bad line. The
        // filter loaded before stays, and so does the stored path of its file.
        QCOMPARE(f.prompts.m_Messages.size(), 1);
        QCOMPARE(f.prompts.m_Messages[0].icon, Prompt::Icon::Error);
        QCOMPARE(f.window().Filters().Count(), 1);
        QCOMPARE(f.window().Filters().At(0).m_Text, QStringLiteral("Warning: kept"));
        CRegistryString setting(Str::FiltersValue);
        setting.Load();
        QCOMPARE(setting.m_Text, good);

        // Skipping every bad line keeps the one good line.
        f.prompts.Clear();
        f.prompts.QueueFile(bad);
        // Split at line feeds, the garbage has six lines: three from the image, the control
        // characters, the good line and the one starting with 9. That makes five bad lines, with
        // one Yes for each.
        for (int i = 0; i < 5; ++i)
            f.prompts.QueueAnswer(Answer::Yes);
        f.window().OnLoadFilters();
        // Still one filter, but another one: an accepted load replaces the old filters and does
        // not add to them.
        QCOMPARE(f.window().Filters().Count(), 1);
        QCOMPARE(f.window().Filters().At(0).m_Text, QStringLiteral("Warning: real"));
        QCOMPARE(CTempFiles::Read(bad), garbage);
        QCOMPARE(CTempFiles::Read(good), QByteArray("1,Warning: kept\r\n"));
    }

    void garbageConfigurationIsReadNotChanged()
    {
        Fixture f;
        // Known options with values that make no sense, a line with no name, and bytes that are no
        // text. The page must still get a result, and without a message.
        const QByteArray garbage =
            PngBytes() + "\nindent: sideways\nwrap: -5\ntab-size: 99999999999\n:\n\xff\xfe: \x01\n";
        const QString config = f.files.Write("garbage.cfg", garbage);
        const QString page = f.files.Write("page.htm", kPage);
        CResultNode node = f.Add(page);
        f.prompts.QueueFile(config);
        f.window().OnSetConfigurationFile();
        f.window().OnTidyAll();
        FinishWork(f.window());
        QVERIFY(f.Store().GetNodeState(node) != Kind::None);
        f.Open(node);
        AgreeToLoss(f, [&f] { f.window().OnReplaceWithTidiedText(); });
        QCOMPARE(CTempFiles::Read(config), garbage);
        QCOMPARE(CTempFiles::Read(page), kPage);
        QVERIFY2(f.prompts.m_Messages.isEmpty(), qPrintable(f.Shown().join(u'|')));
    }

    // Options by which a configuration could make Tidy write files of its own are not
    // followed: a run writes only into memory.
    void configurationCannotMakeTidyWriteFiles()
    {
        Fixture f;
        const QString sink = f.files.PathOf("sink");
        QVERIFY(QDir().mkpath(sink));
        // Full paths into the sink for both output options, and write-back, which would overwrite
        // the page itself. The empty sink and the unchanged page are checked separately below.
        const QByteArray config = "error-file: " + QFile::encodeName(sink) +
                                  "/errors.txt\noutput-file: " + QFile::encodeName(sink) +
                                  "/out.htm\nwrite-back: yes\nkeep-time: yes\n" + "gnu-emacs: yes\n";
        const QString configPath = f.files.Write("writes.cfg", config);
        const QString page = f.files.Write("page.htm", kPage);
        CResultNode node = f.Add(page);
        f.prompts.QueueFile(configPath);
        f.window().OnSetConfigurationFile();
        QCOMPARE(f.window().ConfigFileName(), configPath);

        const QString before = QDir::currentPath();
        QDir::setCurrent(sink); // relative names would land here
        f.window().OnTidyAll();
        FinishWork(f.window());
        f.Open(node);
        f.window().OnReplaceWithTidiedText();
        // The same configuration through the engine directly. Its output and messages prove that a
        // run took place, so an empty sink does not just mean that nothing happened.
        const CTidyRunResult run = TidyText(kPage, configPath, true);
        // The current folder belongs to the whole process, so it is put back before a check can
        // leave the function.
        QDir::setCurrent(before);

        QVERIFY(run.hasOutput);
        QVERIFY(!run.messages.isEmpty());
        QVERIFY(QDir(sink).isEmpty());
        QCOMPARE(CTempFiles::Read(page), kPage);
        QCOMPARE(CTempFiles::Read(configPath), config);
    }

    // A store that cannot be read starts the window with empty settings; the store itself
    // is left as it is.
    void unreadableSettingsStoreStartsEmpty_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("garbage") << "garbage";
        QTest::newRow("a folder") << "folder";
    }
    void unreadableSettingsStoreStartsEmpty()
    {
        QFETCH(QString, kind);
        CTestSettings settings;
        const QString store = settings.StoreFile();
        QVERIFY(QDir().mkpath(QFileInfo(store).absolutePath()));
        const QByteArray garbage =
            PngBytes() + "\n[General\nFilters=\"\\x\nConfiguration%20File=@Variant(\\0\\0\\0\\x7f)\n";
        if (kind == "folder")
            QVERIFY(QDir().mkpath(store));
        // The file closes at the end of this block, so the garbage is on disk before the window
        // reads its settings.
        if (kind == "garbage") {
            QFile file(store);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(garbage);
        }

        // The window is built by hand here, after the store has been spoiled, because its
        // constructor is what is being tested.
        CScriptedPrompts prompts;
        CMainDialog window(&prompts);
        // The garbage may still yield some text for this value. That is accepted as long as it
        // names no existing file.
        QVERIFY(window.ConfigFileName().isEmpty() || !QFileInfo(window.ConfigFileName()).isFile());
        QCOMPARE(window.Filters().Count(), 0);
        QVERIFY(prompts.m_Unexpected.isEmpty());
        // Compared while the window is still open, so this covers starting on such a store and not
        // what closing may write.
        if (kind == "folder")
            QVERIFY(QFileInfo(store).isDir());
        else
            QCOMPARE(CTempFiles::Read(store), garbage);
    }
};

// The window needs a GUI application, which this macro creates before it runs the tests.
QTEST_MAIN(TestHostile)
#include "tst_hostile.moc"
