// SPDX-License-Identifier: MIT
#include "core/RegistryString.h"
#include "engine/TidyDocument.h"
#include "engine/TidyOptions.h"
#include "engine/TidyRun.h"
#include "resources/Strings.h"
#include "sheet/AllOptions.h"
#include "sheet/ConfigCommands.h"
#include "sheet/Indentation.h"
#include "sheet/LineWrap.h"
#include "sheet/Tags.h"
#include "sheet/TidyPropertySheet.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempFiles.h"
#include "tests/support/TestSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include <sys/stat.h>

namespace {
// Drives the sheet in place of a person: shows it, lets the test act on it, then
// presses OK or Cancel.
class CDrivenCommands : public CConfigCommands
{
public:
    using CConfigCommands::CConfigCommands;
    // Called once the sheet is shown and before the button is pressed. When left empty, the sheet
    // is closed just as it opened.
    std::function<void(CTidyPropertySheet&)> m_Act;
    bool m_PressOk = true;
    int m_SheetsShown = 0;

protected:
    // Shows the sheet without waiting for input, which would block the test. The click is handled
    // before click() returns, so result() is already set on the next line. If the sheet refuses to
    // close on OK, the result is not Accepted and the caller sees a cancelled edit.
    bool RunSheet(CTidyPropertySheet& sheet) override
    {
        ++m_SheetsShown;
        sheet.show();
        if (m_Act)
            m_Act(sheet);
        sheet.Buttons().button(m_PressOk ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        return sheet.result() == QDialog::Accepted;
    }
};

// Where nothing has been stored, the tests expect the text "<unset>", which keeps a missing entry
// apart from an empty one.
QString StoredSetting()
{
    return CTestSettings::Stored(Str::ConfigurationValue);
}

void StoreSetting(const QString& text)
{
    CTestSettings::Store(Str::ConfigurationValue, text);
}

// The small change used wherever a test just needs something to save. The option is on by default,
// so starting from no file the saved text is exactly "wrap-asp: no".
void UntickWrapAsp(CTidyPropertySheet& sheet)
{
    sheet.LineWrapPage().m_WrapAsp->setChecked(false);
}

// Enters every page and leaves it again, as a person looking through the sheet does.
void VisitEveryPage(CTidyPropertySheet& sheet)
{
    // QVERIFY in a helper returns from the helper alone: the test is marked as failed, but its
    // remaining lines still run.
    for (int page = 0; page < sheet.PageCount(); ++page)
        QVERIFY(sheet.SetActivePage(page));
    // Going back to the first page makes the sheet leave the last one as well.
    QVERIFY(sheet.SetActivePage(0));
}

void TypeWrapMargin(CTidyPropertySheet& sheet, int margin)
{
    QSpinBox* spin = sheet.LineWrapPage().m_WrapMargin;
    // Without the selection the digits would be typed into the old number instead of replacing it.
    spin->selectAll();
    QTest::keyClicks(spin, QString::number(margin));
}

// What tells one file from another, and a rewritten file from an untouched one.
struct Identity
{
    // Device and inode together name one file. A save that writes a temporary file and renames it
    // over the old one shows up as a new inode, even when the bytes are equal.
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    // The status change time moves on every write and cannot be set back through the usual calls,
    // unlike the modification time.
    timespec changed{};

