// SPDX-License-Identifier: MIT
// Adding whole folders: Add Folder, a drop from a file manager, paths on the command line.
#include "app/MainDialog.h"
#include "app/QuillmarkApp.h"
#include "core/FolderWalk.h"
#include "core/PathCodec.h"
#include "core/TextFormat.h"
#include "resources/CommandIds.h"
#include "resources/Strings.h"
#include "tests/support/WindowFixture.h"
#include "views/FileAdder.h"
#include "views/ResultsTree.h"

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

struct Fixture : CWindowFixture
{
    CResultsTree& Tree() const { return *window().Tree(); }

    // The files of the tree, in its order, relative to the temporary folder.
    QStringList Files() const
    {
        QStringList paths;
        const QString base = files.PathOf(QString()) + u'/';
        for (CResultNode node : Store().FileNodesInOrder())
            paths << Store().GetNodePath(node).remove(0, base.size());
        return paths;
    }

    void AddFolder(const QString& folder)
    {
        prompts.QueueFile(folder);
        window().RunCommand(Cmd::AddFolder);
        FinishWork(window());
    }

    void Drop(const QList<QUrl>& urls)
    {
        // As a file manager's drag goes: it enters the tree, which takes it, then drops.
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Tree().viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Tree().viewport(), &drop);
        FinishWork(window());
    }
};

} // namespace

class TestAddFolder : public QObject
{
    Q_OBJECT
private slots:
    // Every HTML and XML file below the folder, in the tree's order; other files and pipes
    // are passed over, a loop of links ends, a folder that cannot be read gets an error
    // node and no box, and the folder is remembered for the next dialog.
    void addFolderTakesItsPagesRecursively()
    {
        Fixture f;
        for (const char* name : {"site/index.html", "site/B.htm", "site/about/team.HTML",
                                 "site/data/feed.xml", "site/style.css", "site/about/photo.png"})
            f.files.Write(QString::fromUtf8(name), "<p>x</p>");
        QVERIFY(::symlink(QFile::encodeName(f.files.PathOf("site")).constData(),
                          QFile::encodeName(f.files.PathOf("site/about/loop")).constData()) == 0);
        // A folder nested deeper than a path may be long: it cannot be opened.
        const QString deep = f.files.NestPastPathLimit(f.files.PathOf("site/deep"));
        f.AddFolder(f.files.PathOf("site"));
        QCOMPARE(f.Files(), (QStringList{"site/about/team.HTML", "site/B.htm", "site/data/feed.xml",
                                         "site/index.html"}));
        QCOMPARE(f.prompts.m_FileRequests.last().mode, Prompt::FileRequest::Mode::OpenFolder);
        QCOMPARE(CTestSettings::Stored(Str::PathValue), f.files.PathOf("site") + u'/');
        QVERIFY(f.prompts.m_Messages.isEmpty());
        QVERIFY(f.window().Progress()->isHidden());

        // The error node sits under the folder that could not be read.
        QList<CResultNode> errors;
        const std::function<void(CResultNode)> visit = [&](CResultNode node) {
            for (int row = 0; row < f.Store().ChildCount(node); ++row) {
                const CResultNode child = f.Store().Child(node, row);
                if (f.Store().GetNodeKind(child) == NodeKind::Message)
                    errors << child;
                visit(child);
            }
        };
        visit({});
        QCOMPARE(errors.size(), 1);
        QCOMPARE(f.Store().NodeText(errors[0]), ErrorText(ENAMETOOLONG));
        QCOMPARE(f.Store().GetNodeState(errors[0]), int(Kind::Error));
        QCOMPARE(f.Store().GetNodePath(f.Store().Parent(errors[0])), deep);
        // Showing its source opens nothing: it is no file's message.
        f.window().ShowNodeSource(errors[0]);
        QVERIFY(f.prompts.m_Messages.isEmpty());
        QVERIFY(f.window().EditedFile().Path.isEmpty());
        // Adding the folder again adds nothing twice and keeps one error node, a new one.
        CResultNode blocked = f.Store().Parent(errors[0]);
        f.AddFolder(f.files.PathOf("site"));
        QCOMPARE(f.Files().size(), 4);
        QCOMPARE(f.Store().ChildCount(blocked), 1);
        QCOMPARE(f.Store().NodeText(f.Store().Child(blocked, 0)), ErrorText(ENAMETOOLONG));
    }

