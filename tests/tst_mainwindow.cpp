// SPDX-License-Identifier: MIT
// The main window's start-up, its Tidy runs and how it ends.
#include "app/MainDialog.h"
#include "core/RegistryString.h"
#include "editor/EditorText.h"
#include "editor/SourceEditor.h"
#include "resources/CommandIds.h"
#include "resources/Strings.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempFiles.h"
#include "tests/support/TestSettings.h"
#include "views/ErrorSummaryCombo.h"
#include "views/ResultsTree.h"

#include <QAction>
#include <QLabel>
#include <QTest>

namespace {
// There is no doctype here, which the replace test relies on: a doctype in the editor afterwards
// can only have come from Tidy's output.
const QByteArray kWarningsAndErrors =
    "<html><head><title>t</title></head><body>\n<table><tr><td>x</td></tr>\n"
    "<p>unclosed <b>bold\n<zzz>old</zzz>\n</body></html>\n";
const QByteArray kInfoOnly =
    "<!DOCTYPE html>\n<html>\n<head>\n<title>t</title>\n</head>\n<body>\n<p>x</p>\n</body>\n</html>\n";

// Takes the direct children in store order, so two runs can be compared as lists and the texts can
// be handed to the filters unchanged.
QStringList ChildTexts(const CResultsStore& store, CResultNode node)
{
    QStringList texts;
    for (int i = 0; i < store.ChildCount(node); ++i)
        texts << store.NodeText(store.Child(node, i));
    return texts;
}
} // namespace

