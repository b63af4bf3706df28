#include "core/TextFormat.h"
#include "engine/TidyMessage.h"
#include "icons/Images.h"
#include "views/ResultsTree.h"
#include "views/StateImageDelegate.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>
#include <cerrno>

namespace {
// "a/b/x.htm" under a root such as "C:\" or "/", written with that root's separator.
QString PathIn(const QString& root, const QString& relative)
{
    QString path = relative;
    if (root.endsWith(u'\\'))
        path.replace(u'/', u'\\');
    return root + path;
}

QString Dump(const CResultsTree& tree, const QTreeWidgetItem* node)
{
    QString text = tree.NodeText(node);
    if (node->childCount() == 0)
        return text;
    QStringList children;
    for (int i = 0; i < node->childCount(); ++i)
        children << Dump(tree, node->child(i));
    return text + u'(' + children.join(u',') + u')';
}

// The tree's shape by node texts: "C:(a(x.htm,y.htm)),D:(...)".
QString Dump(const CResultsTree& tree)
{
    QStringList top;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        top << Dump(tree, tree.topLevelItem(i));
    return top.join(u',');
}

QStringList ChildTexts(const CResultsTree& tree, const QTreeWidgetItem* node)
{
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i)
        texts << tree.NodeText(node->child(i));
    return texts;
}

QImage Image(const QIcon& icon, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(QSize(16, 16), mode).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Two files: "one.htm" with a warning, two errors x, a warning, an error x; "two.htm"
// with an error x and an info; "three.htm" with only errors x.
struct CMessagesTree
{
    CResultsTree tree;
    QList<QTreeWidgetItem*> files;

    CMessagesTree()
    {
        const QList<QStringList> messages{
            {"[001,001] Warning: a", "[002,001] Error: x", "[003,001] Error: x", "[004,001] Warning: b",
             "[005,001] Error: x"},
            {"[001,001] Error: x", "[002,001] Info: c"},
            {"[001,001] Error: x", "[002,001] Error: x"},
        };
        const QStringList names{"one.htm", "two.htm", "three.htm"};
        for (int i = 0; i < names.size(); ++i) {
            QTreeWidgetItem* file = tree.AddFilePath("/site/" + names[i]);
            for (const QString& text : messages[i])
                tree.AddMessageNode(file, text, MessageKind(text));
            file->setExpanded(true);
            files << file;
        }
        tree.show();
    }
    // The state, the children and the current and selected nodes, by text.
    QString Describe() const
    {
        QStringList parts;
        for (QTreeWidgetItem* file : tree.FileNodesInOrder())
            parts << tree.NodeText(file) + u' ' + QString::number(tree.GetNodeState(file)) + u' ' +
                         ChildTexts(tree, file).join(u'|');
        auto where = [this](const QTreeWidgetItem* node) {
            if (node == nullptr)
                return QStringLiteral("none");
            QTreeWidgetItem* parent = node->parent();
            return tree.NodeText(node) + u'@' +
                   (parent ? QString::number(parent->indexOfChild(const_cast<QTreeWidgetItem*>(node))) : "");
        };
        parts << "current " + where(tree.currentItem());
        for (const QTreeWidgetItem* node : tree.selectedItems())
            parts << "selected " + where(node);
        return parts.join(u'\n');
    }
};

void AddRootColumns()
{
    QTest::addColumn<QString>("root");
    QTest::newRow("windows") << QStringLiteral("C:\\");
    QTest::newRow("posix") << QStringLiteral("/");
}
} // namespace