    // If the file cannot be examined, the zeroed structure is returned, and two such results are
    // equal. The caller therefore compares the file's content before its identity.
    static Identity Of(const QString& path)
    {
        struct stat status = {};
        ::stat(QFile::encodeName(path).constData(), &status);
        return {status.st_dev, status.st_ino, status.st_mtim, status.st_ctim};
    }
    // timespec has no comparison of its own, so seconds and nanoseconds are compared one by one.
    bool operator==(const Identity& other) const
    {
        return device == other.device && inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec &&
               changed.tv_nsec == other.changed.tv_nsec;
    }
};

// Types as a person does; QTest knows keys for ASCII only.
void Type(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        // A letter such as "a" (0x61) goes through keyClick. One such as U+00E9 is above 0x7F and
        // is sent as an event that carries the text itself with no known key.
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Puts the text into an All options control as a person would: typed, picked or ticked.
void EnterValue(QWidget* editor, const QString& text)
{
    // "yes" stands for ticked and other text for unticked. The space key toggles the box, so it is
    // pressed only when the present state differs.
    if (auto* box = qobject_cast<QCheckBox*>(editor)) {
        if (box->isChecked() != (text == QLatin1String("yes")))
            QTest::keyClick(box, Qt::Key_Space);
    } else if (auto* combo = qobject_cast<QComboBox*>(editor); combo && !combo->isEditable()) {
        // A text that is not in the list gives index -1, which leaves the box with no choice, so
        // the data must use the listed wording.
        combo->setCurrentIndex(combo->findText(text));
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor)) {
        spin->selectAll();
        Type(spin, text);
    } else {
        // A combo box that gets this far is editable and so has a line edit. With no combo box,
        // the editor must be a QLineEdit, because the cast does not check it.
        QLineEdit* field = combo ? combo->lineEdit() : static_cast<QLineEdit*>(editor);
        field->selectAll();
        Type(field, text);
    }
}

// The wrap margin Tidy reads from the file, as the configuration writes it.
QByteArray LoadedWrap(const QString& path)
{
    // A fresh document holds just Tidy's defaults and what the file sets, so nothing kept by the
    // sheet can influence the answer.
    CTidyDocument doc;
    LoadConfiguration(doc.Get(), path);
    return TidyOptions::ValueText(doc.Get(), TidyWrapLen);
}
} // namespace

class TestConfigCommands : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row. Rows can
    // therefore reuse the same file names without seeing one another's files, settings or recorded
    // prompts.
    void init()
    {
        // emplace destroys the previous object before it builds the new one, so the settings and
        // folder of the last test are gone before the next begins.
        m_Settings.emplace();
        m_Dir.emplace();
        m_Prompts.Clear();
    }

    // With a name given, OK saves without a file dialog or a message. The existing lines stay in
    // place, the changed option is appended, and the path becomes the stored setting.
    void editWithNameWritesStraightToFile()
    {
        const QString path = m_Dir->filePath(QStringLiteral("site.cfg"));
        QVERIFY(CTempFiles::WriteTo(path, "wrap: 100\ntab-size: 4\n"));
        CDrivenCommands commands(m_Prompts, nullptr);
        commands.m_Act = UntickWrapAsp;
        QString name = path;
        commands.EditConfiguration(name);
        QCOMPARE(name, path);
        QVERIFY(m_Prompts.m_FileRequests.isEmpty());
        QVERIFY(m_Prompts.m_Messages.isEmpty());
        QCOMPARE(CTempFiles::ReadOr(path, "<missing>"), QByteArray("wrap: 100\ntab-size: 4\nwrap-asp: no\n"));
        QCOMPARE(StoredSetting(), path);
    }

