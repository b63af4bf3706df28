// SPDX-License-Identifier: MIT
#include "core/TextFormat.h"
#include "engine/TidyMessage.h"
#include "filters/FilterList.h"
#include "icons/Images.h"
#include "results/ResultsStore.h"
#include "tests/support/StoreNodes.h"
#include "views/ResultsTree.h"
#include "views/StateImageDelegate.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>
#include <cerrno>

namespace {
// "a/b/x.htm" under a root such as "C:\\" or "/", written with that root's separator.
QString PathIn(const QString& root, const QString& relative)
{
    QString path = relative;
    // Only a root that ends in a backslash has its separators turned, so "a/b/x.htm" becomes
    // "C:\a\b\x.htm" under "C:\" and stays as it is under "/". The root brings its own separator,
    // so the relative part must not begin with one.
    if (root.endsWith(u'\\'))
        path.replace(u'/', u'\\');
    return root + path;
}

// Walks down by recursion and writes a node's children in brackets after its text. A childless
// node is its text alone, so an emptied folder looks the same as a file. A node with empty text
// leaves just its brackets: "((x.htm))" is an unnamed drive holding an unnamed folder holding
// x.htm.
QString Dump(const CResultsStore& store, CResultNode node)
{
    QString text = store.NodeText(node);
    if (store.ChildCount(node) == 0)
        return text;
    QStringList children;
    for (int i = 0; i < store.ChildCount(node); ++i)
        children << Dump(store, store.Child(node, i));
    return text + u'(' + children.join(u',') + u')';
}

// The tree's shape by node texts: "C:(a(x.htm,y.htm)),D:(...)".
QString Dump(const CResultsStore& store)
{
    QStringList top;
    // The null node given as parent stands for the level above the drives, here and in the tests
    // below.
    for (int i = 0; i < store.TopLevelCount(); ++i)
        top << Dump(store, store.Child({}, i));
    return top.join(u',');
}

// Brings an icon to one size and one pixel format, so that comparing two results compares their
// pixels and not the way each image happened to be stored.
QImage Image(const QIcon& icon, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(QSize(16, 16), mode).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Asks the model for the icon by its decoration role, the way a view does, so the tests see what a
// row is drawn with.
QIcon IconOf(const CResultsTree& tree, CResultNode node)
{
    return tree.Model().IndexOf(node).data(Qt::DecorationRole).value<QIcon>();
}

// A tree over a store, as the window has them.
struct CTree
{
    // The store must stay declared before the tree: members are built in this order and destroyed
    // in the reverse one, so the tree is given a finished store and is gone before the store is.
    CResultsStore store;
    CResultsTree tree{store};
};

// Three files: "one.htm" with a warning, two errors x, a warning, an error x; "two.htm"
// with an error x and an info; "three.htm" with only errors x.
struct CMessagesTree : CTree
{
    QList<CResultNode> files;

    CMessagesTree()
    {
        const QList<QStringList> messages{
            {"[001,001] Warning: a", "[002,001] Error: x", "[003,001] Error: x", "[004,001] Warning: b",
             "[005,001] Error: x"},
            {"[001,001] Error: x", "[002,001] Info: c"},
            {"[001,001] Error: x", "[002,001] Error: x"},
        };
        const QStringList names{"one.htm", "two.htm", "three.htm"};
        // The two lists are read by the same index, so a file added to one needs its entry in the
        // other.
        for (int i = 0; i < names.size(); ++i) {
            const CResultNode file = store.AddFilePath("/site/" + names[i]);
            CFileResults results;
            for (const QString& text : messages[i])
                results.Add(MessageShownAs(text), MessageKind(text));
            store.SetFileResults(file, std::move(results));
            tree.SetExpanded(file, true);
            // Kept in the order of adding, which is not the tree's order: files[2] is three.htm,
            // while FileNodesInOrder gives three.htm before two.htm. Tests that pick a file by
            // number go by this list.
            files << file;
        }
        tree.show();
    }
    // The state, the children and the current and selected nodes, by text.
    QString Describe() const
    {
        QStringList parts;
        for (CResultNode file : store.FileNodesInOrder())
            parts << store.NodeText(file) + u' ' + QString::number(store.GetNodeState(file)) + u' ' +
                         RowTexts(store, file).join(u'|');
        // Nodes of two stores can't be compared with each other, so a node is written as text: a
        // message as its text and row, a file with nothing after the @, and a null node as "none".
        auto where = [this](CResultNode node) {
            if (node.IsNull())
                return QStringLiteral("none");
            return store.NodeText(node) + u'@' + (node.IsMessage() ? QString::number(store.RowOf(node)) : "");
        };
        parts << "current " + where(tree.CurrentNode());
        for (const QModelIndex& index : tree.selectionModel()->selectedRows())
            parts << "selected " + where(tree.Model().NodeOf(index));
        return parts.join(u'\n');
    }
};

// The rows shared by the tests that must hold for both kinds of separator. With PathIn they run
// the same relative paths once with backslashes and once with slashes.
void AddRootColumns()
{
    QTest::addColumn<QString>("root");
    QTest::newRow("windows") << QStringLiteral("C:\\");
    QTest::newRow("posix") << QStringLiteral("/");
}
} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// isn't a test itself: it fills the table for the slot of the same name, which then runs once for
// each row and reads its values with QFETCH.
class TestResultsTree : public QObject
{
    Q_OBJECT
private slots:
    // The shapes follow from cutting a path at its separators: the first piece is the drive, the
    // last one the file, and what lies between are folders, even where a piece is empty. So
    // "/a//b/x.htm" is cut into "", "a", "", "b" and "x.htm" and gives "(a((b(x.htm))))".
    void roundTripsAddedPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("driveLabel");
        // clang-format off
        QTest::newRow("win nested")      << "C:\\a\\b\\x.htm"            << "C:(a(b(x.htm)))"             << "C:";
        // A file right under the root still gets a folder between it and the drive, one with empty
        // text, so a file's parent is a directory here too.
        QTest::newRow("win root file")   << "C:\\x.htm"                  << "C:((x.htm))"                 << "C:";
        QTest::newRow("win double root") << "C:\\\\a\\x.htm"             << "C:((a(x.htm)))"              << "C:";
        QTest::newRow("win dotted dir")  << "C:\\v1.2\\x"                << "C:(v1.2(x))"                 << "C:";
        // The two leading backslashes give an empty drive and an empty folder, and the server and
        // share are plain folders below them. The drive's label is empty as well, which tells it
        // from the "/" drive, whose text is empty but whose label is "/".
        QTest::newRow("unc")             << "\\\\srv\\share\\x.htm"      << "((srv(share(x.htm))))"       << "";
        QTest::newRow("unc deep")        << "\\\\srv\\share\\d\\x.htm"   << "((srv(share(d(x.htm)))))"    << "";
        QTest::newRow("unc server file") << "\\\\srv\\x.htm"             << "((srv(x.htm)))"              << "";
        QTest::newRow("posix nested")    << "/home/u/x.htm"              << "(home(u(x.htm)))"            << "/";
        QTest::newRow("posix root file") << "/x.htm"                     << "((x.htm))"                   << "/";
        QTest::newRow("posix empty dir") << "/a//b/x.htm"                << "(a((b(x.htm))))"             << "/";
        // In a path that starts with a slash the backslash is an ordinary character, so "a\b" is
        // one folder and "x\y.htm" one file name.
        QTest::newRow("posix backslash") << "/a\\b/x\\y.htm"             << "(a\\b(x\\y.htm))"            << "/";
        // A colon makes no drive once the path starts with a slash: "C:" is a folder here, under
        // the "/" drive.
        QTest::newRow("posix colon dir") << "/C:/x.htm"                  << "(C:(x.htm))"                 << "/";
        QTest::newRow("posix hidden")    << "/home/.htaccess"            << "(home(.htaccess))"           << "/";
        QTest::newRow("posix non-ascii") << "/home/\u00fc/\u00df.htm"    << "(home(\u00fc(\u00df.htm)))"  << "/";
        // clang-format on
    }

