// SPDX-License-Identifier: MIT
// The user's files on disk, through the window: a save keeps the file what it was and
// writes the file that was loaded, asking when it changed; a name that is not UTF-8
// reaches its own file and no other; a pipe or device is refused in words a person reads.
#include "core/TextFormat.h"
#include "editor/EditorText.h"
#include "editor/SourceEditor.h"
#include "resources/CommandIds.h"
#include "resources/Strings.h"
#include "tests/support/WindowFixture.h"
#include "views/ResultsTree.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

using Prompt::Answer;

namespace {
constexpr uid_t OtherUser = 4242; // a user who owns nothing here
const QByteArray OldText = "<p>old text</p>\n";

uid_t Nobody()
{
    const passwd* user = ::getpwnam("nobody");
    return user ? user->pw_uid : 65534;
}

gid_t GroupOf(const char* name, gid_t fallback)
{
    const group* found = ::getgrnam(name);
    return found ? found->gr_gid : fallback;
}

struct stat StatOf(const QByteArray& native)
{
    struct stat status = {};
    ::stat(native.constData(), &status);
    return status;
}

bool IsSymlink(const QByteArray& native)
{
    struct stat status;
    return ::lstat(native.constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

// For the scope, acts as another user: effective user, group and groups (root only).
class CActingAs
{
public:
    CActingAs(uid_t uid, gid_t gid, const std::vector<gid_t>& groups)
    {
        m_Acting = uid != 0;
        if (!m_Acting)
            return;
        m_Groups.resize(size_t(::getgroups(0, nullptr)));
        m_Groups.resize(size_t(::getgroups(int(m_Groups.size()), m_Groups.data())));
        m_Ok = ::setgroups(groups.size(), groups.data()) == 0 && ::setegid(gid) == 0 && ::seteuid(uid) == 0;
    }
    ~CActingAs()
    {
        if (!m_Acting)
            return;
        ::seteuid(0);
        ::setegid(0);
        ::setgroups(m_Groups.size(), m_Groups.data());
    }
    bool Ok() const { return !m_Acting || m_Ok; }

private:
    bool m_Acting = false;
    bool m_Ok = false;
    std::vector<gid_t> m_Groups;
};

// A 64 KiB file system of its own, for a full disk (root only); unmounted when it goes.
class CSmallDisk
{
public:
    explicit CSmallDisk(const QByteArray& folder) : m_Folder(folder)
    {
        m_Mounted = ::mkdir(folder.constData(), 0755) == 0 &&
                    ::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=64k,mode=0755") == 0;
    }
    ~CSmallDisk()
    {
        if (m_Mounted)
            ::umount2(m_Folder.constData(), MNT_DETACH);
    }
    bool Mounted() const { return m_Mounted; }

private:
    QByteArray m_Folder;
    bool m_Mounted = false;
};

// One row of the save table, made on disk.
struct CSaveCase
{
    QByteArray load;          // the path loaded into the editor
    QByteArray target;        // the file a save writes
    QList<QByteArray> others; // its other names, which must show the same text
    QByteArray folder;        // where no file may be left aside
    QByteArray edit = "X";    // typed at the start of the text
    uid_t actAs = 0;          // the user who saves (0: root itself)
    gid_t actGroup = 0;
    std::vector<gid_t> actGroups;
    QString skip; // why the row cannot run here
};

bool Own(const QByteArray& path, uid_t uid, gid_t gid, mode_t mode)
{
    return ::chown(path.constData(), uid, gid) == 0 && ::chmod(path.constData(), mode) == 0;
}

// Makes the files of a row (all in a folder "d" of the fixture's folder).
CSaveCase Prepare(const QString& kind, CWindowFixture& f, std::unique_ptr<CSmallDisk>& disk)
{
    CSaveCase c;
    const QByteArray root = f.files.NativePathOf("");
    ::chmod(root.constData(), 0755); // other users reach the files below
    c.folder = root + "d";
    if (kind.startsWith(QLatin1String("disk full"))) {
        disk = std::make_unique<CSmallDisk>(c.folder);
        if (!disk->Mounted())
            c.skip = QStringLiteral("needs to mount a small tmpfs (root): ") +
                     QString::fromLocal8Bit(strerror(errno));
        c.edit = QByteArray(30000, 'x'); // 6 blocks old, 14 new, of 16 in all
    } else {
        ::mkdir(c.folder.constData(), 0755);
    }
    c.load = c.target = c.folder + "/page.htm";
    const QByteArray text = c.edit.size() > 1 ? QByteArray(24000, 'o') + OldText : OldText;
    CTempFiles::WriteNative(c.target, text);
    const gid_t staff = GroupOf("staff", 50);
    if (kind == "folder not writable") {
        ::chmod(c.target.constData(), 0666);
        ::chmod(c.folder.constData(), 0555);
        c.actAs = Nobody();
        c.actGroup = c.actAs;
    } else if (kind == "sticky folder") {
        Own(c.target, Nobody(), GroupOf("nogroup", 65534), 0666);
        ::chmod(c.folder.constData(), 01777);
        c.actAs = c.actGroup = OtherUser;
    } else if (kind == "hard link" || kind == "disk full, in place") {
        c.others << c.folder + "/second.htm";
        ::link(c.target.constData(), c.others[0].constData());
    } else if (kind == "other owner") {
        Own(c.target, Nobody(), staff, 0664);
    } else if (kind == "group member") {
        Own(c.target, Nobody(), staff, 0664);
        Own(c.folder, 0, staff, 0775);
        c.actAs = c.actGroup = OtherUser;
        c.actGroups = {staff};
    } else if (kind == "set-id") {
        Own(c.target, Nobody(), GroupOf("nogroup", 65534), 04755);
    } else if (kind == "symlink") {
        c.load = c.folder + "/link.htm";
        ::symlink("page.htm", c.load.constData());
    }
    const QStringList needRoot = {"folder not writable", "sticky folder", "other owner", "group member",
                                  "set-id"};
    if (::geteuid() != 0 && needRoot.contains(kind))
        c.skip = QStringLiteral("needs root to set owners and act as other users");
    return c;
}

// What another program does to the file after it was loaded.
void Perturb(const QString& kind, CSaveCase& c)
{
    if (kind.startsWith(QLatin1String("swapped for a symlink"))) {
        ::unlink(c.load.constData());
        c.target = c.folder + "/victim.htm";
        CTempFiles::WriteNative(c.target, "<p>victim</p>\n");
        ::symlink("victim.htm", c.load.constData());
        return;
    }
    const struct stat loaded = StatOf(c.target);
    struct timespec times[2] = {{0, UTIME_OMIT}, loaded.st_mtim};
    if (kind.startsWith(QLatin1String("rewritten in the same second"))) {
        // Same size, same file, the very same modification time: only the change time tells.
        const QByteArray other = "<p>new text</p>\n";
        QCOMPARE(other.size(), OldText.size());
        const int fd = ::open(c.target.constData(), O_WRONLY);
        QVERIFY(fd >= 0 && ::pwrite(fd, other.constData(), size_t(other.size()), 0) == other.size());
        ::close(fd);
    } else if (kind == "older time restored") {
        CTempFiles::WriteNative(c.target, "<p>restored from a backup</p>\n");
        times[1].tv_sec -= 3600; // as cp -p, tar or rsync -t leave it
    } else {
        return;
    }
    QVERIFY(::utimensat(AT_FDCWD, c.target.constData(), times, 0) == 0);
}

void Type(CMainDialog& window, const QByteArray& text)
{
    window.Editor()->Send(SCI_INSERTTEXT, 0UL, text.constData());
}

QString Texts(const CScriptedPrompts& prompts)
{
    QStringList texts;
    for (const auto& shown : prompts.m_Messages)
        texts << shown.text;
    return texts.join(QStringLiteral(" | "));
}

// A pipe, a device or a folder where a file is expected; the device only for root.
QByteArray MakeOddFile(const QString& kind, CTempFiles& files)
{
    const QByteArray path = files.NativePathOf(kind.toUtf8() + ".htm");
    if (kind == "pipe")
        ::mkfifo(path.constData(), 0666);
    else if (kind == "device")
        ::mknod(path.constData(), S_IFCHR | 0666, makedev(1, 3)); // a copy of /dev/null
    else
        ::mkdir(path.constData(), 0755);
    return path;
}
} // namespace

class TestFileSafety : public QObject
{
    Q_OBJECT
private slots:
    // Every save case through the window: the file is written where and as it should be, or
    // asked about, or refused with the old bytes whole and the editor still modified.
    void saveKeepsTheFileWhatItWas_data()
    {
        QTest::addColumn<QString>("question"); // "", "newer" or "other"
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("written");
        QTest::addColumn<int>("error");
        QTest::newRow("plain") << "" << Answer::Yes << true << 0;
        QTest::newRow("folder not writable") << "" << Answer::Yes << true << 0;
        QTest::newRow("sticky folder") << "" << Answer::Yes << true << 0;
        QTest::newRow("hard link") << "" << Answer::Yes << true << 0;
        QTest::newRow("other owner") << "" << Answer::Yes << true << 0;
        QTest::newRow("group member") << "" << Answer::Yes << true << 0;
        QTest::newRow("set-id") << "" << Answer::Yes << true << 0;
        QTest::newRow("symlink") << "" << Answer::Yes << true << 0;
        QTest::newRow("disk full") << "" << Answer::Yes << false << ENOSPC;
        QTest::newRow("disk full, in place") << "" << Answer::Yes << false << ENOSPC;
        QTest::newRow("swapped for a symlink") << "other" << Answer::No << false << 0;
        QTest::newRow("swapped for a symlink, Yes") << "other" << Answer::Yes << true << 0;
        QTest::newRow("rewritten in the same second") << "newer" << Answer::No << false << 0;
        QTest::newRow("rewritten in the same second, Yes") << "newer" << Answer::Yes << true << 0;
        QTest::newRow("older time restored") << "newer" << Answer::No << false << 0;
    }
    void saveKeepsTheFileWhatItWas()
    {
        QFETCH(QString, question);
        QFETCH(Answer, answer);
        QFETCH(bool, written);
        QFETCH(int, error);
        const QString kind = QString::fromUtf8(QTest::currentDataTag());
        CWindowFixture f;
        std::unique_ptr<CSmallDisk> disk; // unmounted before the fixture's folder goes
        CSaveCase c = Prepare(kind, f, disk);
        if (!c.skip.isEmpty())
            QSKIP(qPrintable(c.skip));
        const QString path = QFile::decodeName(c.load);
        CMainDialog& window = f.window();
        QVERIFY(window.LoadFileIntoBuffer(path, window.Store().AddFilePath(path)));
        Type(window, c.edit);
        const QByteArray edited = EditorBytes(*window.Editor());
        Perturb(kind, c);
        const QByteArray before = CTempFiles::ReadNativeOr(c.target, "<missing>");
        const struct stat was = StatOf(c.target);
        const QList<QByteArray> entries = CTempFiles::ListNative(c.folder);
        const bool loadIsLink = IsSymlink(c.load);
        if (!question.isEmpty())
            f.prompts.QueueAnswer(answer);
        {
            const CActingAs acting(c.actAs, c.actGroup, c.actGroups);
            if (!acting.Ok())
                QSKIP("needs root with leave to act as another user");
            window.RunCommand(Cmd::SaveCurrentFile);
        }

        QStringList expected;
        if (question == "newer")
            expected << FormatText(Str::NewerOnDisk, {path}).section(u'\n', 0, 1);
        else if (question == "other")
            expected << FormatText(Str::OtherFileOnDisk, {path, QFile::decodeName(c.target)});
        if (error != 0)
            expected << FormatText(Str::UnableToOpenFile, {path, ErrorText(error)});
        QCOMPARE(f.prompts.m_Messages.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            QVERIFY2(f.prompts.m_Messages[i].text.startsWith(expected[i]), qPrintable(Texts(f.prompts)));
        QCOMPARE(CTempFiles::ReadNativeOr(c.target, "<missing>"), written ? edited : before);
        for (const QByteArray& other : c.others)
            QCOMPARE(CTempFiles::ReadNativeOr(other, "<missing>"), written ? edited : before);
        const struct stat now = StatOf(c.target);
        QCOMPARE(now.st_uid, was.st_uid);
        QCOMPARE(now.st_gid, was.st_gid);
        QCOMPARE(now.st_mode, was.st_mode);
        QCOMPARE(now.st_nlink, was.st_nlink);
        QCOMPARE(IsSymlink(c.load), loadIsLink);
        QCOMPARE(CTempFiles::ListNative(c.folder), entries); // nothing left aside
        QCOMPARE(window.IsModified(), !written);
        if (!written)
            return;
        // The version just written is the one remembered: the next save asks nothing.
        f.prompts.Clear();
        Type(window, "Y");
        {
            const CActingAs acting(c.actAs, c.actGroup, c.actGroups);
            window.RunCommand(Cmd::SaveCurrentFile);
        }
        QVERIFY2(f.prompts.m_Messages.isEmpty(), qPrintable(Texts(f.prompts)));
        QCOMPARE(CTempFiles::ReadNativeOr(c.target, "<missing>"), "Y" + edited);
    }

    // A file deleted since it was loaded is made again only when the person says so, and
    // then with the mode it had, not the one the umask gives.
    void saveOfADeletedFileAsksAndKeepsItsMode_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::newRow("no") << Answer::No;
        QTest::newRow("yes") << Answer::Yes;
    }
    void saveOfADeletedFileAsksAndKeepsItsMode()
    {
        QFETCH(Answer, answer);
        CWindowFixture f;
        const QString path = f.files.Write(QStringLiteral("page.htm"), OldText);
        const QByteArray native = QFile::encodeName(path);
        QVERIFY(::chmod(native.constData(), 0640) == 0);
        const mode_t umask = ::umask(022);
        CMainDialog& window = f.window();
        QVERIFY(window.LoadFileIntoBuffer(path, window.Store().AddFilePath(path)));
        Type(window, "X");
        QVERIFY(::unlink(native.constData()) == 0);
        f.prompts.QueueAnswer(answer);
        window.RunCommand(Cmd::SaveCurrentFile);
        ::umask(umask);
        QCOMPARE(Texts(f.prompts), FormatText(Str::GoneFromDisk, {path}));
        QCOMPARE(f.prompts.m_Messages[0].buttons, Prompt::Buttons::YesNo);
        QCOMPARE(window.IsModified(), answer == Answer::No);
        if (answer == Answer::No) {
            QVERIFY(!QFile::exists(path));
            return;
        }
        QCOMPARE(CTempFiles::Read(path), "X" + OldText);
        QCOMPARE(StatOf(native).st_mode & 07777, mode_t(0640));
        // The file made is the version the buffer now stands for: the next save asks nothing.
        f.prompts.Clear();
        Type(window, "Y");
        window.RunCommand(Cmd::SaveCurrentFile);
        QVERIFY2(f.prompts.m_Messages.isEmpty(), qPrintable(Texts(f.prompts)));
    }

    // Opening the file already in the editor asks about any other version on disk, with the
    // same test as a save.
    void openAsksAboutAnyOtherVersion_data()
    {
        QTest::addColumn<bool>("asked");
        QTest::newRow("unchanged") << false;
        QTest::newRow("rewritten in the same second") << true;
        QTest::newRow("older time restored") << true;
    }
    void openAsksAboutAnyOtherVersion()
    {
        QFETCH(bool, asked);
        const QString kind = QString::fromUtf8(QTest::currentDataTag());
        CWindowFixture f;
        std::unique_ptr<CSmallDisk> disk;
        CSaveCase c = Prepare(kind, f, disk);
        const QString path = QFile::decodeName(c.load);
        CMainDialog& window = f.window();
        CResultNode node = window.Store().AddFilePath(path);
        QVERIFY(window.LoadFileIntoBuffer(path, node));
        Perturb(kind, c);
        if (asked)
            f.prompts.QueueAnswer(Answer::No);
        window.ShowNodeSource(node);
        QCOMPARE(f.prompts.m_Messages.size(), asked ? 1 : 0);
        if (asked)
            QVERIFY(f.prompts.m_Messages[0].text.startsWith(
                FormatText(Str::LoadNewerCopy, {path}).section(u'\n', 0, 2)));
        QCOMPARE(EditorBytes(*window.Editor()), OldText);
    }

    // A name that is not UTF-8, chosen in the file dialog (which shows it with U+FFFD), is
    // tidied, opened and saved as itself; where a look-alike stands beside it the choice is
    // refused rather than taken for the other file.
    void namesThatAreNotUtf8_data()
    {
        QTest::addColumn<QByteArray>("name");   // the file chosen
        QTest::addColumn<QByteArray>("beside"); // another file in the folder, or empty
        QTest::addColumn<bool>("refused");
        QTest::newRow("Latin-1 name") << QByteArray("caf\xe9.html") << QByteArray() << false;
        QTest::newRow("folder not UTF-8") << QByteArray("d\xe9/page.htm") << QByteArray() << false;
        QTest::newRow("look-alike spelling U+FFFD")
            << QByteArray("caf\xef\xbf\xbd.html") << QByteArray("x.htm") << false;
        QTest::newRow("beside its look-alike")
            << QByteArray("caf\xe9.html") << QByteArray("caf\xef\xbf\xbd.html") << true;
    }
    void namesThatAreNotUtf8()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, beside);
        QFETCH(bool, refused);
        CWindowFixture f;
        if (name.contains('/'))
            QVERIFY(::mkdir(f.files.NativePathOf(name.left(name.indexOf('/'))).constData(), 0755) == 0);
        const QByteArray native = f.files.NativePathOf(name);
        const QByteArray page = "<html><head><title>t</title></head><body><zzz>x</zzz></body></html>\n";
        QVERIFY(CTempFiles::WriteNative(native, page));
        if (!beside.isEmpty())
            QVERIFY(CTempFiles::WriteNative(f.files.NativePathOf(beside), "<p>beside</p>\n"));
        const QString shown = QString::fromUtf8(native); // as Qt's dialog gives the name
        f.prompts.QueueFiles({shown});
        CMainDialog& window = f.window();
        window.OnAddFiles();
        FinishWork(window);
        const QList<CResultNode> nodes = window.Store().FileNodesInOrder();
        if (refused) {
            QVERIFY(nodes.isEmpty());
            QCOMPARE(Texts(f.prompts), FormatText(Str::AmbiguousFileName, {shown}));
            QCOMPARE(CTempFiles::ReadNativeOr(f.files.NativePathOf(beside), "<missing>"), "<p>beside</p>\n");
            return;
        }
        QCOMPARE(nodes.size(), 1);
        window.OnTidyAll();
        FinishWork(window);
        QVERIFY2(f.MessageTexts(nodes[0]).join(u'|').contains(QLatin1String("<zzz>")),
                 qPrintable(f.MessageTexts(nodes[0]).join(u'|')));
        window.Tree()->SetCurrentNode(nodes[0]);
        window.ShowNodeSource(nodes[0]);
        QCOMPARE(EditorBytes(*window.Editor()), page);
        QCOMPARE(window.NameLine()->text(), shown);
        Type(window, "<!-- edited -->\n");
        window.RunCommand(Cmd::SaveCurrentFile);
        QCOMPARE(CTempFiles::ReadNativeOr(native, "<missing>"), "<!-- edited -->\n" + page);
        QVERIFY2(f.prompts.m_Messages.isEmpty(), qPrintable(Texts(f.prompts)));
        if (!beside.isEmpty())
            QCOMPARE(CTempFiles::ReadNativeOr(f.files.NativePathOf(beside), "<missing>"), "<p>beside</p>\n");
    }