    // Looking through every page and pressing OK changes no option: the file is not
    // written at all, whatever in it the sheet cannot show.
    void untouchedFileIsNotWritten_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("comments") << QByteArray("// for the site\n# margins\n#\nwrap: 100\n");
        QTest::newRow("unknown options")
            << QByteArray("no-such-option: 3\nwrap: 90\nindent: sideways\nno colon\n");
        // 3000000000 is beyond the largest signed 32-bit number, 2147483647. The sheet must not
        // put a clipped number back into the file when nobody changed the field.
        QTest::newRow("a number past the field's range") << QByteArray("tab-size: 3000000000\nwrap: 99999\n");
        QTest::newRow("options no page shows")
            << QByteArray("tab-size: 4\nvertical-space: yes\nmute: MISSING_DOCTYPE\ncss-prefix: q\n");
        // The single byte 0xE9 is not valid UTF-8, so reading the file as UTF-8 text and writing
        // it back would alter it.
        QTest::newRow("Latin-1 value") << QByteArray("alt-text: caf\xe9\nwrap: 90\n");
        QTest::newRow("UTF-8 value") << QByteArray("alt-text: caf\xc3\xa9\n");
        QTest::newRow("wrap 0") << QByteArray("wrap: 0\n");
        QTest::newRow("wrap 2000") << QByteArray("wrap: 2000\n");
        QTest::newRow("indent no, spacing 4") << QByteArray("indent: no\nindent-spaces: 4\n");
        QTest::newRow("indent yes, spacing 20") << QByteArray("indent: yes\nindent-spaces: 20\n");
        QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbfwrap: 100\nshow-warnings: no\n");
        QTest::newRow("CRLF lines") << QByteArray("wrap: 100\r\nshow-warnings: no\r\n");
        QTest::newRow("no final line end") << QByteArray("wrap: 100\nshow-warnings: no");
        QTest::newRow("continuation lines") << QByteArray("new-inline-tags: zeta,\n  Alpha beta\nwrap: 72\n");
        // The order, the capital and the repeated name would be lost if the list were sorted or
        // reduced to unique names on its way through the Tags page.
        QTest::newRow("tags in the file's order") << QByteArray("new-blocklevel-tags: zeta, Alpha, zeta\n");
        // Saving only what differs from the defaults would drop these three lines.
        QTest::newRow("default values spelt out") << QByteArray("wrap: 68\nshow-warnings: yes\nindent: no\n");
        QTest::newRow("all of it") << QByteArray("\xef\xbb\xbf# site\r\n// kept\r\nwrap: 0\r\nindent: no\r\n"
                                                 "indent-spaces: 4\r\nalt-text: \xe9t\xe9\r\nbogus: 1\r\n");
    }
    void untouchedFileIsNotWritten()
    {
        QFETCH(QByteArray, text);
        const QString path = m_Dir->filePath(QStringLiteral("site.cfg"));
        QVERIFY(CTempFiles::WriteTo(path, text));
        // Taken after the test's own write, so any later difference comes from the edit.
        const Identity before = Identity::Of(path);
        CDrivenCommands commands(m_Prompts, nullptr);
        commands.m_Act = VisitEveryPage;
        QString name = path;
        commands.EditConfiguration(name);
        QCOMPARE(CTempFiles::ReadOr(path, "<missing>"), text);
        // Equal bytes are not enough: a rewrite with the same content would pass the comparison
        // above but change the times or the inode.
        QVERIFY(Identity::Of(path) == before);
        QCOMPARE(name, path);
        QVERIFY(m_Prompts.m_Messages.isEmpty());
        QVERIFY(m_Prompts.m_FileRequests.isEmpty());
    }

    // A changed option rewrites its own entry, or adds a line; every other byte stays.
    void changedOptionRewritesOnlyItsLine_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("its line") << QByteArray("# c\nwrap: 100\n// d\nalt-text: caf\xe9\n")
                                  << QByteArray("# c\nwrap: 80\n// d\nalt-text: caf\xe9\n");
        // An option with no entry goes on a new last line, here after "tab-size: 4".
        QTest::newRow("no line yet") << QByteArray("# c\ntab-size: 4\n")
                                     << QByteArray("# c\ntab-size: 4\nwrap: 80\n");
        QTest::newRow("empty file") << QByteArray() << QByteArray("wrap: 80\n");
        QTest::newRow("CRLF lines") << QByteArray("tab-size: 4\r\nwrap: 100\r\n# c\r\n")
                                    << QByteArray("tab-size: 4\r\nwrap: 80\r\n# c\r\n");
        // The added line takes the line ending that the file already uses.
        QTest::newRow("CRLF, appended")
            << QByteArray("tab-size: 4\r\n") << QByteArray("tab-size: 4\r\nwrap: 80\r\n");
        // The last line has to be ended first, or the result would read "tab-size: 4wrap: 80".
        QTest::newRow("no final line end")
            << QByteArray("tab-size: 4") << QByteArray("tab-size: 4\nwrap: 80\n");
        // Just the value is replaced. The capitals and the missing space after the colon stay as
        // they were.
        QTest::newRow("name in capitals") << QByteArray("WRAP:100\n") << QByteArray("WRAP:80\n");
        // Changing the first entry would have no effect, because the later 60 would still override
        // it when the file is loaded.
        QTest::newRow("two entries: the last is read")
            << QByteArray("wrap: 50\nwrap: 60\n") << QByteArray("wrap: 50\nwrap: 80\n");
        // The indented line belongs to the value of "wrap" and is replaced along with it. The
        // blank line after it is not part of the entry and stays.
        QTest::newRow("continuation lines")
            << QByteArray("wrap: 100\n  more\n\ntab-size: 4\n") << QByteArray("wrap: 80\n\ntab-size: 4\n");
        QTest::newRow("wrap 0") << QByteArray("wrap: 0\ntab-size: 4\n")
                                << QByteArray("wrap: 80\ntab-size: 4\n");
        // Tidy takes a byte-order mark as part of the first name: that line is not "wrap".
        QTest::newRow("behind a byte-order mark")
            << QByteArray("\xef\xbb\xbfwrap: 100\n") << QByteArray("\xef\xbb\xbfwrap: 100\nwrap: 80\n");
        // An indented line continues the line above it, here a comment, so this file has no "wrap"
        // entry and a line is added.
        QTest::newRow("inside a comment")
            << QByteArray("# c\n wrap: 100\n") << QByteArray("# c\n wrap: 100\nwrap: 80\n");
    }
    void changedOptionRewritesOnlyItsLine()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const QString path = m_Dir->filePath(QStringLiteral("site.cfg"));
        QVERIFY(CTempFiles::WriteTo(path, before));
        CDrivenCommands commands(m_Prompts, nullptr);
        // Visiting the pages first shows that merely looking adds nothing to the file beyond the
        // one option typed afterwards.
        commands.m_Act = [](CTidyPropertySheet& sheet) {
            VisitEveryPage(sheet);
            TypeWrapMargin(sheet, 80);
        };
        QString name = path;
        commands.EditConfiguration(name);
        QVERIFY(m_Prompts.m_Messages.isEmpty());
        QCOMPARE(CTempFiles::ReadOr(path, "<missing>"), after);
        // Comparing bytes shows what was written; loading the file shows that Tidy really takes 80
        // from it, even with two entries or a byte-order mark.
        QCOMPARE(LoadedWrap(path), QByteArray("80"));
    }

    // One value of each kind entered on the All options page: the saved file has exactly
    // that line changed, or that line added.
    void allOptionsEditChangesItsLine_data()
    {
        QTest::addColumn<QByteArray>("option");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QByteArray>("after");
        // Must stay equal to the text that the test writes before the edit, since the expected
        // results are built on it.
        const QByteArray base = "# site\nvertical-space: no\nalt-text: old\nwrap: 100\n";
        QTest::newRow("check box") << QByteArray("quote-marks") << "yes" << base + "quote-marks: yes\n";
        QTest::newRow("number") << QByteArray("tab-size") << "3" << base + "tab-size: 3\n";
        QTest::newRow("number in the file")
            << QByteArray("wrap") << "72"
            << QByteArray("# site\nvertical-space: no\nalt-text: old\nwrap: 72\n");
        QTest::newRow("choice") << QByteArray("vertical-space") << "auto"
                                << QByteArray("# site\nvertical-space: auto\nalt-text: old\nwrap: 100\n");
        // The typed letter U+00E9 is saved as the two UTF-8 bytes C3 A9.
        QTest::newRow("text")
            << QByteArray("alt-text") << QStringLiteral("caf\u00e9 au lait")
            << QByteArray("# site\nvertical-space: no\nalt-text: caf\xc3\xa9 au lait\nwrap: 100\n");
        // Names typed with a space between them are saved with a comma and a space.
        QTest::newRow("list") << QByteArray("new-pre-tags") << "listing xmp2"
                              << base + "new-pre-tags: listing, xmp2\n";
        // A doctype given as own text is saved in quotation marks, though it is typed without
        // them.
        QTest::newRow("choice or own text") << QByteArray("doctype") << "-//ACME//DTD HTML 3.14159//EN"
                                            << base + "doctype: \"-//ACME//DTD HTML 3.14159//EN\"\n";
        // Shown and saved, though Quillmark's runs never let Tidy write it.
        QTest::newRow("a file of Tidy's own")
            << QByteArray("error-file") << "tidy.log" << base + "error-file: tidy.log\n";
    }
    void allOptionsEditChangesItsLine()
    {
        QFETCH(QByteArray, option);
        QFETCH(QString, entered);
        QFETCH(QByteArray, after);
        const QString path = m_Dir->filePath(QStringLiteral("site.cfg"));
        QVERIFY(CTempFiles::WriteTo(path, "# site\nvertical-space: no\nalt-text: old\nwrap: 100\n"));
        const TidyOptionId id = TidyOptions::Find(option).id;
        CDrivenCommands commands(m_Prompts, nullptr);
        commands.m_Act = [&](CTidyPropertySheet& sheet) {
            // Page 4 is All options. A failed QVERIFY here leaves just the lambda, so the sheet is
            // still closed with OK.
            QVERIFY(sheet.SetActivePage(4));
            EnterValue(sheet.AllOptionsPage().Editor(id), entered);
        };
        QString name = path;
        commands.EditConfiguration(name);
        QVERIFY(m_Prompts.m_Messages.isEmpty());
        QCOMPARE(CTempFiles::ReadOr(path, "<missing>"), after);
        CTidyDocument loaded;
        LoadConfiguration(loaded.Get(), path);
        // Finds where the value starts in the expected text. For "wrap" in the "number in the
        // file" row, "wrap: " is at 40, so the value starts at 40 + 4 + 2 = 46. The line ends at
        // 48, which leaves the two characters "72". ValueText gives values as the file spells
        // them, quotation marks included.
        const qsizetype at = after.lastIndexOf(option + ": ") + option.size() + 2;
        QCOMPARE(TidyOptions::ValueText(loaded.Get(), id), after.mid(at, after.indexOf('\n', at) - at));
    }

    void editCancelledWritesNothingAndAsksNothing()
    {
        const QString path = m_Dir->filePath(QStringLiteral("site.cfg"));
        QVERIFY(CTempFiles::WriteTo(path, "wrap: 100\n"));
        // Cancelling must behave alike with no name and with an existing file. Without a name the
        // edit must not lead to a save dialog either.
        for (const QString& start : {QString(), path}) {
            CDrivenCommands commands(m_Prompts, nullptr);
            commands.m_PressOk = false;
            // Makes changes on two pages and then leaves the second, so they have been through a
            // page switch by the time Cancel is pressed.
            commands.m_Act = [](CTidyPropertySheet& sheet) {
                UntickWrapAsp(sheet);
                sheet.SetActivePage(1);
                sheet.IndentationPage().m_IndentCdata->setChecked(true);
                sheet.SetActivePage(3);
            };
            QString name = start;
            commands.EditConfiguration(name);
            QCOMPARE(name, start);
            QVERIFY(m_Prompts.m_FileRequests.isEmpty());
            QVERIFY(m_Prompts.m_Messages.isEmpty());
            QCOMPARE(CTempFiles::ReadOr(path, "<missing>"), QByteArray("wrap: 100\n"));
            QCOMPARE(StoredSetting(), QStringLiteral("<unset>"));
        }
    }

    // With no name the save dialog comes first. Cancelling it brings the question whether to give
    // up the changes, and Yes ends the edit with no file, no name and no stored setting.
    void noNameThenCancelThenYesDiscards()
    {
        CDrivenCommands commands(m_Prompts, nullptr);
        commands.m_Act = UntickWrapAsp;
        // An empty name plays the part of a cancelled file dialog.
        m_Prompts.QueueFile(QString());
        m_Prompts.QueueAnswer(Prompt::Answer::Yes);
        QString name;
        commands.EditConfiguration(name);
        QVERIFY(name.isEmpty());
        // AllUsed fails if a scripted reply was never asked for, and the unexpected list catches
        // prompts that had no reply. Together they fix the exact sequence of dialogs.
        QVERIFY(m_Prompts.AllUsed());
        QVERIFY(m_Prompts.m_Unexpected.isEmpty());
        QCOMPARE(m_Prompts.m_FileRequests.size(), 1);
        const Prompt::FileRequest& request = m_Prompts.m_FileRequests.first();
        QCOMPARE(request.mode, Prompt::FileRequest::Mode::Save);
        QCOMPARE(request.fileName, QStringLiteral("config.cfg"));
        QCOMPARE(request.defaultSuffix, QStringLiteral(".cfg"));
        QCOMPARE(request.types.size(), 2);
        QCOMPARE(request.types.first().patterns, QStringList{"*.cfg"});
        QCOMPARE(m_Prompts.m_Messages.size(), 1);
        const CScriptedPrompts::Shown& shown = m_Prompts.m_Messages.first();
        QCOMPARE(shown.text, QString::fromUtf8(Str::ConfigNoFileName));
        QCOMPARE(shown.icon, Prompt::Icon::Error);
        QCOMPARE(shown.buttons, Prompt::Buttons::YesNo);
        // No is the default, so a hasty Enter key does not throw the changes away.
        QCOMPARE(shown.defaultAnswer, Prompt::Answer::No);
        QVERIFY(QDir(m_Dir->path()).isEmpty());
        QCOMPARE(StoredSetting(), QStringLiteral("<unset>"));
    }

    // No to the same question returns to the save dialog with the changes still held. The script
    // is cancel, No, then a name, which makes two file requests and one message.
    void noNameThenNoAsksAgain()
    {
        const QString path = m_Dir->filePath(QStringLiteral("chosen.cfg"));
        CDrivenCommands commands(m_Prompts, nullptr);
        commands.m_Act = UntickWrapAsp;
        m_Prompts.QueueFile(QString());
        m_Prompts.QueueAnswer(Prompt::Answer::No);
        m_Prompts.QueueFile(path);
        QString name;
        commands.EditConfiguration(name);
        QVERIFY(m_Prompts.AllUsed());
        QCOMPARE(m_Prompts.m_FileRequests.size(), 2);
        QCOMPARE(name, path);
        QCOMPARE(CTempFiles::ReadOr(path, "<missing>"), QByteArray("wrap-asp: no\n"));
        QCOMPARE(StoredSetting(), path);
    }

    void unwritableTargetGives120_data()
    {
        QTest::addColumn<bool>("targetIsFolder");
        // In the first row the parent folder does not exist; in the second a folder already has
        // the wanted name.
        QTest::newRow("missing folder") << false;
        QTest::newRow("target is a folder") << true;
    }
    void unwritableTargetGives120()
    {
        QFETCH(bool, targetIsFolder);
        QString bad = m_Dir->filePath(QStringLiteral("missing/site.cfg"));
        if (targetIsFolder) {
            bad = m_Dir->filePath(QStringLiteral("folder.cfg"));
            QVERIFY(QDir(m_Dir->path()).mkdir(QStringLiteral("folder.cfg")));
        }
        // An earlier setting makes it visible whether a failed save replaces it.
        StoreSetting(QStringLiteral("/earlier.cfg"));
        const QString good = m_Dir->filePath(QStringLiteral("good.cfg"));

        // No: the save dialog comes back with "config.cfg" and the second name is used.
        CDrivenCommands commands(m_Prompts, nullptr);
        // The same action serves both edits in this test, as the object is used again for the
        // second one.
        commands.m_Act = UntickWrapAsp;
        m_Prompts.QueueAnswer(Prompt::Answer::No);
        m_Prompts.QueueFile(good);
        QString name = bad;
        commands.EditConfiguration(name);
        QVERIFY(m_Prompts.AllUsed());
        QCOMPARE(m_Prompts.m_Messages.size(), 1);
        QCOMPARE(m_Prompts.m_Messages.first().text, QString::fromUtf8(Str::ConfigWriteError));
        QCOMPARE(m_Prompts.m_Messages.first().icon, Prompt::Icon::Error);
        QCOMPARE(m_Prompts.m_Messages.first().defaultAnswer, Prompt::Answer::No);
        QCOMPARE(m_Prompts.m_FileRequests.size(), 1);
        QCOMPARE(m_Prompts.m_FileRequests.first().fileName, QStringLiteral("config.cfg"));
        QCOMPARE(name, good);
        QCOMPARE(CTempFiles::ReadOr(good, "<missing>"), QByteArray("wrap-asp: no\n"));
        QCOMPARE(StoredSetting(), good);

        // Yes: nothing is written and the name stays as it was.
        m_Prompts.Clear();
        StoreSetting(QStringLiteral("/earlier.cfg"));
        m_Prompts.QueueAnswer(Prompt::Answer::Yes);
        name = bad;
        commands.EditConfiguration(name);
        QVERIFY(m_Prompts.AllUsed());
        QCOMPARE(name, bad);
        QVERIFY(m_Prompts.m_FileRequests.isEmpty());
        QCOMPARE(StoredSetting(), QStringLiteral("/earlier.cfg"));
        // Tests for a regular file rather than for existence, because in the folder row the path
        // does exist.
        QCOMPARE(QFileInfo(bad).isFile(), false);
    }

    // Write protection binds every user, the superuser too (CI runs as root).
    void readOnlyTargetGives120AndStaysWhole()
    {
        const QString path = m_Dir->filePath(QStringLiteral("locked.cfg"));
        QVERIFY(CTempFiles::WriteTo(path, "wrap: 100\n"));
        // Leaves mode 0444. For the superuser an open for writing would still succeed, so the
        // refusal cannot rest on a failed open alone.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        StoreSetting(QStringLiteral("/earlier.cfg"));
        CDrivenCommands commands(m_Prompts, nullptr);
        commands.m_Act = UntickWrapAsp;
        m_Prompts.QueueAnswer(Prompt::Answer::Yes);
        QString name = path;
        commands.EditConfiguration(name);
        QVERIFY(m_Prompts.AllUsed());
        QCOMPARE(m_Prompts.m_Messages.size(), 1);
        QCOMPARE(m_Prompts.m_Messages.first().text, QString::fromUtf8(Str::ConfigWriteError));
        QCOMPARE(CTempFiles::ReadOr(path, "<missing>"), QByteArray("wrap: 100\n"));
        // A refused save must leave the stored setting alone, just as it leaves the file.
        QCOMPARE(StoredSetting(), QStringLiteral("/earlier.cfg"));
    }

    // No action is set, so OK is pressed on an unchanged sheet. Without a name that still asks for
    // a file and creates it, empty because no option differs from its default, whereas an
    // unchanged existing file is left unwritten.
    void defaultsSaveAsEmptyFileThatSetAccepts()
    {
        const QString path = m_Dir->filePath(QStringLiteral("defaults.cfg"));
        CDrivenCommands commands(m_Prompts, nullptr);
        m_Prompts.QueueFile(path);
        QString name;
        commands.EditConfiguration(name);
        QCOMPARE(name, path);
        QVERIFY(QFileInfo(path).isFile());
        QCOMPARE(CTempFiles::ReadOr(path, "<missing>"), QByteArray());

        // Loading and saving it again keeps it empty.
        commands.m_Act = [](CTidyPropertySheet& sheet) { sheet.SetActivePage(1); };
        // The name now holds the path from the first save, so no further file reply needs to be
        // queued.
        commands.EditConfiguration(name);
        QCOMPARE(CTempFiles::ReadOr(path, "<missing>"), QByteArray());

        // Blanks the setting that the saves above stored, so the last check proves that
        // SetConfigurationFileName stored it again.
        StoreSetting(QString());
        m_Prompts.Clear();
        m_Prompts.QueueFile(path);
        QString chosen;
        commands.SetConfigurationFileName(chosen);
        QCOMPARE(chosen, path);
        QVERIFY(m_Prompts.m_Messages.isEmpty());
        QCOMPARE(StoredSetting(), path);
    }

    void setRequestsAFileThatNeedNotExist_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("initial");
        QTest::newRow("no name") << QString() << QStringLiteral("config.cfg");
        QTest::newRow("a name") << QStringLiteral("/etc/quill/site.cfg")
                                << QStringLiteral("/etc/quill/site.cfg");
    }
    // Uses the plain command class, as choosing a file shows no property sheet. A cancelled dialog
    // must change neither the caller's name nor the stored setting.
    void setRequestsAFileThatNeedNotExist()
    {
        QFETCH(QString, current);
        QFETCH(QString, initial);
        StoreSetting(QStringLiteral("/kept.cfg"));
        CConfigCommands commands(m_Prompts, nullptr);
        m_Prompts.QueueFile(QString()); // cancelled: nothing changes
        QString name = current;
        commands.SetConfigurationFileName(name);
        QCOMPARE(name, current);
        QCOMPARE(StoredSetting(), QStringLiteral("/kept.cfg"));
        QVERIFY(m_Prompts.m_Messages.isEmpty());
        QCOMPARE(m_Prompts.m_FileRequests.size(), 1);
        const Prompt::FileRequest& request = m_Prompts.m_FileRequests.first();
        QCOMPARE(request.mode, Prompt::FileRequest::Mode::OpenOne);
        QCOMPARE(request.fileName, initial);
        // The dialog itself accepts a name with no file behind it. Such a name is turned down
        // afterwards by the command, with a message.
        QCOMPARE(request.mustExist, false);
        QCOMPARE(request.defaultSuffix, QStringLiteral(".cfg"));
        QCOMPARE(request.types.size(), 2);
    }

    void setMissingFileGives117AndClearsName_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("missing file") << "missing";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a pipe") << "pipe";                           // would wait for a writer for ever
        QTest::newRow("an option Tidy cannot read") << "unreadable"; // libtidy 5.6 crashes on it
    }

    // Each kind of unusable path gives the same message and clears the caller's name, while the
    // stored setting keeps its old value. The two are meant to differ after a failure.
    void setMissingFileGives117AndClearsName()
    {
        QFETCH(QString, what);
        StoreSetting(QStringLiteral("/kept.cfg"));
        const QString missing = m_Dir->filePath(QStringLiteral("no such.cfg"));
        if (what == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(missing));
        // Opening a pipe for reading blocks until something opens it for writing, so a command
        // that just tried to load it would hang the test rather than fail it.
        if (what == QLatin1String("pipe"))
            QVERIFY(::mkfifo(QFile::encodeName(missing).constData(), 0644) == 0);
        // The first line is fine by itself; the one unreadable option is enough to have the whole
        // file refused.
        if (what == QLatin1String("unreadable"))
            QVERIFY(CTempFiles::WriteTo(missing, "wrap: 70\ndoctype-mode: strict\n"));
        // True for every kind but "missing", that is, whenever something was at the path
        // beforehand. The last check uses it to show that the command neither creates nor removes
        // anything there.
        const bool folder = what != QLatin1String("missing");
        CConfigCommands commands(m_Prompts, nullptr);
        m_Prompts.QueueFile(missing);
        QString name = QStringLiteral("/kept.cfg");
        commands.SetConfigurationFileName(name);
        QVERIFY(name.isEmpty());
        QCOMPARE(m_Prompts.m_Messages.size(), 1);
        QCOMPARE(m_Prompts.m_Messages.first().text,
                 QStringLiteral("Configuration file\n%1\nis missing or contains errors. The default "
                                "configuration will be used. ")
                     .arg(missing));
        QCOMPARE(m_Prompts.m_Messages.first().icon, Prompt::Icon::Error);
        QCOMPARE(m_Prompts.m_Messages.first().buttons, Prompt::Buttons::Ok);
        QCOMPARE(StoredSetting(), QStringLiteral("/kept.cfg"));
        QCOMPARE(QFile::exists(missing), folder);
    }

    // Unknown names and bad values do not make a file unusable, unlike the option in the test
    // above that Tidy cannot read. Choosing the file must not tidy up its text either.
    void setAcceptsFileWithUnknownOption()
    {
        const QString path = m_Dir->filePath(QStringLiteral("odd.cfg"));
        const QByteArray text = "no-such-option: 3\nwrap: 90\nindent: sideways\n";
        QVERIFY(CTempFiles::WriteTo(path, text));
        CConfigCommands commands(m_Prompts, nullptr);
        m_Prompts.QueueFile(path);
        QString name;
        commands.SetConfigurationFileName(name);
        QCOMPARE(name, path);
        QVERIFY(m_Prompts.m_Messages.isEmpty());
        QCOMPARE(StoredSetting(), path);
        QCOMPARE(CTempFiles::ReadOr(path, "<missing>"), text);
    }

    void tagAddedOnTagsPageReachesFile()
    {
        const QString path = m_Dir->filePath(QStringLiteral("tags.cfg"));
        QVERIFY(CTempFiles::WriteTo(path, "new-empty-tags: spacer\n"));
        CDrivenCommands commands(m_Prompts, nullptr);
        // Clicking the button for empty tags joins the new name to the list read from the file, so
        // the existing line becomes "spacer, wbr2". The second option has no line yet and is
        // appended.
        commands.m_Act = [](CTidyPropertySheet& sheet) {
            sheet.SetActivePage(2);
            CTags& tags = sheet.TagsPage();
            tags.m_NewTag->setText(QStringLiteral("wbr2"));
            tags.m_AddButtons[CTags::Empty]->click();
            tags.m_EncloseText->setChecked(true);
        };
        QString name = path;
        commands.EditConfiguration(name);
        QCOMPARE(CTempFiles::ReadOr(path, "<missing>"),
                 QByteArray("new-empty-tags: spacer, wbr2\nenclose-text: yes\n"));
    }

    // The named file does not exist yet, and OK creates it without asking for a name. The box is
    // ticked on page 1 and OK is pressed on page 3, so the change reaches the file only if it is
    // kept when its page is left.
    void indentationChangeSurvivesSwitchToMisc()
    {
        const QString path = m_Dir->filePath(QStringLiteral("indent.cfg"));
        CDrivenCommands commands(m_Prompts, nullptr);
        commands.m_Act = [](CTidyPropertySheet& sheet) {
            sheet.SetActivePage(1);
            sheet.IndentationPage().m_IndentAttributes->setChecked(true);
            sheet.SetActivePage(3);
        };
        QString name = path;
        commands.EditConfiguration(name);
        QCOMPARE(CTempFiles::ReadOr(path, "<missing>"), QByteArray("indent-attributes: yes\n"));
    }

private:
    // Optional, like the folder below, so that init can destroy and rebuild it for each test,
    // which a plain member could not do.
    std::optional<CTestSettings> m_Settings;
    std::optional<QTemporaryDir> m_Dir;
    CScriptedPrompts m_Prompts;
};

QTEST_MAIN(TestConfigCommands)
#include "tst_configcommands.moc"