    // A name that is not UTF-8 and the name Qt shows for it are two files: each is added,
    // shown as the dialogs show it, and tidied from its own bytes.
    void namesThatAreNotUtf8KeepTheirFiles()
    {
        Fixture f;
        f.files.Write("site/x.html", "<p>x</p>");
        const QByteArray folder = QFile::encodeName(f.files.PathOf("site"));
        QVERIFY(CTempFiles::WriteNative(folder + "/caf\xe9.html", "<p>fine</p>"));
        QVERIFY(CTempFiles::WriteNative(folder + "/caf\xef\xbf\xbd.html", "<zzz>broken</zzz>"));
        f.AddFolder(f.files.PathOf("site"));
        QCOMPARE(f.Store().CountFiles(), 3);
        f.window().RunCommand(Cmd::TidyAll);
        FinishWork(f.window());
        QHash<QByteArray, CResultNode> byName;
        for (CResultNode node : f.Store().FileNodesInOrder())
            byName.insert(EncodePath(f.Store().GetNodePath(node)), node);
        CResultNode latin = byName.value(folder + "/caf\xe9.html");
        CResultNode replaced = byName.value(folder + "/caf\xef\xbf\xbd.html");
        QVERIFY(latin && replaced);
        QCOMPARE(f.Store().Label(latin), QString::fromUtf8("caf\xef\xbf\xbd.html")); // shown as Qt shows it
        QVERIFY(f.Store().GetNodeState(latin) < int(Kind::Error));
        QCOMPARE(f.Store().GetNodeState(replaced), int(Kind::Error));
    }

    // Files and folders dropped on the tree are added the same way; a file is taken
    // whatever its name.
    void dropAddsFilesAndFolders()
    {
        Fixture f;
        f.files.Write("site/a.html", "x");
        f.files.Write("site/sub/b.xml", "x");
        const QString notes = f.files.Write("notes.txt", "x");
        f.Drop({QUrl::fromLocalFile(f.files.PathOf("site")), QUrl::fromLocalFile(notes),
                QUrl(QStringLiteral("https://example.com/page.html"))});
        QCOMPARE(f.Files(), (QStringList{"notes.txt", "site/a.html", "site/sub/b.xml"}));
        QVERIFY(f.prompts.m_Messages.isEmpty());
    }

    // A folder may link to anywhere: what lies outside it is not added, and one note lists
    // the links passed over.
    void linksOutOfTheFolderAreNotFollowed()
    {
        Fixture f;
        f.files.Write("site/a.html", "x");
        f.files.Write("outside/b.html", "x");
        QVERIFY(::symlink("../outside", QFile::encodeName(f.files.PathOf("site/docs")).constData()) == 0);
        QVERIFY(::symlink("../outside/b.html",
                          QFile::encodeName(f.files.PathOf("site/b.html")).constData()) == 0);
        QVERIFY(::symlink("a.html", QFile::encodeName(f.files.PathOf("site/same.html")).constData()) == 0);
        f.AddFolder(f.files.PathOf("site"));
        QCOMPARE(f.Files(), (QStringList{"site/a.html", "site/same.html"}));
        QCOMPARE(f.prompts.m_Messages.size(), 1);
        QCOMPARE(f.prompts.m_Messages[0].icon, Prompt::Icon::Information);
        QCOMPARE(f.prompts.m_Messages[0].text,
                 FormatText(Str::PathsNotFollowed,
                            {FormatText(Str::LinkLeadsOutside, {f.files.PathOf("site/b.html")}) + u'\n' +
                             FormatText(Str::LinkLeadsOutside, {f.files.PathOf("site/docs")})}));
    }

    // A path that is not there: one message naming every such path, the others added.
    void missingPathsGiveOneMessage()
    {
        Fixture f;
        f.files.Write("site/a.html", "x");
        const QString gone = f.files.PathOf("gone");
        const QString lost = f.files.PathOf("lost.html");
        f.window().AddPaths({gone, f.files.PathOf("site"), lost});
        FinishWork(f.window());
        QCOMPARE(f.Files(), QStringList{"site/a.html"});
        QCOMPARE(f.prompts.m_Messages.size(), 1);
        const QString text = f.prompts.m_Messages[0].text;
        QVERIFY2(text.contains(gone + QStringLiteral(": ") + ErrorText(ENOENT)), qPrintable(text));
        QVERIFY(text.contains(lost));
        QCOMPARE(f.prompts.m_Messages[0].icon, Prompt::Icon::Error);
    }

    // The command line: what follows the options is paths, relative ones against the
    // working folder; "--" lets a name start with a dash.
    void commandLinePathsAreTakenExactly()
    {
        const char* const argv[] = {"quillmark", "a.html", "--", "-b.html", "site/"};
        QStringList paths;
        QStringList refused;
        CQuillmarkApp::PathsFromArguments(5, argv, paths, refused);
        QCOMPARE(paths, (QStringList{"a.html", "-b.html", "site/"}));
        QVERIFY(refused.isEmpty());
        QCOMPARE(AbsoluteRoot(QStringLiteral("site")),
                 QDir::current().absoluteFilePath(QStringLiteral("site")));
    }