    // A pipe or a device is refused as "not a regular file" wherever the refusal shows; a
    // folder keeps the system's "Is a directory". Nothing of them is changed.
    void oddFilesAreRefusedInPlainWords_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::newRow("pipe") << QString::fromUtf8(Str::NotRegularFile);
        QTest::newRow("device") << QString::fromUtf8(Str::NotRegularFile);
        QTest::newRow("folder") << ErrorText(EISDIR);
    }
    void oddFilesAreRefusedInPlainWords()
    {
        QFETCH(QString, reason);
        const QString kind = QString::fromUtf8(QTest::currentDataTag());
        CWindowFixture f;
        const QByteArray native = MakeOddFile(kind, f.files);
        if (!QFileInfo::exists(QFile::decodeName(native)))
            QSKIP("needs root, with leave to make device nodes");
        const struct stat was = StatOf(native);
        const QString path = QFile::decodeName(native);
        CMainDialog& window = f.window();
        CResultNode node = window.Store().AddFilePath(path);

        window.OnTidyAll();
        FinishWork(window);
        QCOMPARE(f.MessageTexts(node), QStringList{reason});
        window.ShowNodeSource(node);
        QCOMPARE(Texts(f.prompts), FormatText(Str::UnableToOpenFile, {path, reason}));

        f.prompts.Clear();
        const QString page = f.files.Write("page.htm", OldText);
        QVERIFY(window.LoadFileIntoBuffer(page, window.Store().AddFilePath(page)));
        Type(window, "X");
        f.prompts.QueueFile(path);
        window.RunCommand(Cmd::SaveCurrentFileAs);
        QCOMPARE(Texts(f.prompts), FormatText(Str::UnableToOpenFile, {path, reason}));
        QVERIFY(window.IsModified());
        const struct stat now = StatOf(native);
        QCOMPARE(now.st_mode, was.st_mode);
        QCOMPARE(now.st_rdev, was.st_rdev);
    }
};

QTEST_MAIN(TestFileSafety)
#include "tst_filesafety.moc"
