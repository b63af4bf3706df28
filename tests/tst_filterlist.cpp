// SPDX-License-Identifier: MIT
#include "core/FileIO.h"
#include "core/TextFormat.h"
#include "filters/FilterList.h"
#include "resources/Strings.h"
#include "tests/support/FilterEntries.h"
#include "tests/support/ScriptedAnswers.h"
#include "tests/support/TempFiles.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {
void Fill(CFilterList& list, const QStringList& entries)
{
    for (const QString& entry : entries)
        list.Add(entry.mid(2), entry.startsWith(u'1') ? 1 : 0);
}

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QString BadLine(const char* line)
{
    return FormatText(Str::BadFilterLine, {QString::fromUtf8(line)});
}

QString Unable(const QString& path, int code)
{
    return FormatText(Str::UnableToOpenFile, {path, ErrorText(code)});
}

QStringList Shown(const CScriptedQuestions& prompts)
{
    QStringList texts;
    for (const CScriptedQuestions::Shown& shown : prompts.m_Messages)
        texts << shown.text;
    return texts;
}
} // namespace

class TestFilterList : public QObject
{
    Q_OBJECT
private slots:
    void load_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("answers"); // Y / N per bad line
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QStringList>("questions");

        const QStringList old{"1,old"};
        QTest::newRow("two lines, crlf") << QByteArray("1,Warning: a\r\n0,Info: b\r\n") << old << "" << true
                                         << QStringList{"1,Warning: a", "0,Info: b"} << QStringList();
        QTest::newRow("lf only, last line unended")
            << QByteArray("0,a\n1,b") << old << "" << true << QStringList{"0,a", "1,b"} << QStringList();
        QTest::newRow("blanks: leading dropped, trailing kept, empty text")
            << QByteArray("1,   text\r\n1,text   \r\n1,\r\n0,\t\vtab\r\n") << old << "" << true
            << QStringList{"1,text", "1,text   ", "1,", "0,tab"} << QStringList();
        QTest::newRow("commas after the first belong to the text")
            << QByteArray("1,a, b,,c\r\n") << old << "" << true << QStringList{"1,a, b,,c"} << QStringList();
        QTest::newRow("repeated lines stay entries with their own flags")
            << QByteArray("0,a\r\n1,b\r\n0,a\r\n1,a\r\n") << old << "" << true
            << QStringList{"0,a", "1,b", "0,a", "1,a"} << QStringList();
        QTest::newRow("lone carriage return stays in the last line")
            << QByteArray("1,a\r") << old << "" << true << QStringList{"1,a\r"} << QStringList();
        QTest::newRow("utf-8 texts") << QByteArray("1,Warning: \xc3\xa9t\xc3\xa9\r\n") << old << "" << true
                                     << QStringList{QString::fromUtf8("1,Warning: \xc3\xa9t\xc3\xa9")}
                                     << QStringList();
        QTest::newRow("empty file keeps the list")
            << QByteArray() << old << "" << true << old << QStringList();
        QTest::newRow("bad lines passed over with Yes")
            << QByteArray("\r\n 1,x\r\n2,x\r\n10,x\r\n1\r\n1,kept\r\n") << old << "YYYYY" << true
            << QStringList{"1,kept"}
            << QStringList{BadLine(""), BadLine(" 1,x"), BadLine("2,x"), BadLine("10,x"), BadLine("1")};
        QTest::newRow("only bad lines, all Yes: list as it was")
            << QByteArray("x\r\n") << old << "Y" << true << old << QStringList{BadLine("x")};
        QTest::newRow("No before any good line leaves the list")
            << QByteArray("bad\r\n1,a\r\n") << old << "N" << false << old << QStringList{BadLine("bad")};
        QTest::newRow("No after a good line keeps what was read")
            << QByteArray("1,a\r\nbad\r\n1,b\r\n") << old << "N" << false << QStringList{"1,a"}
            << QStringList{BadLine("bad")};
    }

    void load()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, before);
        QFETCH(QString, answers);
        QTemporaryDir dir;
        const QString path = dir.filePath("Filters.flt");
        QVERIFY(WriteBytes(path, content));
        CFilterList list;
        Fill(list, before);
        CScriptedQuestions prompts;
        for (const QChar answer : answers)
            prompts.QueueAnswer(answer == u'Y' ? Prompt::Answer::Yes : Prompt::Answer::No);

        QString name = path;
        QFETCH(bool, result);
        QCOMPARE(list.LoadFile(name, prompts), result);
        QTEST(FilterEntries(list), "after");
        QTEST(Shown(prompts), "questions");
        for (const CScriptedQuestions::Shown& shown : prompts.m_Messages) {
            QCOMPARE(shown.icon, Prompt::Icon::Error);
            QCOMPARE(shown.buttons, Prompt::Buttons::YesNo);
        }
        QVERIFY(prompts.AllUsed());
        QVERIFY(prompts.m_Unexpected.isEmpty());
        QCOMPARE(name, path); // unchanged on failure, the full path on success
    }

    void save_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty list, zero bytes") << QStringList() << QByteArray();
        QTest::newRow("crlf after every line")
            << QStringList{"1,Warning: a", "0,Info: b"} << QByteArray("1,Warning: a\r\n0,Info: b\r\n");
        QTest::newRow("texts as held") << QStringList{"1,a, b,,c", "0,  lead", "1,trail  ", "1,"}
                                       << QByteArray("1,a, b,,c\r\n0,  lead\r\n1,trail  \r\n1,\r\n");
        QTest::newRow("utf-8") << QStringList{QString::fromUtf8("1,\xc3\xa9")}
                               << QByteArray("1,\xc3\xa9\r\n");
    }

    void save()
    {
        QFETCH(QStringList, entries);
        QTemporaryDir dir;
        const QString path = dir.filePath("out.flt");
        QVERIFY(WriteBytes(path, "an older and much longer file that must be replaced entirely\r\n"));
        CFilterList list;
        Fill(list, entries);
        CScriptedQuestions prompts;
        QString name = path;
        QVERIFY(list.SaveFile(name, prompts));
        QCOMPARE(name, path);
        QTEST(ReadBytes(path), "bytes");
        QVERIFY(prompts.m_Messages.isEmpty());

        // Read back, texts with leading blanks lose them.
        CFilterList back;
        QVERIFY(back.LoadFile(name, prompts));
        QCOMPARE(back.Count(), list.Count());
        for (int i = 0; i < back.Count(); ++i) {
            QCOMPARE(back.At(i).m_Enabled, list.At(i).m_Enabled);
            QCOMPARE(back.At(i).m_Text, QString(list.At(i).m_Text).remove(QRegularExpression("^\\s+")));
        }
    }

    void dialogAskedForEmptyName()
    {
        QTemporaryDir dir;
        const QString chosen = dir.filePath("chosen.flt");
        CFilterList list;
        list.Add("Warning: x", 1);
        CScriptedQuestions prompts;
        prompts.QueueFile(chosen);
        QString name;
        QVERIFY(list.SaveFile(name, prompts));
        QCOMPARE(name, chosen);
        QCOMPARE(ReadBytes(chosen), QByteArray("1,Warning: x\r\n"));
        prompts.QueueFile(chosen);
        name.clear();
        CFilterList loaded;
        QVERIFY(loaded.LoadFile(name, prompts));
        QCOMPARE(name, chosen);
        QCOMPARE(FilterEntries(loaded), QStringList{"1,Warning: x"});

        QCOMPARE(prompts.m_FileRequests.size(), 2);
        const Prompt::FileRequest& save = prompts.m_FileRequests[0];
        const Prompt::FileRequest& open = prompts.m_FileRequests[1];
        QCOMPARE(save.mode, Prompt::FileRequest::Mode::Save);
        QCOMPARE(open.mode, Prompt::FileRequest::Mode::OpenOne);
        QVERIFY(open.mustExist);
        for (const Prompt::FileRequest* request : {&save, &open}) {
            QCOMPARE(request->fileName, QStringLiteral("Filters.flt"));
            QCOMPARE(request->defaultSuffix, QStringLiteral(".flt"));
            QCOMPARE(request->types.size(), 2);
            QCOMPARE(request->types[0].description, QStringLiteral("Filter files(*.flt)"));
            QCOMPARE(request->types[1].patterns, QStringList{"*.*"});
        }
    }

    void cancelledDialogChangesNothing()
    {
        QTemporaryDir dir;
        CFilterList list;
        list.Add("a", 0);
        CScriptedQuestions prompts;
        prompts.QueueFile(QString());
        prompts.QueueFile(QString());
        QString name;
        QVERIFY(!list.LoadFile(name, prompts));
        QVERIFY(!list.SaveFile(name, prompts));
        QCOMPARE(name, QString());
        QCOMPARE(FilterEntries(list), QStringList{"0,a"});
        QVERIFY(prompts.m_Messages.isEmpty());
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void loadFailure_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<int>("code");
        QTest::newRow("missing file") << "missing.flt" << ENOENT;
        QTest::newRow("missing folder") << "nowhere/Filters.flt" << ENOENT;
        QTest::newRow("a folder, not a file") << "folder" << EISDIR; // fails at the first read
    }

    void loadFailure()
    {
        QFETCH(QString, relative);
        QFETCH(int, code);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        const QString path = dir.filePath(relative);
        CFilterList list;
        list.Add("kept", 1);
        CScriptedQuestions prompts;
        QString name = path;
        QVERIFY(!list.LoadFile(name, prompts));
        QCOMPARE(name, path);
        QCOMPARE(FilterEntries(list), QStringList{"1,kept"});
        QCOMPARE(Shown(prompts), QStringList{Unable(path, code)});
        QCOMPARE(prompts.m_Messages[0].icon, Prompt::Icon::Error);
        QCOMPARE(prompts.m_Messages[0].buttons, Prompt::Buttons::Ok);
    }

    void saveFailure_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<int>("code");
        QTest::newRow("read-only file") << "readonly.flt" << EACCES;
        QTest::newRow("missing folder") << "nowhere/Filters.flt" << ENOENT;
        QTest::newRow("a folder, not a file") << "folder" << EISDIR;
        QTest::newRow("a file as the folder") << "readonly.flt/x.flt" << ENOTDIR;
    }

    void saveFailure()
    {
        QFETCH(QString, relative);
        QFETCH(int, code);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        const QString readOnly = dir.filePath("readonly.flt");
        const QByteArray original("0,original\r\n");
        QVERIFY(WriteBytes(readOnly, original));
        QVERIFY(::chmod(QFile::encodeName(readOnly).constData(), 0444) == 0);
        const QString path = dir.filePath(relative);
        CFilterList list;
        list.Add("new", 1);
        CScriptedQuestions prompts;
        QString name = path;
        QVERIFY(!list.SaveFile(name, prompts));
        QCOMPARE(name, path);
        QCOMPARE(Shown(prompts), QStringList{Unable(path, code)});
        QCOMPARE(ReadBytes(readOnly), original);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 (QStringList{"folder", "readonly.flt"}));
        QVERIFY(QDir(dir.filePath("folder")).isEmpty());
        QVERIFY(::chmod(QFile::encodeName(readOnly).constData(), 0644) == 0);
    }

    // A text on several lines: every line stays, and the text is hidden only when a line
    // of it is enabled. Add still makes no second entry.
    void repeatedLinesKeepTheirFlags_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("filtered");
        QTest::newRow("0, twice: shown") << QByteArray("0,a\r\n1,b\r\n0,a\r\n") << false;
        QTest::newRow("1, then 0,") << QByteArray("1,a\r\n0,a\r\n") << true;
        QTest::newRow("0, then 1,") << QByteArray("0,a\r\n1,a\r\n") << true;
    }

    void repeatedLinesKeepTheirFlags()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, filtered);
        CTempFiles files;
        QString name = files.Write("Filters.flt", content);
        CFilterList list;
        CScriptedQuestions prompts;
        QVERIFY(list.LoadFile(name, prompts));
        QCOMPARE(list.IsFiltered("a"), filtered);
        QVERIFY(list.IsFiltered("b") == content.contains("1,b"));
        QCOMPARE(list.Find("a"), 0);

        QString copy = files.PathOf("copy.flt");
        QVERIFY(list.SaveFile(copy, prompts));
        QCOMPARE(CTempFiles::Read(copy), content);

        const int count = list.Count();
        QCOMPARE(list.Add("a", 0), 0); // enables the first of them
        QVERIFY(list.IsFiltered("a"));
        QCOMPARE(list.Count(), count);
        QVERIFY(prompts.m_Messages.isEmpty());
    }

    // What a filter file holds comes back byte for byte, whatever its encoding: each
    // line is an entry of its own and none is merged with another.
    void saveKeepsTheBytesRead_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("latin-1") << QByteArray("1,Warning: caf\xe9\r\n0,\xff\xfe\r\n");
        QTest::newRow("latin-1 beside the replacement character it would become")
            << QByteArray("1,caf\xe9\r\n1,caf\xef\xbf\xbd\r\n1,caf\xe8\r\n");
        QTest::newRow("utf-8 of every length") << QByteArray("1,\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\r\n");
        QTest::newRow("not utf-8: overlong, surrogate, cut short, past U+10FFFF, lone continuation")
            << QByteArray("1,\xc0\xaf\r\n1,\xed\xa0\x80\r\n1,\xe2\x82\r\n1,\xf4\x90\x80\x80\r\n1,\x80x\r\n");
        QTest::newRow("escape-like code point next to a four-byte one")
            << QByteArray("0,\xf0\x90\x82\x80\xe9\xed\xb2\x80\r\n");
        QTest::newRow("zero byte") << QByteArray("1,a\0b\r\n", 7);
    }

    void saveKeepsTheBytesRead()
    {
        QFETCH(QByteArray, content);
        CTempFiles files;
        QString name = files.Write("Filters.flt", content);
        CFilterList list;
        CScriptedQuestions prompts;
        QVERIFY(list.LoadFile(name, prompts));
        QCOMPARE(list.Count(), int(content.count("\r\n")));
        QVERIFY(list.SaveFile(name, prompts));
        QCOMPARE(CTempFiles::Read(name), content);
        QVERIFY(prompts.m_Messages.isEmpty());
    }

    void bytesThatAreNotUtf8MatchNoMessage()
    {
        CTempFiles files;
        QString name = files.Write("Filters.flt", "1,Warning: caf\xe9\r\n");
        CFilterList list;
        CScriptedQuestions prompts;
        QVERIFY(list.LoadFile(name, prompts));
        QVERIFY(!list.IsFiltered(QString::fromUtf8("Warning: caf\xc3\xa9")));
        QVERIFY(!list.IsFiltered(QString::fromUtf8("Warning: caf\xef\xbf\xbd")));
        list.Add(QString::fromUtf8("Warning: caf\xc3\xa9"), 1);
        QCOMPARE(list.Count(), 2);
        QVERIFY(list.SaveFile(name, prompts));
        QCOMPARE(CTempFiles::Read(name), QByteArray("1,Warning: caf\xe9\r\n1,Warning: caf\xc3\xa9\r\n"));
    }

    // Pipes and devices are refused with the message a document gets, before anything is
    // read: a pipe would wait for a writer and /dev/zero never ends.
    void loadRefusesWhatIsNotAPlainFile_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("pipe") << "pipe";
        QTest::newRow("/dev/zero") << "/dev/zero";
        QTest::newRow("folder") << "folder";
    }

    void loadRefusesWhatIsNotAPlainFile()
    {
        QFETCH(QString, target);
        CTempFiles files;
        QVERIFY(QDir().mkpath(files.PathOf("folder")));
        QVERIFY(::mkfifo(QFile::encodeName(files.PathOf("pipe")).constData(), 0644) == 0);
        const QString path = target.startsWith(u'/') ? target : files.PathOf(target);
        const CFileReadResult asDocument = ReadWholeFile(path);
        QVERIFY(!asDocument.ok);

        CFilterList list;
        list.Add("kept", 0);
        CScriptedQuestions prompts;
        QString name = path;
        QVERIFY(!list.LoadFile(name, prompts));
        QCOMPARE(Shown(prompts), QStringList{Unable(path, asDocument.error)});
        QCOMPARE(FilterEntries(list), QStringList{"0,kept"});
        QCOMPARE(name, path);
    }

    // The save never puts a plain file in place of a pipe or a device node.
    void saveLeavesPipesAndDevicesAlone_data()
    {
        QTest::addColumn<bool>("device");
        QTest::newRow("pipe") << false;
        QTest::newRow("copy of /dev/null") << true;
    }

    void saveLeavesPipesAndDevicesAlone()
    {
        QFETCH(bool, device);
        CTempFiles files;
        const QString path = files.PathOf("target.flt");
        const QByteArray native = QFile::encodeName(path);
        if (device) {
            if (::geteuid() != 0)
                QSKIP("making a device node needs root");
            QVERIFY(::mknod(native.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0);
        } else {
            QVERIFY(::mkfifo(native.constData(), 0666) == 0);
        }
        CFilterList list;
        list.Add("Warning: x", 1);
        CScriptedQuestions prompts;
        QString name = path;
        QVERIFY(!list.SaveFile(name, prompts));
        QCOMPARE(prompts.m_Messages.size(), 1);
        QVERIFY(prompts.m_Messages[0].text.startsWith(FormatText(Str::UnableToOpenFile, {path, QString()})));
        struct stat status = {};
        QVERIFY(::lstat(native.constData(), &status) == 0);
        QVERIFY(device ? S_ISCHR(status.st_mode) : S_ISFIFO(status.st_mode));
        QCOMPARE(QDir(QFileInfo(path).absolutePath())
                     .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"target.flt"});
    }

    // Two windows on one filter file: each save keeps what the other added since it read
    // the file, says so, and never writes over lines it cannot read.
    void saveTakesInWhatAnotherWindowAdded()
    {
        CTempFiles files;
        const QString path = files.Write("shared.flt", "1,Warning: old\r\n");
        CScriptedQuestions prompts;
        CFilterList first, second;
        QString firstName = path, secondName = path;
        QVERIFY(first.LoadFile(firstName, prompts));
        QVERIFY(second.LoadFile(secondName, prompts));
        first.Add(QStringLiteral("Warning: first"), 1);
        QVERIFY(first.SaveFile(firstName, prompts));
        QVERIFY(prompts.m_Messages.isEmpty());
        second.Add(QStringLiteral("Info: second"), 0);
        QVERIFY(second.SaveFile(secondName, prompts));
        const QByteArray both = "1,Warning: old\r\n0,Info: second\r\n1,Warning: first\r\n";
        QCOMPARE(ReadBytes(path), both);
        QCOMPARE(FilterEntries(second),
                 (QStringList{"1,Warning: old", "0,Info: second", "1,Warning: first"}));
        QCOMPARE(Shown(prompts), QStringList{FormatText(Str::FiltersMerged, {path})});
        QCOMPARE(prompts.m_Messages[0].icon, Prompt::Icon::Information);
        // The first window's next save takes in the second's entry in turn.
        prompts.Clear();
        QVERIFY(first.SaveFile(firstName, prompts));
        QCOMPARE(FilterEntries(first), (QStringList{"1,Warning: old", "1,Warning: first", "0,Info: second"}));
        // Its own save since then is no change: the next save asks nothing.
        prompts.Clear();
        QVERIFY(first.SaveFile(firstName, prompts));
        QVERIFY(prompts.m_Messages.isEmpty());

        // A line another program wrote that cannot be read: the file is left as it is.
        QVERIFY(WriteBytes(path, "1,Warning: old\r\nnot a filter line\r\n"));
        prompts.Clear();
        QVERIFY(!first.SaveFile(firstName, prompts));
        QCOMPARE(ReadBytes(path), QByteArray("1,Warning: old\r\nnot a filter line\r\n"));
        QCOMPARE(Shown(prompts), QStringList{FormatText(Str::FiltersChangedUnreadable, {path})});
    }

    // The remembered file was missing when the list was read; one made since is taken in.
    void saveTakesInAFileMadeSinceItWasMissing()
    {
        CTempFiles files;
        const QString path = files.PathOf("later.flt");
        CScriptedQuestions prompts;
        CFilterList list;
        QString name = path;
        QVERIFY(!list.LoadFile(name, prompts));
        QVERIFY(WriteBytes(path, "0,Info: made elsewhere\r\n"));
        list.Add(QStringLiteral("Warning: mine"), 1);
        name = path;
        QVERIFY(list.SaveFile(name, prompts));
        QCOMPARE(ReadBytes(path), QByteArray("1,Warning: mine\r\n0,Info: made elsewhere\r\n"));
    }

    void isFilteredComparesExactly()
    {
        CFilterList list;
        list.Add("Warning: x", 0);
        QVERIFY(!list.IsFiltered("Warning: x"));
        QCOMPARE(list.Add("Warning: x", 0), 0); // an existing entry is enabled
        QVERIFY(list.IsFiltered("Warning: x"));
        QVERIFY(!list.IsFiltered("warning: x"));
        QVERIFY(!list.IsFiltered("Warning: x "));
        QCOMPARE(list.Count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestFilterList)
#include "tst_filterlist.moc"