// Each test makes its settings and prompts before the window. The window reads the settings as it
// is constructed and is given a pointer to the prompts, and as locals are destroyed in reverse
// order, both outlive it.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void startsEmptyWithAnEmptyStore()
    {
        CTestSettings settings;
        CScriptedPrompts prompts;
        CMainDialog window(&prompts);
        QCOMPARE(window.Store().TopLevelCount(), 0);
        QVERIFY(window.UseFilters());
        QVERIFY(window.Action(Cmd::UseFilterList)->isChecked());
        QCOMPARE(window.ConfigFileName(), QString());
        QCOMPARE(window.Filters().Count(), 0);
        QVERIFY(window.Editor()->isHidden());
        QVERIFY(window.NameLine()->isHidden());
        QVERIFY(window.ErrorSummary()->isHidden());
        QCOMPARE(window.EditedFile().Checksum, 0u);
        for (int id :
             {Cmd::ClearFileList, Cmd::TidyAll, Cmd::ExpandAll, Cmd::SaveCurrentFile, Cmd::SaveCurrentFileAs})
            QVERIFY2(!window.Action(id)->isEnabled(), qPrintable(QString::number(id)));
        QVERIFY(prompts.m_Messages.isEmpty());
    }

    void startupReadsTheConfigurationName()
    {
        CTestSettings settings;
        CRegistryString config(Str::ConfigurationValue);
        config.m_Text = QStringLiteral("/nowhere/config.cfg");
        // The name has to be stored before the window is made, because it is read at construction.
        config.Store();
        CScriptedPrompts prompts;
        CMainDialog window(&prompts);
        QCOMPARE(window.ConfigFileName(), QStringLiteral("/nowhere/config.cfg"));
        QVERIFY(prompts.m_Messages.isEmpty()); // a missing configuration is not reported at start-up
    }

    void enterAndEscapeDoNothing()
    {
        CTestSettings settings;
        CScriptedPrompts prompts;
        CMainDialog window(&prompts);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A plain QDialog accepts or rejects on these keys and so closes. They are sent to the
        // tree as well, since a key that a child widget ignores goes on to its parent.
        for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QTest::keyClick(&window, Qt::Key(key));
            QTest::keyClick(window.Tree(), Qt::Key(key));
            QVERIFY(window.isVisible());
        }
        window.RunCommand(Cmd::About);
        QCOMPARE(prompts.m_AboutShown, 1);
        // Exit does hide the window, so the visibility checks above would have noticed a key that
        // closed it.
        window.RunCommand(Cmd::Exit);
        QVERIFY(!window.isVisible());
    }

    void runSetsMessagesAndTheFileState_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("state");
        // The state is the highest kind among the file's messages, 5 for this text and 3 for the
        // informational one.
        QTest::newRow("warnings and errors") << kWarningsAndErrors << 5;
        QTest::newRow("informational only") << kInfoOnly << 3;
    }

    void runSetsMessagesAndTheFileState()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, state);
        CTestSettings settings;
        CTempFiles files;
        CScriptedPrompts prompts;
        CMainDialog window(&prompts);
        CResultNode node = window.Store().AddFilePath(files.Write("a.htm", text));
        // Tidy gets the text as an argument, and the messages go under the given node; false
        // leaves the editor out of it.
        window.RunTidy(text, node, false);
        QCOMPARE(window.Store().GetNodeState(node), state);
        QVERIFY(window.Store().ChildCount(node) > 0);
        int worst = 0;
        for (int i = 0; i < window.Store().ChildCount(node); ++i) {
            CResultNode message = window.Store().Child(node, i);
            QCOMPARE(window.Store().GetNodeKind(message), int(NodeKind::Message));
            // The kind is worked out from the message's text and must agree with the state stored
            // on its node.
            const int kind = MessageKind(window.Store().NodeText(message));
            QCOMPARE(window.Store().GetNodeState(message), kind);
            worst = std::max(worst, kind);
        }
        QCOMPARE(worst, state);
        // A second run replaces the first run's messages.
        const int count = window.Store().ChildCount(node);
        // If the run added to the old messages instead of replacing them, the count would double.
        window.RunTidy(text, node, false);
        QCOMPARE(window.Store().ChildCount(node), count);
    }

    void filteredMessagesLeaveTheFileClean()
    {
        CTestSettings settings;
        CTempFiles files;
        CScriptedPrompts prompts;
        CMainDialog window(&prompts);
        CResultNode node = window.Store().AddFilePath(files.Write("a.htm", kInfoOnly));
        window.RunTidy(kInfoOnly, node, false);
        // The first run is there to supply the exact message texts, each of which becomes a
        // filter.
        for (const QString& text : ChildTexts(window.Store(), node))
            window.Filters().Add(text, 1);
        window.RunTidy(kInfoOnly, node, false);
        QCOMPARE(window.Store().ChildCount(node), 0);
        // With every message filtered out the state is 2, not the 3 this text gets without
        // filters.
        QCOMPARE(window.Store().GetNodeState(node), 2);
        // Filters are on in a new window, so running the command once turns them off. The filters
        // stay in the list, and the next run shows the messages again.
        window.RunCommand(Cmd::UseFilterList); // off: everything shows again
        QVERIFY(!window.Action(Cmd::UseFilterList)->isChecked());
        window.RunTidy(kInfoOnly, node, false);
        QVERIFY(window.Store().ChildCount(node) > 0);
    }

    void theBytesAfterAZeroAreCheckedToo()
    {
        CTestSettings settings;
        CTempFiles files;
        CScriptedPrompts prompts;
        CMainDialog window(&prompts);
        QByteArray text = kInfoOnly;
        // The zero is appended as a single char, since as a C string it would add nothing. The
        // text before it gives state 3 by itself, so a 5 shows that the markup after the zero was
        // read.
        text.append('\0').append("<table><zzz>");
        CResultNode node = window.Store().AddFilePath(files.Write("z.htm", text));
        window.RunTidy(text, node, false);
        QCOMPARE(window.Store().GetNodeState(node), 5);
    }

    void aMissingConfigurationChangesNothingVisible()
    {
        CTestSettings settings;
        CTempFiles files;
        CRegistryString config(Str::ConfigurationValue);
        config.m_Text = files.PathOf("missing.cfg");
        config.Store();
        CScriptedPrompts prompts;
        CMainDialog window(&prompts);
        CResultNode node = window.Store().AddFilePath(files.Write("a.htm", kWarningsAndErrors));
        window.RunTidy(kWarningsAndErrors, node, false);
        // The texts are copied out now, to be compared with those of a second window that has no
        // configuration name.
        const QStringList withMissing = ChildTexts(window.Store(), node);
        CTestSettings fresh;
        CMainDialog plain(&prompts);
        // This is the path already written for the first window, so both runs have the same file
        // name and the same text and differ only in the configuration.
        CResultNode other = plain.Store().AddFilePath(files.PathOf("a.htm"));
        plain.RunTidy(kWarningsAndErrors, other, false);
        QCOMPARE(withMissing, ChildTexts(plain.Store(), other));
        // Both windows share these prompts, so this covers the two start-ups and the two runs.
        QVERIFY(prompts.m_Messages.isEmpty());
    }

    void replacePutsTidysOutputInTheEditorEvenWithErrors()
    {
        CTestSettings settings;
        CTempFiles files;
        CScriptedPrompts prompts;
        CMainDialog window(&prompts);
        const QString path = files.Write("e.htm", kWarningsAndErrors);
        CResultNode node = window.Store().AddFilePath(path);
        // The file has to be in the editor first, because the run below takes its text from there
        // and, with true as the last argument, puts the output back in the same place.
        QVERIFY(window.LoadFileIntoBuffer(path, node));
        window.RunTidy(EditorBytes(*window.Editor()), node, true);
        const QByteArray output = EditorBytes(*window.Editor());
        QVERIFY(output != kWarningsAndErrors);
        // Getting output at all is the point here: the text has errors, as the state of 5 below
        // confirms, and the editor is still filled.
        QVERIFY(output.contains("<!DOCTYPE html>"));
        QCOMPARE(window.Store().GetNodeState(node), 5); // messages describe the text before the run
        // The controls are brought up to date before the modified state and its marker are read.
        window.UpdateControls();
        QVERIFY(window.IsModified());
        QCOMPARE(window.ModifiedMarker()->text(), QStringLiteral("*"));
    }
};

// These tests create widgets, so they need the full application object and not just a core one.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