    // Adds one path to an empty store and reads it back in several ways: as a path, as a shape, by
    // the kinds of the nodes above it and from the walk over the files.
    void roundTripsAddedPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, shape);
        QFETCH(QString, driveLabel);
        CResultsStore store;
        CResultNode file = store.AddFilePath(path);
        QVERIFY(!file.IsNull());
        QCOMPARE(store.GetNodeKind(file), int(NodeKind::File));
        QCOMPARE(store.GetNodePath(file), path);
        QCOMPARE(Dump(store), shape);
        QCOMPARE(store.Label(store.Child({}, 0)), driveLabel);
        QCOMPARE(store.GetNodeKind(store.Child({}, 0)), int(NodeKind::Drive));
        // Climbs from the file's folder and stops at the node that has no parent. That one is the
        // drive, whose kind was compared just before.
        for (CResultNode node = store.Parent(file); store.Parent(node); node = store.Parent(node))
            QCOMPARE(store.GetNodeKind(node), int(NodeKind::Directory));
        // Adding the same path again must find the node and not make another one, which the file
        // count of 1 confirms.
        QCOMPARE(store.AddFilePath(path), file);
        QCOMPARE(store.CountFiles(), 1);
        // The walk that makes every file's path as it goes makes the same one.
        QStringList paths;
        QCOMPARE(store.FileNodesInOrder(&paths), QList<CResultNode>{file});
        QCOMPARE(paths, QStringList{path});
    }

    // A path that starts with a drive letter is cut at both kinds of slash, so the three spellings
    // meet in the same folder nodes.
    void mixedSlashesShareNodes()
    {
        CResultsStore store;
        CResultNode x = store.AddFilePath(QStringLiteral("C:\\a\\b\\x.htm"));
        CResultNode y = store.AddFilePath(QStringLiteral("C:/a/b/y.htm"));
        CResultNode z = store.AddFilePath(QStringLiteral("C:/a\\b/z.htm"));
        QCOMPARE(Dump(store), QStringLiteral("C:(a(b(x.htm,y.htm,z.htm)))"));
        QCOMPARE(store.Parent(y), store.Parent(x));
        QCOMPARE(store.Parent(z), store.Parent(x));
        // This file came with forward slashes. Its path reads back with backslashes, since the
        // separator is a matter of the drive and not of the spelling a file was added with.
        QCOMPARE(store.GetNodePath(y), QStringLiteral("C:\\a\\b\\y.htm"));
    }

    // Each of these paths is empty or ends in a separator, so its last piece, which would be the
    // file name, is empty.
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
        CResultsStore store;
        QVERIFY((store.AddFilePath(path)).IsNull());
        // A refused path must leave nothing behind, not even the drive or the folders that come
        // before the missing file name.
        QCOMPARE(store.NodeCount(), 0);
    }

    void filesOfOneFolderShareNodes_data() { AddRootColumns(); }
    // The second file must reuse the drive and both folders of the first, whichever separator the
    // root has.
    void filesOfOneFolderShareNodes()
    {
        QFETCH(QString, root);
        CResultsStore store;
        CResultNode y = store.AddFilePath(PathIn(root, "a/b/y.htm"));
        CResultNode x = store.AddFilePath(PathIn(root, "a/b/x.htm"));
        QCOMPARE(store.Parent(x), store.Parent(y));
        // The drive, the folders a and b, and the two files: 1 + 2 + 2.
        QCOMPARE(store.NodeCount(), 5);
        QCOMPARE(store.CountFiles(), 2);
        const QList<CResultNode> files = store.FileNodesInOrder();
        // The walk goes by the tree's order, not by the order of adding: y.htm was added first and
        // still comes after x.htm.
        QCOMPARE(files, (QList<CResultNode>{x, y}));
        QCOMPARE(store.GetNodePath(files[1]), PathIn(root, "a/b/y.htm"));
    }

    void drivesAreKeptApart_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("third"); // lands beside the first
        QTest::addColumn<QString>("shape");
        // The folders have the same names on both drives, so a lookup that went by folder names
        // alone would put the files together.
        QTest::newRow("C: and D:") << "C:\\a\\b\\x.htm"
                                   << "D:\\a\\b\\y.htm"
                                   << "C:\\a\\b\\z.htm"
                                   << "C:(a(b(x.htm,z.htm))),D:(a(b(y.htm)))";
        // Both drives have empty text; only their separators tell them apart.
        QTest::newRow("posix then unc") << "/a/b/x.htm"
                                        << "\\\\a\\b\\y.htm"
                                        << "/a/b/z.htm"
                                        << "(a(b(x.htm,z.htm))),((a(b(y.htm))))";
        // The same two drives the other way round. Their texts are equal, so the one added first
        // stays first, and the third path has to find the drive with its own separator and not
        // simply the first one without text.
        QTest::newRow("unc then posix") << "\\\\a\\b\\x.htm"
                                        << "/a/b/y.htm"
                                        << "\\\\a\\b\\z.htm"
                                        << "((a(b(x.htm,z.htm)))),(a(b(y.htm)))";
    }

    // The third path is added after the second, so it shows that the first drive is still found
    // once there is another one beside it.
    void drivesAreKeptApart()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, third);
        QFETCH(QString, shape);
        CResultsStore store;
        CResultNode a = store.AddFilePath(first);
        CResultNode b = store.AddFilePath(second);
        CResultNode c = store.AddFilePath(third);
        QCOMPARE(Dump(store), shape);
        QCOMPARE(store.TopLevelCount(), 2);
        QCOMPARE(store.Parent(c), store.Parent(a));
        QVERIFY(store.Parent(b) != store.Parent(a));
        QCOMPARE(store.GetNodePath(a), first);
        QCOMPARE(store.GetNodePath(b), second);
        QCOMPARE(store.GetNodePath(c), third);
    }

    void fileAddedAgainKeepsMessagesAndState_data() { AddRootColumns(); }
    // Adding a path that is already there is a lookup: the messages below the file and the state
    // they gave it must survive it.
    void fileAddedAgainKeepsMessagesAndState()
    {
        QFETCH(QString, root);
        CResultsStore store;
        CResultNode file = store.AddFilePath(PathIn(root, "a/x.htm"));
        AddShownMessage(store, file, QStringLiteral("[001,001] Warning: w"), Kind::Warning);
        // Counted with the message in place (drive, folder, file and message), so a message lost
        // or a node doubled by the second adding would change the number.
        const int nodes = store.NodeCount();
        QCOMPARE(store.AddFilePath(PathIn(root, "a/x.htm")), file);
        QCOMPARE(store.NodeCount(), nodes);
        QCOMPARE(store.ChildCount(file), 1);
        QCOMPARE(store.GetNodeState(file), int(Kind::Warning));
    }

    void caseVariantsAreTwoNodes_data() { AddRootColumns(); }
    // Names that differ only in case are separate nodes, also under a drive letter, as the store
    // can't tell whether the file system behind a path sees them as one.
    void caseVariantsAreTwoNodes()
    {
        QFETCH(QString, root);
        CResultsStore store;
        const QStringList paths = {PathIn(root, "a/x.htm"), PathIn(root, "B/x.htm"), PathIn(root, "A/x.htm"),
                                   PathIn(root, "A/X.htm")};
        QList<CResultNode> files;
        for (const QString& path : paths)
            files << store.AddFilePath(path);
        // Siblings are ordered without regard to case first, and the upper case spelling goes
        // first where that leaves a tie: "A" and "a" stand together, both before "B".
        QCOMPARE(RowTexts(store, store.Child({}, 0)), (QStringList{"A", "a", "B"}));
        QCOMPARE(RowTexts(store, store.Parent(files[2])), (QStringList{"X.htm", "x.htm"}));
        for (int i = 0; i < paths.size(); ++i)
            QCOMPARE(store.GetNodePath(files[i]), paths[i]);
    }

    void fileAndFolderOfOneNameAreTwoNodes_data() { AddRootColumns(); }
    // Under one parent a name can belong to a folder and to a file at once. A lookup must
    // therefore go by kind as well as by text, or the file "a/b" would be taken for the folder
    // "a/b".
    void fileAndFolderOfOneNameAreTwoNodes()
    {
        QFETCH(QString, root);
        CResultsStore store;
        CResultNode inner = store.AddFilePath(PathIn(root, "a/b/x.htm"));
        CResultNode folder = store.Parent(inner);
        CResultNode file = store.AddFilePath(PathIn(root, "a/b"));
        QVERIFY(file != folder);
        QCOMPARE(store.GetNodeKind(folder), int(NodeKind::Directory));
        QCOMPARE(store.GetNodeKind(file), int(NodeKind::File));
        QCOMPARE(store.GetNodePath(file), PathIn(root, "a/b"));
        QCOMPARE(store.Parent(store.AddFilePath(PathIn(root, "a/b/y.htm"))), folder);
        QCOMPARE(store.AddFilePath(PathIn(root, "a/b")), file);
        // Clearing the file must not reach the folder of the same name, which keeps x.htm and
        // y.htm. With the file "b" itself that makes three files.
        store.ClearFileNode(file);
        QCOMPARE(store.ChildCount(folder), 2);
        QCOMPARE(store.CountFiles(), 3);
    }

    // For one file the index has the folders above the file's own folder, each written with a
    // closing separator: for "C:\a\b\c\x.htm" these are "C:\a\" and "C:\a\b\", without the drive
    // and without c. The double backslash root has one key more, because its unnamed first folder
    // counts too.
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
        CResultsStore store;
        CResultNode x = store.AddFilePath(PathIn(root, "a/b/c/x.htm"));
        CResultNode folder = store.Parent(x);
        QStringList indexKeys = store.DirectoryIndex().keys();
        // The keys of a hash come in no fixed order, so they are sorted before the comparison.
        indexKeys.sort();
        QCOMPARE(indexKeys, keys);
        const int nodes = store.NodeCount();

        // Deleting the file takes away one node and leaves its folders standing, yet the index is
        // empty afterwards. Adding a file to the same folder must then find the standing nodes
        // without the index, or there would be a second chain of folders.
        QVERIFY(store.DeleteFileNode(x));
        QVERIFY(store.DirectoryIndex().isEmpty());
        QCOMPARE(store.NodeCount(), nodes - 1);
        QCOMPARE(store.ChildCount(folder), 0);

        CResultNode z = store.AddFilePath(PathIn(root, "a/b/c/z.htm"));
        QCOMPARE(store.Parent(z), folder);
        QCOMPARE(store.NodeCount(), nodes);
        QCOMPARE(store.GetNodePath(z), PathIn(root, "a/b/c/z.htm"));
    }

    // The order is that of the texts, character by character, and not of the numbers in them:
    // "[1000,001]" comes before "[101,001]" because the third digits are 0 and 1. A message
    // without a location comes last here, as the bracket sorts before letters.
    void messagesSortByLocation()
    {
        CResultsStore store;
        CResultNode file = store.AddFilePath(QStringLiteral("/x.htm"));
        for (const char* text : {"[101,001] Warning: c", "Info: unlocated", "[1000,001] Warning: b",
                                 "[100,002] Warning: a", "[002,010] Error: e", "[100,001] Warning: a"})
            AddShownMessage(store, file, QString::fromLatin1(text), MessageKind(QString::fromLatin1(text)));
        QCOMPARE(RowTexts(store, file),
                 (QStringList{"[002,010] Error: e", "[100,001] Warning: a", "[100,002] Warning: a",
                              "[1000,001] Warning: b", "[101,001] Warning: c", "Info: unlocated"}));
    }

    // Two messages with the same text are both kept. The later one goes behind the earlier one,
    // and a search by text gives the first of them.
    void duplicateMessagesAreTwoNodes()
    {
        CResultsStore store;
        CResultNode file = store.AddFilePath(QStringLiteral("C:\\x.htm"));
        const QString text = QStringLiteral("[003,004] Warning: missing <!DOCTYPE> declaration");
        CResultNode first = AddShownMessage(store, file, text, Kind::Warning);
        CResultNode second = AddShownMessage(store, file, text, Kind::Warning);
        QVERIFY(first != second);
        QCOMPARE(store.ChildCount(file), 2);
        QCOMPARE(store.Child(file, 0), first);
        QCOMPARE(store.FindChild(file, text), first);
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
        // "A" and "a" tie when case is ignored, and then upper case goes first. So "A" lands
        // before the "a" at row 0, while in the next row "a" lands after the "A" and still before
        // "b".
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
        CResultsStore store;
        CResultNode file = store.AddFilePath(QStringLiteral("/x.htm"));
        for (const QString& text : present)
            AddShownMessage(store, file, text, Kind::Warning);
        CResultNode node = AddShownMessage(store, file, added, Kind::Warning);
        QCOMPARE(store.RowOf(node), index);
        // The expected list is the given one with the new text put in at its index, so the texts
        // in the table must already be in the tree's order.
        QStringList expected = present;
        expected.insert(index, added);
        QCOMPARE(RowTexts(store, file), expected);
    }

    void findChildIsExact()
    {
        CResultsStore store;
        // The names are added out of order, with pairs that differ only in case and one that is
        // the beginning of no other, so a search that stops at the first near match would return a
        // wrong node.
        const QStringList names = {"b.htm", "ab.htm", "A.htm", "B.htm", "a.htm", "_.htm", "10.htm", "9.htm"};
        for (const QString& name : names)
            store.AddFilePath(QStringLiteral("/d/") + name);
        CResultNode folder = store.FindChild(store.Child({}, 0), QStringLiteral("d"));
        QVERIFY(!folder.IsNull());
        // Digits compare as characters, so "10.htm" comes before "9.htm". The underscore comes
        // before the letters, which fits an order that compares them in lower case.
        QCOMPARE(RowTexts(store, folder),
                 (QStringList{"10.htm", "9.htm", "_.htm", "A.htm", "a.htm", "ab.htm", "B.htm", "b.htm"}));
        for (const QString& name : names)
            QCOMPARE(store.NodeText(store.FindChild(folder, name)), name);
        // "ab.htm" is there and "AB.htm" is not: equal but for case is not found.
        QVERIFY((store.FindChild(folder, QStringLiteral("AB.htm"))).IsNull());
        QVERIFY((store.FindChild(folder, QStringLiteral("c.htm"))).IsNull());
        QCOMPARE(store.FindChild({}, QString()), store.Child({}, 0));
    }

    void stateIsRaisedNeverLowered()
    {
        CResultsStore store;
        CResultNode file = store.AddFilePath(QStringLiteral("C:\\a\\x.htm"));
        QCOMPARE(store.GetNodeState(file), 0);
        // The first number is the kind of the message added, the second the state the file must
        // have after it. An Info added after a Warning leaves the file at Warning, and a Warning
        // after an Error leaves it at Error.
        const QList<QPair<int, int>> steps = {{Kind::Info, Kind::Info},
                                              {Kind::Warning, Kind::Warning},
                                              {Kind::Info, Kind::Warning},
                                              {Kind::Error, Kind::Error},
                                              {Kind::Warning, Kind::Error}};
        for (const auto& [kind, fileState] : steps) {
            CResultNode message = AddShownMessage(store, file, QStringLiteral("m"), kind);
            QCOMPARE(store.GetNodeState(message), kind);
            QCOMPARE(store.GetNodeState(file), fileState);
        }
        // Folders and drives never carry a state, and a folder is not cleared like a file.
        store.SetFileResults(store.Parent(file), CFileResults());
        QCOMPARE(store.GetNodeState(store.Parent(file)), 0);
        // The folder still has its one child, the file, so the call did nothing.
        store.ClearFileNode(store.Parent(file));
        QCOMPARE(store.ChildCount(store.Parent(file)), 1);
        QVERIFY((AddShownMessage(store, store.Parent(file), QStringLiteral("m"), Kind::Info)).IsNull());

        // Clearing takes the file back to state 0, as if never checked. That is not Clean, which a
        // file gets from results without messages, and DropFilesInStates tells the two apart.
        store.ClearFileNode(file);
        QCOMPARE(store.ChildCount(file), 0);
        QCOMPARE(store.GetNodeState(file), 0);
        store.SetFileResults(file, CFileResults()); // checked, and nothing found
        QCOMPARE(store.GetNodeState(file), int(Kind::Clean));
    }

    void errorNodeShowsSystemText()
    {
        CResultsStore store;
        CResultNode file = store.AddFilePath(QStringLiteral("/gone/x.htm"));
        // The error becomes a message node below the file, in state Error, and the file takes on
        // that state too.
        store.SetFileError(file, ErrorText(ENOENT));
        const CResultNode error = store.Child(file, 0);
        QCOMPARE(store.NodeText(error), QStringLiteral("No such file or directory"));
        QCOMPARE(store.Label(error), store.NodeText(error));
        QCOMPARE(store.GetNodeKind(error), int(NodeKind::Message));
        QCOMPARE(store.GetNodeState(error), int(Kind::Error));
        QCOMPARE(store.GetNodeState(file), int(Kind::Error));
        QVERIFY(store.IsErrorNode(error));
        // A second error replaces the first: the file has one row again, with the new text.
        store.SetFileError(file, ErrorText(99999));
        QCOMPARE(RowTexts(store, file), QStringList{ErrorText(99999)});
    }

    void dropCleanedEmptiesEveryFolder_data() { AddRootColumns(); }
    // Dropping removes the files in the given state and nothing else: a file with a warning, a
    // file that was not checked and the emptied folders all stay.
    void dropCleanedEmptiesEveryFolder()
    {
        QFETCH(QString, root);
        CResultsStore store;
        const QStringList clean = {PathIn(root, "a/x.htm"), PathIn(root, "a/y.htm"), PathIn(root, "b/z.htm"),
                                   PathIn(root, "c/v.htm"), PathIn(root, "r.htm")};
        // Results without messages put a file in state Clean. Adding the path alone would leave it
        // at 0, as it does for u.htm below.
        for (const QString& path : clean)
            store.SetFileResults(store.AddFilePath(path), CFileResults());
        CResultNode warned = store.AddFilePath(PathIn(root, "c/w.htm"));
        AddShownMessage(store, warned, QStringLiteral("Warning: w"), Kind::Warning);
        CResultNode untidied = store.AddFilePath(PathIn(root, "c/u.htm"));

        QStringList dropped;
        // The callback reads the node's path, so it has to be called while the node is still in
        // the tree. The paths it gathers also show the order in which the files go.
        store.DropFilesInStates({Kind::Clean}, [&](CResultNode node) { dropped << store.GetNodePath(node); });
        QStringList expected = clean;
        expected.move(4, 0); // the root directory's empty node sorts first
        QCOMPARE(dropped, expected);
        QCOMPARE(store.FileNodesInOrder(), (QList<CResultNode>{untidied, warned}));
        CResultNode drive = store.Child({}, 0);
        QCOMPARE(RowTexts(store, drive), (QStringList{"", "a", "b", "c"}));
        // The unnamed folder, a and b have lost their files. The fourth child, c, is left out, as
        // it still holds u.htm and w.htm.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(store.ChildCount(store.Child(drive, i)), 0);
    }

    void walksReachFoldersAfterAnEmptiedOne_data() { AddRootColumns(); }
    void walksReachFoldersAfterAnEmptiedOne()
    {
        QFETCH(QString, root);
        CTree t;
        CResultsStore& store = t.store;
        CResultsTree& tree = t.tree;
        // Folder a sorts before b and is empty once this file is deleted, so a walk that ended at
        // a folder without children would never get to b.
        CResultNode gone = store.AddFilePath(PathIn(root, "a/x.htm"));
        CResultNode folderA = store.Parent(gone);
        CResultNode warned = store.AddFilePath(PathIn(root, "b/c/y.htm"));
        AddShownMessage(store, warned, QStringLiteral("Warning: w"), Kind::Warning);
        CResultNode clean = store.AddFilePath(PathIn(root, "b/c/z.htm"));
        store.SetFileResults(clean, CFileResults());
        CResultNode folderC = store.Parent(warned);
        CResultNode folderB = store.Parent(folderC);
        QVERIFY(store.DeleteFileNode(gone));
        QCOMPARE(store.ChildCount(folderA), 0);

        // Expand All opens everything, down to the files' messages.
        tree.ExpandAll();
        for (CResultNode node : {store.Child({}, 0), folderB, folderC, warned})
            QVERIFY(tree.IsExpanded(node));
        // Collapsing the errors closes the file but not the folders above it, so the file's own
        // row stays in view and can be opened again by ExpandErrors.
        tree.CollapseErrors();
        QVERIFY(!tree.IsExpanded(warned));

        tree.ExpandErrors();
        QVERIFY(tree.IsExpanded(warned));

        tree.CollapseErrors();
        QVERIFY(!tree.IsExpanded(warned));
        QVERIFY(tree.IsExpanded(folderC));

        store.DropFilesInStates({Kind::Clean}, {});
        QCOMPARE(store.FileNodesInOrder(), QList<CResultNode>{warned});
    }

    void deleteMessageRecomputesState_data() { AddRootColumns(); }
    void deleteMessageRecomputesState()
    {
        QFETCH(QString, root);
        CResultsStore store;
        CResultNode file = store.AddFilePath(PathIn(root, "a/x.htm"));
        CResultNode error1 = AddShownMessage(store, file, QStringLiteral("[001,001] Error: e"), Kind::Error);
        CResultNode error2 = AddShownMessage(store, file, QStringLiteral("[001,001] Error: e"), Kind::Error);
        CResultNode warning =
            AddShownMessage(store, file, QStringLiteral("[002,001] Warning: w"), Kind::Warning);
        QCOMPARE(store.GetNodeState(file), int(Kind::Error));

        // Both calls refuse a node of the wrong kind: null or a file where a message is wanted, a
        // message or a folder where a file is wanted. The count of 6 (drive, folder, file and
        // three messages) shows that nothing went.
        QVERIFY(!store.DeleteMessageNode({}));
        QVERIFY(!store.DeleteMessageNode(file));
        QVERIFY(!store.DeleteFileNode(warning));
        QVERIFY(!store.DeleteFileNode(store.Parent(file)));
        QCOMPARE(store.NodeCount(), 6);

        // The file's state is the highest kind among the messages that remain. With two equal
        // errors it stays at Error after the first goes, falls to Warning after the second, and
        // ends at Clean, not 0, when no message is left.
        QVERIFY(store.DeleteMessageNode(error1));
        QCOMPARE(store.GetNodeState(file), int(Kind::Error));
        QVERIFY(store.DeleteMessageNode(error2));
        QCOMPARE(store.GetNodeState(file), int(Kind::Warning));
        QVERIFY(store.DeleteMessageNode(warning));
        QCOMPARE(store.GetNodeState(file), int(Kind::Clean));

        store.DropFilesInStates({Kind::Clean}, {});
        QCOMPARE(store.CountFiles(), 0);
    }

    // A folder that could not be read has one error node, gone once it is read again; a
    // folder not in the tree is not made for that.
    void folderErrorNodes()
    {
        CResultsStore store;
        CResultNode page = store.AddFilePath(QStringLiteral("/site/sub/page.htm"));
        CResultNode error = store.AddFolderErrorNode(QStringLiteral("/site/sub"), ErrorText(EACCES));
        QCOMPARE(store.Parent(error), store.Parent(page));
        QCOMPARE(store.NodeText(error), ErrorText(EACCES));
        QCOMPARE(store.GetNodeState(error), int(Kind::Error));
        // The second error takes the place of the first, so a folder that fails again and again
        // doesn't pile up nodes.
        store.AddFolderErrorNode(QStringLiteral("/site/sub"), ErrorText(EIO));
        QCOMPARE(store.ChildCount(store.Parent(page)), 2); // the page and one error node
        const int nodes = store.NodeCount();
        store.ClearFolderErrors(QStringLiteral("/site/other"));
        QCOMPARE(store.NodeCount(), nodes);
        store.ClearFolderErrors(QStringLiteral("/site/sub"));
        QCOMPARE(store.ChildCount(store.Parent(page)), 1);
        // The error node sat beside the page but was never a file, and the page itself has
        // outlived it.
        QCOMPARE(store.CountFiles(), 1);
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
        // The kinds don't always fit the texts, and that is on purpose: "[001,001] Warning: W"
        // comes once as a Warning and once as an Info. Equal texts can't show whether their nodes
        // changed places, but their states can.
        const QList<QPair<QString, int>> messages{
            {"[999,001] Warning: w", Kind::Warning}, {"[1000,002] Error: e", Kind::Error},
            {"[100,001] Info: i", Kind::Info},       {"[001,001] Warning: W", Kind::Warning},
            {"[001,001] Warning: w", Kind::Warning}, {"[001,001] Warning: W", Kind::Info},
            {"Warning: no place", Kind::Warning},    {"[1000,002] Error: e", Kind::Warning},
        };
        CTree one;
        CTree all;
        const CResultNode oneFile = one.store.AddFilePath(QStringLiteral("/site/x.htm"));
        const CResultNode allFile = all.store.AddFilePath(QStringLiteral("/site/x.htm"));
        if (fileHasMessages) {
            // This text is also among the new messages, with another kind. The new one must go
            // behind the one already there, and the states show which of the two is which.
            AddShownMessage(one.store, oneFile, QStringLiteral("[001,001] Warning: w"), Kind::Info);
            AddShownMessage(all.store, allFile, QStringLiteral("[001,001] Warning: w"), Kind::Info);
        }
        CFileResults results;
        for (const auto& [text, kind] : messages) {
            AddShownMessage(one.store, oneFile, text, kind);
            results.Add(MessageShownAs(text), kind);
        }
        all.store.AddFileResults(allFile, std::move(results));
        QCOMPARE(RowTexts(all.store, allFile), RowTexts(one.store, oneFile));
        for (int i = 0; i < one.store.ChildCount(oneFile); ++i) {
            QCOMPARE(all.store.GetNodeState(all.store.Child(allFile, i)),
                     one.store.GetNodeState(one.store.Child(oneFile, i)));
            QCOMPARE(all.store.GetNodeKind(all.store.Child(allFile, i)), int(NodeKind::Message));
        }
        QCOMPARE(all.store.GetNodeState(allFile), int(Kind::Error));
    }

    // Ignoring a text deletes its messages in every file in one step, and leaves the tree as
    // deleting them one by one does, the current node included.
    void ignoreTextEndsAsOneByOne_data()
    {
        QTest::addColumn<int>("file"); // of the current node; -1: none
        QTest::addColumn<int>("row");  // -1: the file node itself
        QTest::newRow("nothing current") << -1 << 0;
        // The rows are those of the sorted messages, which for one.htm are: 0 a warning, 1 and 2
        // errors, 3 a warning, 4 an error. So row 1 is ignored with a kept row after it, row 4 is
        // the last, and row 3 is kept.
        QTest::newRow("a doomed one, kept ones after it") << 0 << 1;
        QTest::newRow("the last, kept ones before it") << 0 << 4;
        QTest::newRow("first of its file") << 1 << 0;
        QTest::newRow("every message of its file doomed") << 2 << 1;
        QTest::newRow("a kept one") << 0 << 3;
        QTest::newRow("a file node") << 1 << -1;
    }

    void ignoreTextEndsAsOneByOne()
    {
        QFETCH(int, file);
        QFETCH(int, row);
        CMessagesTree reference;
        CMessagesTree bulk;
        for (CMessagesTree* tree : {&reference, &bulk}) {
            if (file >= 0) {
                const CResultNode fileNode = tree->files[file];
                tree->tree.SetCurrentNode(row < 0 ? fileNode : tree->store.Child(fileNode, row));
            }
        }
        for (CResultNode fileNode : reference.files) {
            // Goes from the last row to the first, because a deletion moves up the rows behind it
            // and a loop going forward would skip the next message. The text is compared by its
            // end, as a node's text has the location in front of it.
            for (int i = reference.store.ChildCount(fileNode) - 1; i >= 0; --i) {
                const CResultNode message = reference.store.Child(fileNode, i);
                if (reference.store.NodeText(message).endsWith(QStringLiteral("Error: x")))
                    QVERIFY(reference.store.DeleteMessageNode(message));
            }
        }
        // The spy starts after the setup, so it counts just what IgnoreText sets off.
        QSignalSpy layouts(&bulk.tree.Model(), &QAbstractItemModel::layoutChanged);
        QVERIFY(bulk.store.IgnoreText(QStringLiteral("Error: x")).IsNull());
        QCOMPARE(bulk.Describe(), reference.Describe());
        QCOMPARE(layouts.size(), 1); // one step for every file
        // The messages of three.htm were all ignored. The file counts as checked with nothing
        // found, and does not fall back to 0.
        QCOMPARE(bulk.store.GetNodeState(bulk.files[2]), int(Kind::Clean));
    }

    // A file checked again shows its new messages in the rows it had: only the rows beyond the
    // old or the new count are removed or inserted (a view lays out all its rows again after a
    // removal). The current row stays on a row of the file.
    void newCheckKeepsTheRowsItHad_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("inserted");
        QTest::newRow("as many") << 3 << 3 << 0 << 0;
        QTest::newRow("more") << 2 << 4 << 0 << 2;
        QTest::newRow("fewer") << 4 << 1 << 3 << 0;
        QTest::newRow("none") << 2 << 0 << 2 << 0;
    }

    void newCheckKeepsTheRowsItHad()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(int, removed);
        QFETCH(int, inserted);
        CTree t;
        const CResultNode file = t.store.AddFilePath(QStringLiteral("/site/a.htm"));
        const auto check = [&](int count, const QString& text) {
            CFileResults results;
            for (int i = 1; i <= count; ++i)
                results.Add(MessageShownAs(
                                QStringLiteral("[%1,001] Warning: %2").arg(i, 3, 10, QChar(u'0')).arg(text)),
                            Kind::Warning);
            t.store.SetFileResults(file, std::move(results));
        };
        check(before, QStringLiteral("old"));
        t.tree.SetExpanded(file, true);
        // The last old row is current. It is one of those removed when fewer messages come back,
        // which is the case where the current node must find another place.
        t.tree.SetCurrentNode(t.store.Child(file, before - 1));
        int rowsRemoved = 0;
        int rowsInserted = 0;
        // Connected after the first check, so only the second one is counted. One signal can tell
        // of a whole range of rows, hence last - first + 1 and not one per signal.
        QObject::connect(&t.tree.Model(), &QAbstractItemModel::rowsRemoved,
                         [&](const QModelIndex&, int first, int last) { rowsRemoved += last - first + 1; });
        QObject::connect(&t.tree.Model(), &QAbstractItemModel::rowsInserted,
                         [&](const QModelIndex&, int first, int last) { rowsInserted += last - first + 1; });
        check(after, QStringLiteral("new"));
        QCOMPARE(rowsRemoved, removed);
        QCOMPARE(rowsInserted, inserted);
        QStringList texts;
        // Reads the rows through the model, as the view does: rows that were kept must show the
        // new texts and none of the old ones.
        for (int i = 0; i < t.tree.Model().rowCount(t.tree.Model().IndexOf(file)); ++i)
            texts << t.tree.Model().index(i, 0, t.tree.Model().IndexOf(file)).data().toString();
        QCOMPARE(texts, RowTexts(t.store, file));
        QVERIFY(texts.filter(QStringLiteral("old")).isEmpty());
        // The current node may be the file or one of its messages. If it is a message, its row in
        // the store and the row the view holds must agree.
        const CResultNode current = t.tree.CurrentNode();
        QVERIFY(current == file || (current.IsMessage() && t.store.Parent(current) == file &&
                                    t.store.RowOf(current) == t.tree.currentIndex().row()));
    }

    // Clearing a file whose message is selected: one removal, not one selection move per
    // message; the file node becomes current.
    void clearingAFileIsOneStep()
    {
        CTree t;
        CResultsStore& store = t.store;
        CResultsTree& tree = t.tree;
        const CResultNode file = store.AddFilePath(QStringLiteral("/site/big.htm"));
        CFileResults results;
        for (int i = 1; i <= 2000; ++i)
            results.Add(MessageShownAs(QStringLiteral("[%1,001] Warning: w").arg(i, 4, 10, QChar(u'0'))),
                        Kind::Warning);
        store.SetFileResults(file, std::move(results));
        tree.SetExpanded(file, true);
        tree.show();
        // A message in the middle of the 2000 is current, so removing the rows one by one could
        // push the current row along many times.
        tree.SetCurrentNode(store.Child(file, 1000));
        // Both spies start after the setup, so they see the clearing alone: one removal for the
        // whole range, and at most one move of the current row.
        QSignalSpy removals(&tree.Model(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy moves(tree.selectionModel(), &QItemSelectionModel::currentChanged);
        store.ClearFileNode(file);
        QCOMPARE(store.ChildCount(file), 0);
        QCOMPARE(store.GetNodeState(file), 0);
        QCOMPARE(removals.size(), 1);
        QVERIFY(moves.size() <= 1);
        QCOMPARE(tree.CurrentNode(), file);
    }

    // The column takes its contents' width, so that a long message scrolls sideways instead
    // of being cut off, and narrows again when it goes; while a change of many nodes holds
    // the fitting, it fits once at the end.
    void columnTakesItsContentsWidth()
    {
        CTree t;
        CResultsStore& store = t.store;
        CResultsTree& tree = t.tree;
        tree.resize(300, 200);
        CResultNode file = store.AddFilePath(QStringLiteral("/site/x.htm"));
        AddShownMessage(store, file, QStringLiteral("[001,001] Warning: short"), Kind::Warning);
        tree.ExpandAll(); // the file's messages show as soon as they come
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        // Events are run before a width is read, here and below, so that a fit left to the event
        // loop has been done by then.
        QApplication::processEvents();
        const int narrow = tree.columnWidth(0);
        const QString longText = QStringLiteral("[002,001] Warning: ") + QString(200, u'w');
        CResultNode message = AddShownMessage(store, file, longText, Kind::Warning);
        QApplication::processEvents();
        const int wide = tree.columnWidth(0);
        // The row also has its indentation, its icons and the text before the long run of letters,
        // so the column must be wider than that run alone.
        QVERIFY(wide > tree.fontMetrics().horizontalAdvance(QString(200, u'w')));
        QVERIFY(tree.horizontalScrollBar()->maximum() > 0);
        QVERIFY(store.DeleteMessageNode(message));
        QApplication::processEvents();
        QCOMPARE(tree.columnWidth(0), narrow);
        {
            // The hold lasts as long as this object. The long message arrives while it lives, and
            // even running events leaves the column narrow; the end of the block releases it, and
            // the width is then the one measured before.
            const CColumnFitHold hold(tree);
            AddShownMessage(store, file, longText, Kind::Warning);
            QApplication::processEvents();
            QCOMPARE(tree.columnWidth(0), narrow);
        }
        QApplication::processEvents();
        QCOMPARE(tree.columnWidth(0), wide);
    }

    // After every change the column is as wide as a tree made afresh over the same rows makes
    // it: the row sizes the delegate keeps follow the texts, the font and the style sheet.
    void columnWidthIsAFreshFit()
    {
        CTree t;
        CResultsStore& store = t.store;
        CResultsTree& tree = t.tree;
        tree.resize(300, 200);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        // Measures what a new tree over the same store needs. It takes the font, the style sheet
        // and the size from the tree under test, as a difference in any of them could give another
        // width, and it opens every row before it measures.
        const auto freshWidth = [&] {
            QApplication::processEvents();
            CResultsTree fresh(store);
            fresh.setFont(tree.font());
            fresh.setStyleSheet(tree.styleSheet());
            fresh.resize(tree.size());
            fresh.ExpandAll();
            fresh.show();
            QApplication::processEvents();
            return fresh.columnWidth(0);
        };
        const auto setMessages = [&](CResultNode file, const QStringList& texts) {
            CFileResults results;
            for (const QString& text : texts)
                results.Add(MessageShownAs(text), MessageKind(text));
            store.SetFileResults(file, std::move(results));
            // A file that had no rows before may be closed, and rows out of sight would not count
            // towards the width, so everything is opened again after each change.
            tree.ExpandAll();
        };
        const QString longText = QStringLiteral("[002,001] Warning: ") + QString(150, u'w');
        const CResultNode a = store.AddFilePath(QStringLiteral("/site/a.htm"));
        const CResultNode b = store.AddFilePath(QStringLiteral("/site/deeper/b.htm"));
        QList<int> widths;
        // Makes one change and compares the tree's width with a fresh one. A failed QVERIFY2
        // leaves just this lambda, so the later steps still run and name their own failures.
        const auto step = [&](const char* what, const std::function<void()>& change) {
            change();
            const int fresh = freshWidth();
            widths << fresh;
            QVERIFY2(tree.columnWidth(0) == fresh,
                     qPrintable(
                         QStringLiteral("%1: %2, afresh %3").arg(what).arg(tree.columnWidth(0)).arg(fresh)));
        };
        step("short", [&] { setMessages(a, {"[001,001] Warning: short"}); });
        step("long added", [&] { setMessages(b, {"[001,001] Error: x", longText}); });
        step("long text changed", [&] { setMessages(b, {"[001,001] Error: x", "[002,001] Warning: w"}); });
        step("rows added", [&] {
            // Forty rows whose texts grow by three letters each, up to 120, so the widest one is
            // the last and the column can't be right before that row has been measured.
            QStringList texts;
            for (int i = 1; i <= 40; ++i)
                texts << QStringLiteral("[%1,001] Info: ").arg(i, 3, 10, QChar(u'0')) + QString(i * 3, u'm');
            setMessages(a, texts);
        });
        step("rows removed", [&] { setMessages(a, {"[001,001] Warning: short"}); });
        step("long again", [&] { setMessages(b, {longText}); });
        const QFont font = tree.font();
        // Both font steps reckon from the font saved above, so the second one goes to half the
        // first size and not back to it. The smallest size is kept at 1.
        step("larger font", [&] { tree.setFont(QFont(font.family(), font.pointSize() * 2)); });
        step("smaller font", [&] { tree.setFont(QFont(font.family(), std::max(1, font.pointSize() / 2))); });
        step("style sheet",
             [&] { tree.setStyleSheet(QStringLiteral("QTreeView::item { padding-right: 60px; }")); });
        step("another style sheet",
             [&] { tree.setStyleSheet(QStringLiteral("QTreeView::item { padding-right: 5px; }")); });
        // The file removed holds the longest text, so the width must come down to what the other
        // file needs.
        step("file removed", [&] { QVERIFY(store.DeleteFileNode(b)); });
        // Each change changed the width: none of them was passed by a width that stayed.
        for (qsizetype i = 1; i < widths.size(); ++i)
            QVERIFY2(widths[i] != widths[i - 1], qPrintable(QString::number(i)));
    }

    void clearFileListEmptiesTreeAndIndex()
    {
        CResultsStore store;
        store.AddFilePath(QStringLiteral("C:\\a\\b\\x.htm"));
        store.AddFilePath(QStringLiteral("/home/u/y.htm"));
        // Makes sure there was something in the index, or finding it empty after the clearing
        // would prove nothing.
        QVERIFY(!store.DirectoryIndex().isEmpty());
        store.ClearFileList();
        QCOMPARE(store.NodeCount(), 0);
        QCOMPARE(store.CountFiles(), 0);
        QVERIFY(store.DirectoryIndex().isEmpty());
        CResultNode again = store.AddFilePath(QStringLiteral("C:\\a\\b\\x.htm"));
        QCOMPARE(store.GetNodePath(again), QStringLiteral("C:\\a\\b\\x.htm"));
        // The drive, two folders and the file, all made anew. A leftover in the index could have
        // led to a folder that is gone.
        QCOMPARE(store.NodeCount(), 4);
    }

    // Qt's own model checker watches the model through changes of every kind, with the tree
    // shown, some files expanded and a message current, as a person leaves it.
    void modelStaysConsistentThroughChanges()
    {
        CTree t;
        QAbstractItemModelTester tester(&t.tree.Model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        t.tree.resize(400, 300);
        t.tree.show();
        // The seed is fixed, so the same changes come in the same order on each run and the step
        // named by a failure can be reached again.
        QRandomGenerator random(7);
        const QStringList texts{"Warning: a", "Error: b", "Info: c", "warning: A"};
        const QStringList names{"/s/a.htm", "/s/b.htm", "/s/t/c.htm", "C:\\w\\d.htm"};
        for (int step = 0; step < 150; ++step) {
            const QList<CResultNode> files = t.store.FileNodesInOrder();
            // Without files this is a null node. The switch below then draws from one number only,
            // which leaves case 0, so the cases that need a file are not reached with none.
            const CResultNode file =
                files.isEmpty() ? CResultNode() : files[random.bounded(int(files.size()))];
            switch (random.bounded(files.isEmpty() ? 1 : 8)) {
            case 0:
                t.store.AddFilePath(names[random.bounded(int(names.size()))]);
                t.tree.ExpandAll();
                break;
            case 1:
            // Two of the eight numbers lead here, so new results come twice as often as the other
            // changes.
            case 2: {
                CFileResults results;
                for (int i = random.bounded(5); i > 0; --i)
                    results.Add(
                        MessageShownAs(
                            QStringLiteral("[%1,001] ").arg(random.bounded(1, 4), 3, 10, QChar(u'0')) +
                            texts[random.bounded(int(texts.size()))]),
                        Kind::Warning);
                t.store.SetFileResults(file, std::move(results));
                if (t.store.ChildCount(file) > 0)
                    t.tree.SetCurrentNode(t.store.Child(file, random.bounded(t.store.ChildCount(file))));
                break;
            }
            case 3:
                if (t.store.ChildCount(file) > 0)
                    t.store.DeleteMessageNode(t.store.Child(file, 0));
                break;
            case 4: {
                CFilterList filters;
                filters.Add(texts[random.bounded(int(texts.size()))], 1);
                t.store.SetFilters(filters, random.bounded(2) != 0);
                break;
            }
            case 5:
                t.store.IgnoreText(texts[random.bounded(int(texts.size()))]);
                break;
            // One time in three the whole folder goes with what is in it, otherwise just the clean
            // files go.
            case 6:
                if (random.bounded(3) == 0)
                    t.store.DeleteFolderNode(t.store.Parent(file), {});
                else
                    t.store.DropFilesInStates({Kind::Clean}, {});
                break;
            // The whole list is cleared one time in six and otherwise just the one file is
            // deleted, so the tree isn't emptied too often to grow.
            default:
                if (random.bounded(6) == 0)
                    t.store.ClearFileList();
                else
                    t.store.DeleteFileNode(file);
                break;
            }
            QApplication::processEvents(); // the view lays out and paints what changed
            // The model tester reports a failure to Qt Test without leaving this loop. It is
            // looked for after each step, so the run ends at the first one and says which change
            // led to it.
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("at step %1").arg(step)));
        }
    }

    void widgetLooksLikeAResultsTree()
    {
        CTree t;
        CResultsStore& store = t.store;
        CResultsTree& tree = t.tree;
        QVERIFY(tree.isHeaderHidden());
        QCOMPARE(tree.model()->columnCount(), 1);
        QVERIFY(tree.rootIsDecorated());
        // Nodes are never dragged; files and folders from outside are dropped onto it.
        QVERIFY(!tree.dragEnabled());
        QCOMPARE(tree.dragDropMode(), QAbstractItemView::DropOnly);
        QCOMPARE(tree.selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(tree.editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(tree.frameShape() != QFrame::NoFrame);
        // A selected row looks the same when the tree doesn't have the focus.
        QCOMPARE(tree.palette().color(QPalette::Inactive, QPalette::Highlight),
                 tree.palette().color(QPalette::Active, QPalette::Highlight));
        QVERIFY(qobject_cast<CStateImageDelegate*>(tree.itemDelegate()) != nullptr);

        // An error row below a file, and a second drive, so that the painting below meets drives,
        // folders, files and a message.
        CResultNode file = store.AddFilePath(QStringLiteral("/home/x.htm"));
        store.SetFileError(file, ErrorText(ENOENT));
        store.AddFilePath(QStringLiteral("C:\\x.htm"));
        tree.ExpandErrors();
        tree.SetCurrentNode(file);
        tree.resize(300, 200);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        QVERIFY(!tree.grab().isNull()); // paints every row kind through the delegate and the lines

        QCOMPARE(Image(IconOf(tree, file)), Image(Images::NodeImage(5)));
        // The icon holds a second image for the selected mode. The view asks for the mode, so the
        // model needn't know what is selected.
        QCOMPARE(Image(IconOf(tree, file), QIcon::Selected), Image(Images::NodeImage(6)));
        QCOMPARE(Image(IconOf(tree, store.Child({}, 0)), QIcon::Selected), Image(Images::NodeImage(4)));
    }

    void rowIconPutsStateBeforeNodeImage()
    {
        CTree t;
        CResultsStore& store = t.store;
        CResultsTree& tree = t.tree;
        CResultNode file = store.AddFilePath(QStringLiteral("/x.htm"));
        const CStateImageDelegate delegate;
        const QIcon row = delegate.RowIcon(Kind::Error, IconOf(tree, file));
        // The row's icon is two images side by side with a gap between them: the state at the left
        // edge and the node's image at the right one, which is why the second copy below starts at
        // width - 16.
        const int width = 2 * CStateImageDelegate::ImageSize + CStateImageDelegate::Gap;
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Selected}) {
            const QImage image = row.pixmap(QSize(width, 16), mode)
                                     .toImage()
                                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QCOMPARE(image.size(), QSize(width, 16));
            // Compared with the same image in both passes: the state looks alike whether the row
            // is selected or not, while the node's image beside it follows the mode.
            QCOMPARE(image.copy(0, 0, 16, 16), Image(Images::StateImage(Kind::Error)));
            QCOMPARE(image.copy(width - 16, 0, 16, 16), Image(IconOf(tree, file), mode));
        }
        // If these two images were alike, the comparison above would pass even for a delegate that
        // drew the wrong state.
        QVERIFY(Image(Images::StateImage(Kind::Error)) != Image(Images::StateImage(Kind::None)));
    }
};

// Makes the main function, with the application object that widgets need before they can be
// created. The moc output is included below because the Q_OBJECT class is defined in a source file
// and not in a header.
QTEST_MAIN(TestResultsTree)
#include "tst_resultstree.moc"