class TestResultsTree : public QObject
{
    Q_OBJECT
private slots:
    void roundTripsAddedPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("driveLabel");
        // clang-format off
        QTest::newRow("win nested")      << "C:\\a\\b\\x.htm"            << "C:(a(b(x.htm)))"             << "C:";
        QTest::newRow("win root file")   << "C:\\x.htm"                  << "C:((x.htm))"                 << "C:";
        QTest::newRow("win double root") << "C:\\\\a\\x.htm"             << "C:((a(x.htm)))"              << "C:";
        QTest::newRow("win dotted dir")  << "C:\\v1.2\\x"                << "C:(v1.2(x))"                 << "C:";
        QTest::newRow("unc")             << "\\\\srv\\share\\x.htm"      << "((srv(share(x.htm))))"       << "";
        QTest::newRow("unc deep")        << "\\\\srv\\share\\d\\x.htm"   << "((srv(share(d(x.htm)))))"    << "";
        QTest::newRow("unc server file") << "\\\\srv\\x.htm"             << "((srv(x.htm)))"              << "";
        QTest::newRow("posix nested")    << "/home/u/x.htm"              << "(home(u(x.htm)))"            << "/";
        QTest::newRow("posix root file") << "/x.htm"                     << "((x.htm))"                   << "/";
        QTest::newRow("posix empty dir") << "/a//b/x.htm"                << "(a((b(x.htm))))"             << "/";
        QTest::newRow("posix backslash") << "/a\\b/x\\y.htm"             << "(a\\b(x\\y.htm))"            << "/";
        QTest::newRow("posix colon dir") << "/C:/x.htm"                  << "(C:(x.htm))"                 << "/";
        QTest::newRow("posix hidden")    << "/home/.htaccess"            << "(home(.htaccess))"           << "/";
        QTest::newRow("posix non-ascii") << "/home/\u00fc/\u00df.htm"    << "(home(\u00fc(\u00df.htm)))"  << "/";
        // clang-format on
    }

    void roundTripsAddedPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, shape);
        QFETCH(QString, driveLabel);
        CResultsTree tree;
        QTreeWidgetItem* file = tree.AddFilePath(path);
        QVERIFY(file != nullptr);
        QCOMPARE(tree.GetNodeKind(file), int(NodeKind::File));
        QCOMPARE(tree.GetNodePath(file), path);
        QCOMPARE(Dump(tree), shape);
        QCOMPARE(tree.topLevelItem(0)->text(0), driveLabel);
        QCOMPARE(tree.GetNodeKind(tree.topLevelItem(0)), int(NodeKind::Drive));
        for (QTreeWidgetItem* node = file->parent(); node->parent(); node = node->parent())
            QCOMPARE(tree.GetNodeKind(node), int(NodeKind::Directory));
        QCOMPARE(tree.AddFilePath(path), file);
        QCOMPARE(tree.CountFiles(), 1);
    }

    void mixedSlashesShareNodes()
    {
        CResultsTree tree;
        QTreeWidgetItem* x = tree.AddFilePath(QStringLiteral("C:\\a\\b\\x.htm"));
        QTreeWidgetItem* y = tree.AddFilePath(QStringLiteral("C:/a/b/y.htm"));
        QTreeWidgetItem* z = tree.AddFilePath(QStringLiteral("C:/a\\b/z.htm"));
        QCOMPARE(Dump(tree), QStringLiteral("C:(a(b(x.htm,y.htm,z.htm)))"));
        QCOMPARE(y->parent(), x->parent());
        QCOMPARE(z->parent(), x->parent());
        QCOMPARE(tree.GetNodePath(y), QStringLiteral("C:\\a\\b\\y.htm"));
    }

    void refusesPathWithoutFileName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("empty") << QString();
        QTest::newRow("win folder") << QStringLiteral("C:\\a\\");
        QTest::newRow("posix folder") << QStringLiteral("/home/u/");
        QTest::newRow("unc share") << QStringLiteral("\\\\srv\\share\\");
    }

    void refusesPathWithoutFileName()
    {
        QFETCH(QString, path);
        CResultsTree tree;
        QCOMPARE(tree.AddFilePath(path), nullptr);
        QCOMPARE(tree.NodeCount(), 0);
    }

    void filesOfOneFolderShareNodes_data() { AddRootColumns(); }
    void filesOfOneFolderShareNodes()
    {
        QFETCH(QString, root);
        CResultsTree tree;
        QTreeWidgetItem* y = tree.AddFilePath(PathIn(root, "a/b/y.htm"));
        QTreeWidgetItem* x = tree.AddFilePath(PathIn(root, "a/b/x.htm"));
        QCOMPARE(x->parent(), y->parent());
        QCOMPARE(tree.NodeCount(), 5);
        QCOMPARE(tree.CountFiles(), 2);
        const QList<QTreeWidgetItem*> files = tree.FileNodesInOrder();
        QCOMPARE(files, (QList<QTreeWidgetItem*>{x, y}));
        QCOMPARE(tree.GetNodePath(files[1]), PathIn(root, "a/b/y.htm"));
    }

    void drivesAreKeptApart_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("third"); // lands beside the first
        QTest::addColumn<QString>("shape");
        QTest::newRow("C: and D:") << "C:\\a\\b\\x.htm"
                                   << "D:\\a\\b\\y.htm"
                                   << "C:\\a\\b\\z.htm"
                                   << "C:(a(b(x.htm,z.htm))),D:(a(b(y.htm)))";
        // Both drives have empty text; only their separators tell them apart.
        QTest::newRow("posix then unc") << "/a/b/x.htm"
                                        << "\\\\a\\b\\y.htm"
                                        << "/a/b/z.htm"
                                        << "(a(b(x.htm,z.htm))),((a(b(y.htm))))";
        QTest::newRow("unc then posix") << "\\\\a\\b\\x.htm"
                                        << "/a/b/y.htm"
                                        << "\\\\a\\b\\z.htm"
                                        << "((a(b(x.htm,z.htm)))),(a(b(y.htm)))";
    }

    void drivesAreKeptApart()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, third);
        QFETCH(QString, shape);
        CResultsTree tree;
        QTreeWidgetItem* a = tree.AddFilePath(first);
        QTreeWidgetItem* b = tree.AddFilePath(second);
        QTreeWidgetItem* c = tree.AddFilePath(third);
        QCOMPARE(Dump(tree), shape);
        QCOMPARE(tree.topLevelItemCount(), 2);
        QCOMPARE(c->parent(), a->parent());
        QVERIFY(b->parent() != a->parent());
        QCOMPARE(tree.GetNodePath(a), first);
        QCOMPARE(tree.GetNodePath(b), second);
        QCOMPARE(tree.GetNodePath(c), third);
    }

    void fileAddedAgainKeepsMessagesAndState_data() { AddRootColumns(); }
    void fileAddedAgainKeepsMessagesAndState()
    {
        QFETCH(QString, root);
        CResultsTree tree;
        QTreeWidgetItem* file = tree.AddFilePath(PathIn(root, "a/x.htm"));
        tree.AddMessageNode(file, QStringLiteral("[001,001] Warning: w"), Kind::Warning);
        const int nodes = tree.NodeCount();
        QCOMPARE(tree.AddFilePath(PathIn(root, "a/x.htm")), file);
        QCOMPARE(tree.NodeCount(), nodes);
        QCOMPARE(file->childCount(), 1);
        QCOMPARE(tree.GetNodeState(file), int(Kind::Warning));
    }

    void caseVariantsAreTwoNodes_data() { AddRootColumns(); }
    void caseVariantsAreTwoNodes()
    {
        QFETCH(QString, root);
        CResultsTree tree;
        const QStringList paths = {PathIn(root, "a/x.htm"), PathIn(root, "B/x.htm"), PathIn(root, "A/x.htm"),
                                   PathIn(root, "A/X.htm")};
        QList<QTreeWidgetItem*> files;
        for (const QString& path : paths)
            files << tree.AddFilePath(path);
        QCOMPARE(ChildTexts(tree, tree.topLevelItem(0)), (QStringList{"A", "a", "B"}));
        QCOMPARE(ChildTexts(tree, files[2]->parent()), (QStringList{"X.htm", "x.htm"}));
        for (int i = 0; i < paths.size(); ++i)
            QCOMPARE(tree.GetNodePath(files[i]), paths[i]);
    }

    void fileAndFolderOfOneNameAreTwoNodes_data() { AddRootColumns(); }
    void fileAndFolderOfOneNameAreTwoNodes()
    {
        QFETCH(QString, root);
        CResultsTree tree;
        QTreeWidgetItem* inner = tree.AddFilePath(PathIn(root, "a/b/x.htm"));
        QTreeWidgetItem* folder = inner->parent();
        QTreeWidgetItem* file = tree.AddFilePath(PathIn(root, "a/b"));
        QVERIFY(file != folder);
        QCOMPARE(tree.GetNodeKind(folder), int(NodeKind::Directory));
        QCOMPARE(tree.GetNodeKind(file), int(NodeKind::File));
        QCOMPARE(tree.GetNodePath(file), PathIn(root, "a/b"));
        QCOMPARE(tree.AddFilePath(PathIn(root, "a/b/y.htm"))->parent(), folder);
        QCOMPARE(tree.AddFilePath(PathIn(root, "a/b")), file);
        tree.ClearFileNode(file);
        QCOMPARE(folder->childCount(), 2);
        QCOMPARE(tree.CountFiles(), 3);
    }

    void deleteFileEmptiesIndexAndReAddFindsNodes_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("windows") << "C:\\" << QStringList{"C:\\a\\", "C:\\a\\b\\"};
        QTest::newRow("posix") << "/" << QStringList{"/a/", "/a/b/"};
        QTest::newRow("unc") << "\\\\" << QStringList{"\\\\", "\\\\a\\", "\\\\a\\b\\"};
    }

    void deleteFileEmptiesIndexAndReAddFindsNodes()
    {
        QFETCH(QString, root);
        QFETCH(QStringList, keys);
        CResultsTree tree;
        QTreeWidgetItem* x = tree.AddFilePath(PathIn(root, "a/b/c/x.htm"));
        QTreeWidgetItem* folder = x->parent();
        QStringList indexKeys = tree.DirectoryIndex().keys();
        indexKeys.sort();
        QCOMPARE(indexKeys, keys);
        const int nodes = tree.NodeCount();

        QVERIFY(tree.DeleteFileNode(x));
        QVERIFY(tree.DirectoryIndex().isEmpty());
        QCOMPARE(tree.NodeCount(), nodes - 1);
        QCOMPARE(folder->childCount(), 0);

        QTreeWidgetItem* z = tree.AddFilePath(PathIn(root, "a/b/c/z.htm"));
        QCOMPARE(z->parent(), folder);
        QCOMPARE(tree.NodeCount(), nodes);
        QCOMPARE(tree.GetNodePath(z), PathIn(root, "a/b/c/z.htm"));
    }

    void messagesSortByLocation()
    {
        CResultsTree tree;
        QTreeWidgetItem* file = tree.AddFilePath(QStringLiteral("/x.htm"));
        for (const char* text : {"[101,001] Warning: c", "Info: unlocated", "[1000,001] Warning: b",
                                 "[100,002] Warning: a", "[002,010] Error: e", "[100,001] Warning: a"})
            tree.AddMessageNode(file, QString::fromLatin1(text), MessageKind(QString::fromLatin1(text)));
        QCOMPARE(ChildTexts(tree, file),
                 (QStringList{"[002,010] Error: e", "[100,001] Warning: a", "[100,002] Warning: a",
                              "[1000,001] Warning: b", "[101,001] Warning: c", "Info: unlocated"}));
    }

    void duplicateMessagesAreTwoNodes()
    {
        CResultsTree tree;
        QTreeWidgetItem* file = tree.AddFilePath(QStringLiteral("C:\\x.htm"));
        const QString text = QStringLiteral("[003,004] Warning: missing <!DOCTYPE> declaration");
        QTreeWidgetItem* first = tree.AddMessageNode(file, text, Kind::Warning);
        QTreeWidgetItem* second = tree.AddMessageNode(file, text, Kind::Warning);
        QVERIFY(first != second);
        QCOMPARE(file->childCount(), 2);
        QCOMPARE(file->child(0), first);
        QCOMPARE(tree.FindChild(file, text), first);
    }

    // Each sibling is placed by a search: at either end, among equal texts and beside case
    // variants, the node lands after every text before it or equal to it.
    void messageGoesToItsPlace_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("added");
        QTest::addColumn<int>("index");
        QTest::newRow("into none") << QStringList{} << "b" << 0;
        QTest::newRow("before the first") << QStringList{"b", "c"} << "a" << 0;
        QTest::newRow("after the last") << QStringList{"b", "c"} << "d" << 2;
        QTest::newRow("equal to the last") << QStringList{"b", "c"} << "c" << 2;
        QTest::newRow("equal to the first") << QStringList{"b", "c"} << "b" << 1;
        QTest::newRow("after all equal") << QStringList{"b", "b", "b", "c"} << "b" << 3;
        QTest::newRow("upper case before lower") << QStringList{"a", "b"} << "A" << 0;
        QTest::newRow("lower case after upper") << QStringList{"A", "b"} << "a" << 1;
        QTest::newRow("lower case variant of the last") << QStringList{"a", "B"} << "b" << 2;
        QTest::newRow("upper case variant of the last") << QStringList{"a", "b"} << "B" << 1;
        QTest::newRow("empty text") << QStringList{"a"} << "" << 0;
    }

    void messageGoesToItsPlace()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, added);
        QFETCH(int, index);
        CResultsTree tree;
        QTreeWidgetItem* file = tree.AddFilePath(QStringLiteral("/x.htm"));
        for (const QString& text : present)
            tree.AddMessageNode(file, text, Kind::Warning);
        QTreeWidgetItem* node = tree.AddMessageNode(file, added, Kind::Warning);
        QCOMPARE(file->indexOfChild(node), index);
        QStringList expected = present;
        expected.insert(index, added);
        QCOMPARE(ChildTexts(tree, file), expected);
    }

    void findChildIsExact()
    {
        CResultsTree tree;
        const QStringList names = {"b.htm", "ab.htm", "A.htm", "B.htm", "a.htm", "_.htm", "10.htm", "9.htm"};
        for (const QString& name : names)
            tree.AddFilePath(QStringLiteral("/d/") + name);
        QTreeWidgetItem* folder = tree.FindChild(tree.topLevelItem(0), QStringLiteral("d"));
        QVERIFY(folder != nullptr);
        QCOMPARE(ChildTexts(tree, folder),
                 (QStringList{"10.htm", "9.htm", "_.htm", "A.htm", "a.htm", "ab.htm", "B.htm", "b.htm"}));
        for (const QString& name : names)
            QCOMPARE(tree.NodeText(tree.FindChild(folder, name)), name);
        QCOMPARE(tree.FindChild(folder, QStringLiteral("AB.htm")), nullptr);
        QCOMPARE(tree.FindChild(folder, QStringLiteral("c.htm")), nullptr);
        QCOMPARE(tree.FindChild(nullptr, QString()), tree.topLevelItem(0));
    }

    void stateIsRaisedNeverLowered()
    {
        CResultsTree tree;
        QTreeWidgetItem* file = tree.AddFilePath(QStringLiteral("C:\\a\\x.htm"));
        QCOMPARE(tree.GetNodeState(file), 0);
        const QList<QPair<int, int>> steps = {{Kind::Info, Kind::Info},
                                              {Kind::Warning, Kind::Warning},
                                              {Kind::Info, Kind::Warning},
                                              {Kind::Error, Kind::Error},
                                              {Kind::Warning, Kind::Error}};
        for (const auto& [kind, fileState] : steps) {
            QTreeWidgetItem* message = tree.AddMessageNode(file, QStringLiteral("m"), kind);
            QCOMPARE(tree.GetNodeState(message), kind);
            QCOMPARE(tree.GetNodeState(file), fileState);
        }
        tree.RaiseNodeState(file, Kind::Info);
        QCOMPARE(tree.GetNodeState(file), int(Kind::Error));

        // Folders and drives never carry a state, and a folder is not cleared like a file.
        tree.SetNodeState(file->parent(), Kind::Warning);
        tree.RaiseNodeState(file->parent(), Kind::Warning);
        QCOMPARE(tree.GetNodeState(file->parent()), 0);
        tree.ClearFileNode(file->parent());
        QCOMPARE(file->parent()->childCount(), 1);
        QCOMPARE(tree.AddMessageNode(file->parent(), QStringLiteral("m"), Kind::Info), nullptr);

        tree.ClearFileNode(file);
        QCOMPARE(file->childCount(), 0);
        QCOMPARE(tree.GetNodeState(file), 0);
        tree.SetNodeState(file, Kind::Clean);
        QCOMPARE(tree.GetNodeState(file), int(Kind::Clean));
    }

    void errorNodeShowsSystemText()
    {
        CResultsTree tree;
        QTreeWidgetItem* file = tree.AddFilePath(QStringLiteral("/gone/x.htm"));
        QTreeWidgetItem* error = tree.AddErrorNode(file, ENOENT);
        QCOMPARE(tree.NodeText(error), QStringLiteral("No such file or directory"));
        QCOMPARE(error->text(0), tree.NodeText(error));
        QCOMPARE(tree.GetNodeKind(error), int(NodeKind::Message));
        QCOMPARE(tree.GetNodeState(error), int(Kind::Error));
        QCOMPARE(tree.GetNodeState(file), int(Kind::Error));
        QCOMPARE(tree.NodeText(tree.AddErrorNode(file, 99999)), ErrorText(99999));
    }

    void dropCleanedEmptiesEveryFolder_data() { AddRootColumns(); }
    void dropCleanedEmptiesEveryFolder()
    {
        QFETCH(QString, root);
        CResultsTree tree;
        const QStringList clean = {PathIn(root, "a/x.htm"), PathIn(root, "a/y.htm"), PathIn(root, "b/z.htm"),
                                   PathIn(root, "c/v.htm"), PathIn(root, "r.htm")};
        for (const QString& path : clean)
            tree.SetNodeState(tree.AddFilePath(path), Kind::Clean);
        QTreeWidgetItem* warned = tree.AddFilePath(PathIn(root, "c/w.htm"));
        tree.AddMessageNode(warned, QStringLiteral("Warning: w"), Kind::Warning);
        QTreeWidgetItem* untidied = tree.AddFilePath(PathIn(root, "c/u.htm"));

        QStringList dropped;
        tree.DropCleanedFiles([&](QTreeWidgetItem* node) { dropped << tree.GetNodePath(node); });
        QStringList expected = clean;
        expected.move(4, 0); // the root directory's empty node sorts first
        QCOMPARE(dropped, expected);
        QCOMPARE(tree.FileNodesInOrder(), (QList<QTreeWidgetItem*>{untidied, warned}));
        QTreeWidgetItem* drive = tree.topLevelItem(0);
        QCOMPARE(ChildTexts(tree, drive), (QStringList{"", "a", "b", "c"}));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(drive->child(i)->childCount(), 0);
    }

    void walksReachFoldersAfterAnEmptiedOne_data() { AddRootColumns(); }
    void walksReachFoldersAfterAnEmptiedOne()
    {
        QFETCH(QString, root);
        CResultsTree tree;
        QTreeWidgetItem* gone = tree.AddFilePath(PathIn(root, "a/x.htm"));
        QTreeWidgetItem* folderA = gone->parent();
        QTreeWidgetItem* warned = tree.AddFilePath(PathIn(root, "b/c/y.htm"));
        tree.AddMessageNode(warned, QStringLiteral("Warning: w"), Kind::Warning);
        QTreeWidgetItem* clean = tree.AddFilePath(PathIn(root, "b/c/z.htm"));
        tree.SetNodeState(clean, Kind::Clean);
        QTreeWidgetItem* folderC = warned->parent();
        QTreeWidgetItem* folderB = folderC->parent();
        QVERIFY(tree.DeleteFileNode(gone));
        QCOMPARE(folderA->childCount(), 0);

        tree.ExpandAll();
        for (QTreeWidgetItem* node : {tree.topLevelItem(0), folderB, folderC})
            QVERIFY(node->isExpanded());
        QVERIFY(!warned->isExpanded());

        tree.ExpandErrors();
        QVERIFY(warned->isExpanded());

        tree.CollapseErrors();
        QVERIFY(!warned->isExpanded());
        QVERIFY(folderC->isExpanded());

        tree.DropCleanedFiles({});
        QCOMPARE(tree.FileNodesInOrder(), QList<QTreeWidgetItem*>{warned});
    }

    void deleteMessageRecomputesState_data() { AddRootColumns(); }
    void deleteMessageRecomputesState()
    {
        QFETCH(QString, root);
        CResultsTree tree;
        QTreeWidgetItem* file = tree.AddFilePath(PathIn(root, "a/x.htm"));
        QTreeWidgetItem* error1 =
            tree.AddMessageNode(file, QStringLiteral("[001,001] Error: e"), Kind::Error);
        QTreeWidgetItem* error2 =
            tree.AddMessageNode(file, QStringLiteral("[001,001] Error: e"), Kind::Error);
        QTreeWidgetItem* warning =
            tree.AddMessageNode(file, QStringLiteral("[002,001] Warning: w"), Kind::Warning);
        QCOMPARE(tree.GetNodeState(file), int(Kind::Error));

        QVERIFY(!tree.DeleteMessageNode(nullptr));
        QVERIFY(!tree.DeleteMessageNode(file));
        QVERIFY(!tree.DeleteFileNode(warning));
        QVERIFY(!tree.DeleteFileNode(file->parent()));
        QCOMPARE(tree.NodeCount(), 6);

        QVERIFY(tree.DeleteMessageNode(error1));
        QCOMPARE(tree.GetNodeState(file), int(Kind::Error));
        QVERIFY(tree.DeleteMessageNode(error2));
        QCOMPARE(tree.GetNodeState(file), int(Kind::Warning));
        QVERIFY(tree.DeleteMessageNode(warning));
        QCOMPARE(tree.GetNodeState(file), int(Kind::Clean));

        tree.DropCleanedFiles({});
        QCOMPARE(tree.CountFiles(), 0);
    }

    // A folder that could not be read has one error node, gone once it is read again; a
    // folder not in the tree is not made for that.
    void folderErrorNodes()
    {
        CResultsTree tree;
        QTreeWidgetItem* page = tree.AddFilePath(QStringLiteral("/site/sub/page.htm"));
        QTreeWidgetItem* error = tree.AddFolderErrorNode(QStringLiteral("/site/sub"), EACCES);
        QCOMPARE(error->parent(), page->parent());
        QCOMPARE(tree.NodeText(error), ErrorText(EACCES));
        QCOMPARE(tree.GetNodeState(error), int(Kind::Error));
        tree.AddFolderErrorNode(QStringLiteral("/site/sub"), EIO);
        QCOMPARE(page->parent()->childCount(), 2); // the page and one error node
        const int nodes = tree.NodeCount();
        tree.ClearFolderErrors(QStringLiteral("/site/other"));
        QCOMPARE(tree.NodeCount(), nodes);
        tree.ClearFolderErrors(QStringLiteral("/site/sub"));
        QCOMPARE(page->parent()->childCount(), 1);
        QCOMPARE(tree.CountFiles(), 1);
    }

    // A file's messages added in one step come out as adding them one after the other:
    // sorted, repeated texts in report order, the file's state raised to the highest kind.
    void addingMessagesAtOnceEqualsOneByOne_data()
    {
        QTest::addColumn<bool>("fileHasMessages");
        QTest::newRow("empty file") << false;
        QTest::newRow("file with messages") << true;
    }

    void addingMessagesAtOnceEqualsOneByOne()
    {
        QFETCH(bool, fileHasMessages);
        const QList<CResultsTree::NewMessage> messages{
            {"[999,001] Warning: w", Kind::Warning}, {"[1000,002] Error: e", Kind::Error},
            {"[100,001] Info: i", Kind::Info},       {"[001,001] Warning: W", Kind::Warning},
            {"[001,001] Warning: w", Kind::Warning}, {"[001,001] Warning: W", Kind::Info},
            {"Warning: no place", Kind::Warning},    {"[1000,002] Error: e", Kind::Warning},
        };
        CResultsTree one;
        CResultsTree all;
        QTreeWidgetItem* oneFile = one.AddFilePath(QStringLiteral("/site/x.htm"));
        QTreeWidgetItem* allFile = all.AddFilePath(QStringLiteral("/site/x.htm"));
        if (fileHasMessages) {
            one.AddMessageNode(oneFile, QStringLiteral("[001,001] Warning: w"), Kind::Info);
            all.AddMessageNode(allFile, QStringLiteral("[001,001] Warning: w"), Kind::Info);
        }
        for (const CResultsTree::NewMessage& message : messages)
            one.AddMessageNode(oneFile, message.displayText, message.kind);
        all.AddMessageNodes(allFile, messages);
        QCOMPARE(ChildTexts(all, allFile), ChildTexts(one, oneFile));
        for (int i = 0; i < oneFile->childCount(); ++i) {
            QCOMPARE(all.GetNodeState(allFile->child(i)), one.GetNodeState(oneFile->child(i)));
            QCOMPARE(all.GetNodeKind(allFile->child(i)), int(NodeKind::Message));
        }
        QCOMPARE(all.GetNodeState(allFile), int(Kind::Error));
    }

    // Deleting all messages of a text at once leaves the tree exactly as deleting them
    // one by one does, the current node included.
    void deleteMessagesEndsAsOneByOne_data()
    {
        QTest::addColumn<int>("file"); // of the current node; -1: none
        QTest::addColumn<int>("row");  // -1: the file node itself
        QTest::newRow("nothing current") << -1 << 0;
        QTest::newRow("a doomed one, kept ones after it") << 0 << 1;
        QTest::newRow("the last, kept ones before it") << 0 << 4;
        QTest::newRow("first of its file") << 1 << 0;
        QTest::newRow("every message of its file doomed") << 2 << 1;
        QTest::newRow("a kept one") << 0 << 3;
        QTest::newRow("a file node") << 1 << -1;
    }

    void deleteMessagesEndsAsOneByOne()
    {
        QFETCH(int, file);
        QFETCH(int, row);
        CMessagesTree reference;
        CMessagesTree bulk;
        for (CMessagesTree* tree : {&reference, &bulk}) {
            if (file >= 0) {
                QTreeWidgetItem* fileNode = tree->files[file];
                tree->tree.setCurrentItem(row < 0 ? fileNode : fileNode->child(row));
            }
        }
        const auto doomed = [](const CResultsTree& tree, const QTreeWidgetItem* node) {
            return tree.NodeText(node).endsWith(QStringLiteral("Error: x"));
        };
        for (QTreeWidgetItem* fileNode : reference.files) {
            for (int i = fileNode->childCount() - 1; i >= 0; --i) {
                if (doomed(reference.tree, fileNode->child(i)))
                    QVERIFY(reference.tree.DeleteMessageNode(fileNode->child(i)));
            }
        }
        QSignalSpy removals(bulk.tree.model(), &QAbstractItemModel::rowsRemoved);
        bulk.tree.DeleteMessages([&](const QTreeWidgetItem* node) { return doomed(bulk.tree, node); });
        QCOMPARE(bulk.Describe(), reference.Describe());
        QCOMPARE(removals.size(), 3); // one step per file
        QCOMPARE(bulk.tree.GetNodeState(bulk.files[2]), int(Kind::Clean));
    }

    // Clearing a file whose message is selected: one removal, not one selection move per
    // message; the file node becomes current.
    void clearingAFileIsOneStep()
    {
        CResultsTree tree;
        QTreeWidgetItem* file = tree.AddFilePath(QStringLiteral("/site/big.htm"));
        for (int i = 1; i <= 2000; ++i)
            tree.AddMessageNode(file, QStringLiteral("[%1,001] Warning: w").arg(i, 4, 10, QChar(u'0')),
                                Kind::Warning);
        file->setExpanded(true);
        tree.show();
        tree.setCurrentItem(file->child(1000));
        QSignalSpy removals(tree.model(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy moves(&tree, &QTreeWidget::currentItemChanged);
        tree.ClearFileNode(file);
        QCOMPARE(file->childCount(), 0);
        QCOMPARE(tree.GetNodeState(file), 0);
        QCOMPARE(removals.size(), 1);
        QVERIFY(moves.size() <= 1);
        QCOMPARE(tree.currentItem(), file);
    }

    // The column takes its contents' width, so that a long message scrolls sideways instead
    // of being cut off, and narrows again when it goes; while a change of many nodes holds
    // the fitting, it fits once at the end.
    void columnTakesItsContentsWidth()
    {
        CResultsTree tree;
        tree.resize(300, 200);
        QTreeWidgetItem* file = tree.AddFilePath(QStringLiteral("/site/x.htm"));
        tree.expandAll(); // the file's messages show as soon as they come
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        QApplication::processEvents();
        const int narrow = tree.columnWidth(0);
        const QString longText = QStringLiteral("[001,001] Warning: ") + QString(200, u'w');
        QTreeWidgetItem* message = tree.AddMessageNode(file, longText, Kind::Warning);
        QApplication::processEvents();
        const int wide = tree.columnWidth(0);
        QVERIFY(wide > tree.fontMetrics().horizontalAdvance(QString(200, u'w')));
        QVERIFY(tree.horizontalScrollBar()->maximum() > 0);
        QVERIFY(tree.DeleteMessageNode(message));
        QApplication::processEvents();
        QCOMPARE(tree.columnWidth(0), narrow);
        {
            const CColumnFitHold hold(tree);
            tree.AddMessageNode(file, longText, Kind::Warning);
            QApplication::processEvents();
            QCOMPARE(tree.columnWidth(0), narrow);
        }
        QApplication::processEvents();
        QCOMPARE(tree.columnWidth(0), wide);
    }

    void clearFileListEmptiesTreeAndIndex()
    {
        CResultsTree tree;
        tree.AddFilePath(QStringLiteral("C:\\a\\b\\x.htm"));
        tree.AddFilePath(QStringLiteral("/home/u/y.htm"));
        QVERIFY(!tree.DirectoryIndex().isEmpty());
        tree.ClearFileList();
        QCOMPARE(tree.NodeCount(), 0);
        QCOMPARE(tree.CountFiles(), 0);
        QVERIFY(tree.DirectoryIndex().isEmpty());
        QTreeWidgetItem* again = tree.AddFilePath(QStringLiteral("C:\\a\\b\\x.htm"));
        QCOMPARE(tree.GetNodePath(again), QStringLiteral("C:\\a\\b\\x.htm"));
        QCOMPARE(tree.NodeCount(), 4);
    }

    void widgetLooksLikeAResultsTree()
    {
        CResultsTree tree;
        QVERIFY(tree.isHeaderHidden());
        QCOMPARE(tree.columnCount(), 1);
        QVERIFY(tree.rootIsDecorated());
        // Nodes are never dragged; files and folders from outside are dropped onto it.
        QVERIFY(!tree.dragEnabled());
        QCOMPARE(tree.dragDropMode(), QAbstractItemView::DropOnly);
        QCOMPARE(tree.selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(tree.editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(tree.frameShape() != QFrame::NoFrame);
        QCOMPARE(tree.palette().color(QPalette::Inactive, QPalette::Highlight),
                 tree.palette().color(QPalette::Active, QPalette::Highlight));
        QVERIFY(qobject_cast<CStateImageDelegate*>(tree.itemDelegate()) != nullptr);

        QTreeWidgetItem* file = tree.AddFilePath(QStringLiteral("/home/x.htm"));
        tree.AddErrorNode(file, ENOENT);
        tree.AddFilePath(QStringLiteral("C:\\x.htm"));
        tree.ExpandErrors();
        tree.setCurrentItem(file);
        tree.resize(300, 200);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        QVERIFY(!tree.grab().isNull()); // paints every row kind through the delegate and the lines

        QCOMPARE(Image(file->icon(0)), Image(Images::NodeImage(5)));
        QCOMPARE(Image(file->icon(0), QIcon::Selected), Image(Images::NodeImage(6)));
        QCOMPARE(Image(tree.topLevelItem(0)->icon(0), QIcon::Selected), Image(Images::NodeImage(4)));
    }

    void rowIconPutsStateBeforeNodeImage()
    {
        CResultsTree tree;
        QTreeWidgetItem* file = tree.AddFilePath(QStringLiteral("/x.htm"));
        const CStateImageDelegate delegate;
        const QIcon row = delegate.RowIcon(Kind::Error, file->icon(0));
        const int width = 2 * CStateImageDelegate::ImageSize + CStateImageDelegate::Gap;
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Selected}) {
            const QImage image = row.pixmap(QSize(width, 16), mode)
                                     .toImage()
                                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QCOMPARE(image.size(), QSize(width, 16));
            QCOMPARE(image.copy(0, 0, 16, 16), Image(Images::StateImage(Kind::Error)));
            QCOMPARE(image.copy(width - 16, 0, 16, 16), Image(file->icon(0), mode));
        }
        QVERIFY(Image(Images::StateImage(Kind::Error)) != Image(Images::StateImage(Kind::None)));
    }
};

QTEST_MAIN(TestResultsTree)
#include "tst_resultstree.moc"