    // Qt's own options still work beside the program's: the program answers --help and
    // refuses an option it does not know.
    void commandLineKeepsQtsOptions()
    {
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../quillmark");
        if (!QFile::exists(program))
            QSKIP("the program is not built beside the tests");
        QProcess help;
        help.start(program,
                   {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--help")});
        QVERIFY(help.waitForFinished(30000));
        QCOMPARE(help.exitCode(), 0);
        QVERIFY(help.readAllStandardOutput().contains("path"));
        QProcess wrong;
        wrong.start(program,
                    {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--no-such")});
        QVERIFY(wrong.waitForFinished(30000));
        QVERIFY(wrong.exitCode() != 0);
    }

    // A script may ask for the version where there is no display at all.
    void versionAndHelpNeedNoDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("said");
        QTest::newRow("--version") << QStringList{"--version"} << QByteArray("Quillmark 1.0\n");
        QTest::newRow("-v") << QStringList{"-v"} << QByteArray("Quillmark 1.0\n");
        QTest::newRow("--help") << QStringList{"--help"}
                                << QByteArray("Usage: quillmark [options] [path...]");
        QTest::newRow("-h beside Qt's options")
            << QStringList{"-reverse", "-platformtheme", "x", "-h"} << QByteArray("Usage: quillmark");
    }

    void versionAndHelpNeedNoDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, said);
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../quillmark");
        if (!QFile::exists(program))
            QSKIP("the program is not built beside the tests");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"})
            env.remove(QLatin1String(name));
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program, arguments);
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QVERIFY2(process.readAllStandardOutput().startsWith(said),
                 process.readAllStandardError().constData());
    }

    // Thousands of files go in while the event loop keeps turning and the progress bar
    // counts them.
    void addingManyFilesKeepsTheWindowTurning()
    {
        Fixture f;
        for (int folder = 0; folder < 40; ++folder) {
            for (int file = 0; file < 100; ++file)
                f.files.Write(QStringLiteral("site/f%1/p%2.html").arg(folder).arg(file), QByteArray());
        }
        f.window().show();
        int turns = 0;
        QString shown;
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            if (!f.window().IsBusy())
                return;
            ++turns;
            if (!f.window().Progress()->isHidden())
                shown = f.window().Progress()->text();
        });
        probe.start(0);
        f.prompts.QueueFile(f.files.PathOf("site"));
        f.window().RunCommand(Cmd::AddFolder);
        QVERIFY(f.window().IsBusy());
        QVERIFY(!f.window().Action(Cmd::TidyAll)->isEnabled());
        FinishWork(f.window());
        QCOMPARE(f.Store().CountFiles(), 4000);
        // A fast machine may add them all in one slice: one turn while busy shows the loop
        // was not held for the whole walk.
        QVERIFY2(turns >= 1, qPrintable(QString::number(turns)));
        QVERIFY2(shown.endsWith(QStringLiteral(" files added")), qPrintable(shown));
        QVERIFY(f.window().Action(Cmd::TidyAll)->isEnabled());
    }

    // A folder with a project file (.quillmark.ini, here one above the folder chosen): Add
    // Folder offers its configuration and filter files and uses them only on Yes, kept for the
    // next start; once they are the window's own, it asks no more.
    void addFolderOffersTheProjectFile()
    {
        Fixture f;
        f.files.Write("site/.quillmark.ini", "config = tidy.cfg\nfilters = site.flt\n");
        f.files.Write("site/tidy.cfg", "show-warnings: no\n");
        f.files.Write("site/site.flt", "1,Info: Document content looks like HTML5\r\n");
        f.files.Write("site/pages/a.html", "<p>x");
        const auto asked = [&] {
            const qsizetype count = f.prompts.m_Messages.size();
            return count > 0 && f.prompts.m_Messages.last().text.contains(QLatin1String("project file"));
        };
        f.prompts.QueueAnswer(Prompt::Answer::No);
        f.AddFolder(f.files.PathOf("site/pages"));
        QVERIFY(asked());
        const QString question = f.prompts.m_Messages.last().text;
        QVERIFY2(question.contains(f.files.PathOf("site/tidy.cfg")) &&
                     question.contains(f.files.PathOf("site/site.flt")),
                 qPrintable(question));
        QCOMPARE(f.window().ConfigFileName(), QString());
        QCOMPARE(f.window().Filters().Count(), 0);

        f.prompts.QueueAnswer(Prompt::Answer::Yes);
        f.AddFolder(f.files.PathOf("site/pages"));
        QCOMPARE(f.window().ConfigFileName(), f.files.PathOf("site/tidy.cfg"));
        QVERIFY(f.window().Filters().IsFiltered(QStringLiteral("Info: Document content looks like HTML5")));
        QVERIFY(f.prompts.AllUsed());

        f.Restart();
        QCOMPARE(f.window().ConfigFileName(), f.files.PathOf("site/tidy.cfg"));
        f.prompts.Clear();
        f.AddFolder(f.files.PathOf("site"));
        QVERIFY(!asked());
        QVERIFY2(f.prompts.m_Unexpected.isEmpty(), qPrintable(f.prompts.m_Unexpected.join(u'\n')));
    }
};

QTEST_MAIN(TestAddFolder)
#include "tst_addfolder.moc"
