// SPDX-License-Identifier: MIT
#include "core/FileIO.h"
#include "document/EditedFile.h"
#include "document/TextChecksum.h"
#include "editor/DrawingSuspension.h"
#include "editor/EditorAccessible.h"
#include "editor/EditorChangeNotifier.h"
#include "editor/EditorText.h"
#include "editor/MessageMarker.h"
#include "editor/ModifiedTracker.h"
#include "editor/SourceEditor.h"
#include "editor/SyntaxColouring.h"

#include "tests/support/TempFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// The recurrence written out on 64-bit values, independent of the code under test.
uint32_t ReferenceChecksum(const QByteArray& bytes)
{
    uint64_t h = 0;
    for (char c : bytes) {
        const uint64_t t = ((h >> 8) ^ static_cast<unsigned char>(c)) & 255;
        h = ((t + h) * 52845 + 22719) % (uint64_t(1) << 32);
    }
    return static_cast<uint32_t>(h);
}

// Every kind of line end, a Latin-1 letter, a broken UTF-8 sequence and a zero byte.
QByteArray AwkwardBytes()
{
    return QByteArray("<p>one\r\ntwo\nthree\rfour\r\n", 25) + "caf\xe9 " + "bad \xc3\x28 seq" +
           QByteArray("\0after zero", 11) + "\r\n";
}

mode_t ModeOf(const QString& path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? (status.st_mode & 07777) : 0;
}

// Replaces bytes [from, from + count) of the editor's text as one user edit.
void ReplaceRange(CSourceEditor& editor, long from, long count, const QByteArray& with)
{
    editor.Send(SCI_SETSEL, static_cast<unsigned long>(from), from + count);
    editor.Send(SCI_REPLACESEL, 0UL, with.constData());
}

// count copies of piece; without a line break in it, one line.
QByteArray Repeated(const QByteArray& piece, int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

QByteArray StylesOf(CSourceEditor& editor)
{
    const long length = editor.Send(SCI_GETLENGTH);
    QByteArray styles;
    for (long at = 0; at < length; ++at)
        styles += char(editor.Send(SCI_GETSTYLEAT, static_cast<unsigned long>(at)));
    return styles;
}

} // namespace

class TestDocument : public QObject
{
    Q_OBJECT
private slots:
    void checksum_data();
    void checksum();
    void checksumInPieces();
    void bytesRoundTrip();
    void fileRoundTrip();
    void codePage_data();
    void codePage();
    void bytesBeforeFirstZero();

    void typeAndDeleteAgain();
    void undoBackToSavedText();
    void sameTextSetAgain();
    void sameLengthEdit();
    void textReplacedInOnePiece();
    void historyEmptiedAfterChanges();
    void changesWithoutUndoHistory();
    void editKeepingTheChecksum_data();
    void editKeepingTheChecksum();
    void foreignChecksum();
    void emptyBuffer();
    void randomEditsAgreeWithBytes_data();
    void randomEditsAgreeWithBytes();
    void changeNotices();
    void changeNoticesFollowAccessibility();
    void accessibleText_data();
    void accessibleText();
    void longLineColouredWithTheChange_data();
    void longLineColouredWithTheChange();

    void readErrors_data();
    void readErrors();
    void writeRefusesReadOnlyFile();
    void writeErrors_data();
    void writeErrors();
    void writeKeepsPermissions_data();
    void writeKeepsPermissions();
    void writeCreatesNewFile();
    void writeThroughSymlink();
    void writeRefusesAnotherVersion();
    void writeNameAtTheLengthLimit();

    void fileStatus();
    void markingStyle();
    void markingManyRanges();

private:
    // Editor loaded with bytes and marked saved, with the reduced change reports the main
    // window uses.
    struct CLoaded
    {
        CSourceEditor editor;
        CModifiedTracker tracker;
        uint32_t checksum = 0;
        explicit CLoaded(const QByteArray& bytes)
        {
            new CEditorChangeNotifier(editor);
            SetEditorBytes(editor, bytes);
            tracker.MarkSaved(editor, checksum);
        }
        bool Modified() { return tracker.IsModified(editor, checksum); }
    };
};

void TestDocument::checksum_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<quint32>("expected");
    QTest::newRow("empty") << QByteArray() << quint32(0);
    // t = 65, h = 65 * 52845 + 22719
    QTest::newRow("A") << QByteArray("A") << quint32(3457644);
    // t = ((0x34c26c >> 8) ^ 0x42) & 255 = 0x80, h = (0x80 + 0x34c26c) * 52845 + 22719 mod 2^32
    QTest::newRow("AB") << QByteArray("AB") << quint32(0x8b513f3b);
    QTest::newRow("high byte") << QByteArray("\xff") << quint32(255 * 52845 + 22719);
    QTest::newRow("zero byte") << QByteArray(1, '\0') << quint32(22719);
    QTest::newRow("CRLF") << QByteArray("<p>\r\n") << quint32(446149055);
    QByteArray all;
    for (int round = 0; round < 40; ++round)
        for (int c = 0; c < 256; ++c)
            all.append(static_cast<char>(c));
    QTest::newRow("every byte, wrapping") << all << ReferenceChecksum(all);
}

void TestDocument::checksum()
{
    QFETCH(QByteArray, bytes);
    QFETCH(quint32, expected);
    QCOMPARE(TextChecksum(bytes.constData(), static_cast<size_t>(bytes.size())), expected);
    QCOMPARE(ReferenceChecksum(bytes), expected);
}

void TestDocument::checksumInPieces()
{
    const QByteArray text = AwkwardBytes().repeated(50);
    const uint32_t whole = TextChecksum(text.constData(), static_cast<size_t>(text.size()));
    for (qsizetype split : {qsizetype(0), qsizetype(1), qsizetype(37), text.size() - 1, text.size()}) {
        const uint32_t head = TextChecksum(text.constData(), static_cast<size_t>(split));
        QCOMPARE(TextChecksumFrom(head, text.constData() + split, static_cast<size_t>(text.size() - split)),
                 whole);
    }
}

void TestDocument::bytesRoundTrip()
{
    CSourceEditor editor;
    const QByteArray bytes = AwkwardBytes();
    SetEditorBytes(editor, bytes);
    QCOMPARE(editor.Send(SCI_GETLENGTH), long(bytes.size()));
    QCOMPARE(EditorBytes(editor), bytes);
    QCOMPARE(QByteArray(EditorBytesInPlace(editor).toByteArray()), bytes);
    QVERIFY(!editor.Send(SCI_CANUNDO));
    // A read-only editor still takes a new text, and stays read-only.
    editor.SetReadOnly(true);
    SetEditorBytes(editor, "other");
    QCOMPARE(EditorBytes(editor), QByteArray("other"));
    QVERIFY(editor.IsReadOnly());
    SetEditorBytes(editor, QByteArray());
    QCOMPARE(EditorBytes(editor), QByteArray());
    QVERIFY(EditorBytesInPlace(editor).isEmpty());
}

void TestDocument::fileRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("mixed.htm");
    const QByteArray bytes = AwkwardBytes();
    QVERIFY(CTempFiles::WriteTo(path, bytes));
    const CFileReadResult read = ReadWholeFile(path);
    QVERIFY(read.ok);
    QCOMPARE(read.bytes, bytes);
    CSourceEditor editor;
    SetEditorBytes(editor, read.bytes);
    int error = -1;
    QVERIFY(WriteFileSafely(path, EditorBytes(editor), error));
    QCOMPARE(error, 0);
    QCOMPARE(CTempFiles::ReadOr(path, "<unreadable>"), bytes);
}

void TestDocument::codePage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("utf8");
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("ASCII") << QByteArray("<p>plain</p>\r\n") << true;
    QTest::newRow("two and three bytes") << QByteArray("caf\xc3\xa9 \xe2\x82\xac") << true;
    QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x98\x80") << true;
    QTest::newRow("zero byte in UTF-8") << QByteArray("a\0\xc3\xa9", 4) << true;
    QTest::newRow("Latin-1") << QByteArray("caf\xe9") << false;
    QTest::newRow("overlong") << QByteArray("\xc0\xaf") << false;
    QTest::newRow("overlong three bytes") << QByteArray("\xe0\x80\xaf") << false;
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << false;
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
    QTest::newRow("cut short at the end") << QByteArray("ok \xe2\x82") << false;
    QTest::newRow("lone continuation") << QByteArray("\x80") << false;
    QTest::newRow("bad continuation") << QByteArray("\xe2\x28\xa1") << false;
}

void TestDocument::codePage()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, utf8);
    QCOMPARE(IsValidUtf8(bytes), utf8);
    CSourceEditor editor;
    // Start from the other code page, so the choice is seen to be made.
    SetEditorBytes(editor, utf8 ? QByteArray("\xff") : QByteArray("x"));
    SetEditorBytes(editor, bytes);
    QCOMPARE(editor.Send(SCI_GETCODEPAGE), utf8 ? long(SC_CP_UTF8) : 0L);
    QCOMPARE(EditorBytes(editor), bytes);
}

void TestDocument::bytesBeforeFirstZero()
{
    QCOMPARE(BytesBeforeFirstZero(QByteArray("abc\0def\0", 8)), QByteArray("abc"));
    QCOMPARE(BytesBeforeFirstZero(QByteArray("\0abc", 4)), QByteArray());
    QCOMPARE(BytesBeforeFirstZero(QByteArray("no zero")), QByteArray("no zero"));
    // The editor keeps the bytes after the zero, so saving does not cut the file short.
    CSourceEditor editor;
    SetEditorBytes(editor, QByteArray("abc\0def", 7));
    QCOMPARE(EditorBytes(editor).size(), qsizetype(7));
}

void TestDocument::typeAndDeleteAgain()
{
    CLoaded loaded("<p>hello</p>\n");
    QCOMPARE(loaded.checksum, TextChecksum("<p>hello</p>\n", 13));
    QVERIFY(!loaded.Modified());
    loaded.editor.setFocus();
    loaded.editor.Send(SCI_GOTOPOS, 5);
    QTest::keyClick(&loaded.editor, 'x');
    QCOMPARE(EditorBytes(loaded.editor), QByteArray("<p>hexllo</p>\n"));
    QVERIFY(loaded.Modified());
    QTest::keyClick(&loaded.editor, Qt::Key_Backspace);
    QCOMPARE(EditorBytes(loaded.editor), QByteArray("<p>hello</p>\n"));
    QVERIFY(!loaded.Modified());
}

void TestDocument::undoBackToSavedText()
{
    CLoaded loaded("<p>hello</p>\n");
    ReplaceRange(loaded.editor, 3, 5, "bye");
    loaded.editor.Send(SCI_GOTOPOS, 0);
    loaded.editor.Send(SCI_ADDTEXT, 2UL, "<>");
    QVERIFY(loaded.Modified());
    loaded.editor.Send(SCI_UNDO);
    QVERIFY(loaded.Modified());
    loaded.editor.Send(SCI_UNDO);
    QCOMPARE(EditorBytes(loaded.editor), QByteArray("<p>hello</p>\n"));
    QVERIFY(!loaded.Modified());
    loaded.editor.Send(SCI_REDO);
    QVERIFY(loaded.Modified());
    // Saving with changes, then undoing past the save point, is modified again.
    loaded.tracker.MarkSaved(loaded.editor, loaded.checksum);
    QVERIFY(!loaded.Modified());
    loaded.editor.Send(SCI_UNDO);
    QCOMPARE(EditorBytes(loaded.editor), QByteArray("<p>hello</p>\n"));
    QVERIFY(loaded.Modified());
}

void TestDocument::sameTextSetAgain()
{
    const QByteArray text("<p>same</p>\r\n<br>\n");
    CLoaded loaded(text);
    loaded.editor.Send(SCI_SETTEXT, 0, text.constData());
    QVERIFY(loaded.editor.Send(SCI_GETMODIFY));
    QVERIFY(!loaded.Modified());
    loaded.editor.Send(SCI_SETTEXT, 0, text.constData());
    QVERIFY(!loaded.Modified());
    SetEditorBytes(loaded.editor, text);
    QVERIFY(!loaded.Modified());
}

void TestDocument::sameLengthEdit()
{
    CLoaded loaded("<p>abc</p>\n");
    ReplaceRange(loaded.editor, 4, 1, "X");
    QCOMPARE(EditorBytes(loaded.editor), QByteArray("<p>aXc</p>\n"));
    QVERIFY(loaded.Modified());
    // Typing the old letter back is not an undo, yet the text is the saved one.
    ReplaceRange(loaded.editor, 4, 1, "b");
    QVERIFY(loaded.editor.Send(SCI_GETMODIFY));
    QVERIFY(!loaded.Modified());
}

void TestDocument::textReplacedInOnePiece()
{
    // A new text set in one piece empties the undo history, so the editor's own save
    // point says "unmodified": the text decides instead.
    CLoaded loaded("<p>abc</p>\n");
    SetEditorBytes(loaded.editor, "<p>xyz</p>\n");
    QVERIFY(!loaded.editor.Send(SCI_GETMODIFY));
    QVERIFY(loaded.Modified());
    // Typing and deleting again, or undoing it, returns to that text, not the saved one.
    loaded.editor.Send(SCI_GOTOPOS, 3);
    loaded.editor.Send(SCI_ADDTEXT, 1UL, "q");
    QVERIFY(loaded.Modified());
    loaded.editor.Send(SCI_UNDO);
    QVERIFY(!loaded.editor.Send(SCI_GETMODIFY));
    QVERIFY(loaded.Modified());
    loaded.editor.Send(SCI_SETTEXT, 0, "<p>ABC</p>\n");
    QVERIFY(loaded.Modified());
    loaded.editor.Send(SCI_SETTEXT, 0, "<p>abc</p>\n");
    QVERIFY(!loaded.Modified());
}

void TestDocument::historyEmptiedAfterChanges()
{
    // The history is dropped with the text changed: the editor's save point now stands at
    // the changed text, and going back to it later is no way back to the saved text.
    CLoaded loaded("<p>abc</p>\n");
    ReplaceRange(loaded.editor, 4, 1, "X");
    loaded.editor.Send(SCI_EMPTYUNDOBUFFER);
    QVERIFY(!loaded.editor.Send(SCI_GETMODIFY));
    QVERIFY(loaded.Modified());
    loaded.editor.Send(SCI_GOTOPOS, 0);
    loaded.editor.Send(SCI_ADDTEXT, 1UL, "q");
    loaded.editor.Send(SCI_UNDO);
    QVERIFY(!loaded.editor.Send(SCI_GETMODIFY));
    QVERIFY(loaded.Modified());
    // Changed back by hand, it is the saved text again.
    ReplaceRange(loaded.editor, 4, 1, "b");
    QVERIFY(!loaded.Modified());
}

void TestDocument::changesWithoutUndoHistory()
{
    CLoaded loaded("<p>abc</p>\n");
    loaded.editor.Send(SCI_SETUNDOCOLLECTION, 0);
    ReplaceRange(loaded.editor, 4, 1, "X");
    loaded.editor.Send(SCI_SETUNDOCOLLECTION, 1);
    QVERIFY(!loaded.editor.Send(SCI_GETMODIFY));
    QVERIFY(loaded.Modified());
}

void TestDocument::editKeepingTheChecksum_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("through the undo history") << "history";
    QTest::newRow("without undo history") << "no history";
    QTest::newRow("text set in one piece") << "set";
    QTest::newRow("without change notices") << "no notices";
}

void TestDocument::editKeepingTheChecksum()
{
    // An edit of the same length whose 32-bit checksum is the saved one is still an edit,
    // whichever way the tracker comes to judge it.
    QFETCH(QString, how);
    QByteArray saved = "<p>27178</p>\n<p>S18 x</p>\n";
    for (int i = 0; i < 2000; ++i)
        saved += "<p>more text " + QByteArray::number(i) + "</p>\n"; // several blocks
    const QByteArray edited = QByteArray(saved).replace("S18 ", "||U+");
    QCOMPARE(TextChecksum(edited.constData(), size_t(edited.size())),
             TextChecksum(saved.constData(), size_t(saved.size())));
    CLoaded loaded(saved);
    const int at = int(saved.indexOf("S18 "));
    if (how == "set") {
        SetEditorBytes(loaded.editor, edited);
    } else {
        if (how == "no history")
            loaded.editor.Send(SCI_SETUNDOCOLLECTION, 0);
        if (how == "no notices")
            loaded.editor.Send(SCI_SETMODEVENTMASK, 0);
        ReplaceRange(loaded.editor, at, 4, "||U+");
    }
    QCOMPARE(EditorBytes(loaded.editor), edited);
    QVERIFY(loaded.Modified());
    // Changed back by hand, it is the saved text again.
    ReplaceRange(loaded.editor, at, 4, "S18 ");
    QVERIFY(!loaded.Modified());
}

void TestDocument::foreignChecksum()
{
    // A checksum the tracker did not store is compared with the text's own.
    CLoaded loaded("<p>abc</p>\n");
    const QByteArray other("<p>other text</p>\n");
    QVERIFY(loaded.tracker.IsModified(loaded.editor, TextChecksum(other.constData(), other.size())));
    loaded.editor.Send(SCI_SETTEXT, 0, other.constData());
    QVERIFY(!loaded.tracker.IsModified(loaded.editor, TextChecksum(other.constData(), other.size())));
    // Another editor is judged by its own text.
    CSourceEditor second;
    SetEditorBytes(second, "<p>abc</p>\n");
    QVERIFY(!loaded.tracker.IsModified(second, loaded.checksum));
}

void TestDocument::emptyBuffer()
{
    CSourceEditor editor;
    CModifiedTracker tracker;
    QVERIFY(!tracker.IsModified(editor, 0));
    uint32_t checksum = 99;
    tracker.MarkSaved(editor, checksum);
    QCOMPARE(checksum, 0u);
    QVERIFY(!tracker.IsModified(editor, checksum));
    editor.Send(SCI_ADDTEXT, 1UL, "a");
    QVERIFY(tracker.IsModified(editor, checksum));
}

void TestDocument::randomEditsAgreeWithBytes_data()
{
    QTest::addColumn<bool>("reduced");
    // Full reports: asked from every notice of a change, in the middle of an undo's steps.
    QTest::newRow("full reports") << false;
    // Reduced reports, as in the main window: asked from changed(), which must follow
    // every change.
    QTest::newRow("reduced reports") << true;
}

void TestDocument::randomEditsAgreeWithBytes()
{
    // Random edits on a text of many blocks, asked both from the change signal and
    // afterwards; the verdict must always be whether the bytes differ.
    QFETCH(bool, reduced);
    CSourceEditor editor;
    CModifiedTracker tracker;
    uint32_t checksum = 0;
    QByteArray saved;
    for (int i = 0; i < 3000; ++i)
        saved += "<p>line " + QByteArray::number(i) + "\t\xc3\xa9</p>\r\n";
    SetEditorBytes(editor, saved);
    tracker.MarkSaved(editor, checksum);
    int wrongInSignal = 0;
    int signalCount = 0;
    const auto ask = [&] {
        ++signalCount;
        if (tracker.IsModified(editor, checksum) != (EditorBytes(editor) != saved))
            ++wrongInSignal;
    };
    if (reduced)
        QObject::connect(new CEditorChangeNotifier(editor), &CEditorChangeNotifier::changed, &editor, ask);
    else
        QObject::connect(&editor, &CSourceEditor::modified, &editor, [&](Scintilla::ModificationFlags type) {
            if (int(type) & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT))
                ask();
        });
    QByteArray before = saved;
    QRandomGenerator random(20240611);
    for (int step = 0; step < 600; ++step) {
        const int signalsBefore = signalCount;
        const long length = editor.Send(SCI_GETLENGTH);
        const long at = random.bounded(int(length + 1));
        switch (random.bounded(9)) {
        case 0:
            editor.Send(SCI_GOTOPOS, static_cast<unsigned long>(at));
            editor.Send(SCI_ADDTEXT, 1UL, "z");
            break;
        case 1:
            if (at < length)
                editor.Send(SCI_DELETERANGE, static_cast<unsigned long>(at), std::min<long>(3, length - at));
            break;
        case 2:
            if (at < length)
                ReplaceRange(
                    editor, at, 1,
                    random.bounded(2) ? "q" : QByteArray(1, saved.at(std::min<long>(at, saved.size() - 1))));
            break;
        case 3:
        case 4:
            editor.Send(SCI_UNDO);
            break;
        case 5:
            editor.Send(SCI_REDO);
            break;
        case 6: {
            const int what = random.bounded(4);
            if (what == 0)
                SetEditorBytes(editor,
                               random.bounded(2) ? saved : QByteArray(saved).replace("line 7", "LINE 7"));
            else if (what == 1)
                editor.Send(SCI_EMPTYUNDOBUFFER);
            break;
        }
        case 7:
            // As the main window does: the editor's flag follows the verdict.
            if (!tracker.IsModified(editor, checksum))
                editor.SetSavePoint();
            break;
        case 8:
            if (random.bounded(10) == 0) {
                tracker.MarkSaved(editor, checksum);
                saved = EditorBytes(editor);
            }
            break;
        }
        QCoreApplication::processEvents();
        const QByteArray now = EditorBytes(editor);
        if (now != before)
            QVERIFY2(signalCount > signalsBefore,
                     qPrintable(QStringLiteral("no signal after step %1").arg(step)));
        before = now;
        QCOMPARE(tracker.IsModified(editor, checksum), now != saved);
    }
    QCOMPARE(wrongInSignal, 0);
}

void TestDocument::changeNotices()
{
    CSourceEditor editor;
    SetEditorBytes(editor, "<p>abc</p>\n");
    auto* notifier = new CEditorChangeNotifier(editor);
    const long mask = editor.Send(SCI_GETMODEVENTMASK);
    QCOMPARE(mask, long(CEditorChangeNotifier::EventMask(false)));
    QCOMPARE(mask & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT), 0L);
    QList<QByteArray> seen;
    QObject::connect(notifier, &CEditorChangeNotifier::changed, &editor,
                     [&] { seen << EditorBytes(editor); });

    // Several changes before the event loop runs give one signal, after the last of them.
    editor.Send(SCI_GOTOPOS, 3);
    editor.Send(SCI_ADDTEXT, 1UL, "x");
    editor.Send(SCI_DELETERANGE, 0, 1);
    QVERIFY(seen.isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(seen, QList<QByteArray>{"p>xabc</p>\n"});
    QCoreApplication::processEvents();
    QCOMPARE(seen.size(), 1);

    // Undo, a whole new text and typing each give theirs.
    editor.Send(SCI_UNDO);
    QCoreApplication::processEvents();
    QCOMPARE(seen.last(), QByteArray("<p>xabc</p>\n"));
    SetEditorBytes(editor, "new");
    QCoreApplication::processEvents();
    QCOMPARE(seen.last(), QByteArray("new"));
    editor.Send(SCI_GOTOPOS, 3);
    QTest::keyClick(&editor, 's');
    QCoreApplication::processEvents();
    QCOMPARE(seen.last(), QByteArray("news"));
    QCOMPARE(seen.size(), 4);

    // A signal still waiting when the editor goes is dropped with it.
    auto* gone = new CSourceEditor;
    new CEditorChangeNotifier(*gone);
    gone->Send(SCI_ADDTEXT, 1UL, "y");
    delete gone;
    QCoreApplication::processEvents();
}

void TestDocument::accessibleText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Two-byte and four-byte characters (a surrogate pair in Qt's counting), a line break of two.
    QTest::newRow("UTF-8") << QByteArray("a\xc3\xa9\r\n\xf0\x9f\x98\x80"
                                         "b\ncd");
    // Not UTF-8: one byte, one character.
    QTest::newRow("one byte each") << QByteArray("a\xe9\r\n\xff"
                                                 "b\ncd");
}

void TestDocument::accessibleText()
{
    // A screen reader reads the text, caret and changes in characters while the positions are
    // bytes; while none is active the editor's accessible object has no text at all.
    QFETCH(QByteArray, bytes);
    CLoaded loaded(bytes);
    CSourceEditor& editor = loaded.editor;
    const QString text = IsValidUtf8(bytes) ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    QAccessibleInterface* quiet = QAccessible::queryAccessibleInterface(&editor);
    QVERIFY(quiet && !quiet->textInterface());

    static QList<QPair<int, QString>> inserted;
    inserted.clear();
    CEditorAccessibility::SetListener([](QAccessibleEvent* event) {
        if (event->type() == QAccessible::TextInserted) {
            const auto* insert = static_cast<QAccessibleTextInsertEvent*>(event);
            inserted.append({insert->changePosition(), insert->textInserted()});
        }
    });
    QAccessible::setActive(true);
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(&editor);
    QAccessibleTextInterface* textInterface = reader ? reader->textInterface() : nullptr;
    QVERIFY(textInterface);
    const int count = textInterface->characterCount();
    const QString read = textInterface->text(0, count);
    const int b = int(text.indexOf(u'b'));
    textInterface->setCursorPosition(b);
    const long caret = editor.Send(SCI_GETCURRENTPOS);
    const int caretRead = textInterface->cursorPosition();
    const QString tail = textInterface->text(b, count);
    editor.Send(SCI_ADDTEXT, 1UL, "x");
    textInterface->setSelection(0, 1, b);
    const long selectionStart = editor.Send(SCI_GETSELECTIONSTART);
    QAccessible::setActive(false);
    CEditorAccessibility::SetListener(nullptr);

    QCOMPARE(count, int(text.size()));
    QCOMPARE(read, text);
    QCOMPARE(caret, long(bytes.indexOf('b')));
    QCOMPARE(caretRead, b);
    QCOMPARE(tail, text.mid(b));
    QCOMPARE(inserted, (QList<QPair<int, QString>>{{b, QStringLiteral("x")}}));
    QCOMPARE(selectionStart, 1L);
    QVERIFY(!QAccessible::queryAccessibleInterface(&editor)->textInterface());
}

void TestDocument::changeNoticesFollowAccessibility()
{
    // With assistive technology active the editor reports everything, so that it hears each
    // change; the tracker and the signal work the same either way.
    CLoaded loaded("<p>abc</p>\n");
    int signalCount = 0;
    QObject::connect(loaded.editor.findChild<CEditorChangeNotifier*>(), &CEditorChangeNotifier::changed,
                     &loaded.editor, [&] { ++signalCount; });
    QAccessible::setActive(true);
    const long mask = loaded.editor.Send(SCI_GETMODEVENTMASK);
    loaded.editor.Send(SCI_GOTOPOS, 3);
    loaded.editor.Send(SCI_ADDTEXT, 1UL, "x");
    QCoreApplication::processEvents();
    const bool modifiedWhileActive = loaded.Modified();
    QAccessible::setActive(false);
    QCOMPARE(mask, long(SC_MODEVENTMASKALL));
    QVERIFY(modifiedWhileActive);
    QCOMPARE(signalCount, 1);
    QCOMPARE(loaded.editor.Send(SCI_GETMODEVENTMASK), long(CEditorChangeNotifier::EventMask(false)));
    loaded.editor.Send(SCI_UNDO);
    QVERIFY(!loaded.Modified());
}

void TestDocument::longLineColouredWithTheChange_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("after"); // the caret goes after its first place past the middle
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("accessible");
    QTest::addColumn<bool>("colouredAtOnce");
    const QByteArray minified = Repeated("<p class=\"a\">The quick brown fox, <b>again</b>.</p>", 2500);
    const QByteArray lines = Repeated("<p class=\"a\">The quick brown fox, <b>again</b>.</p>\n", 2500);
    QTest::newRow("typed in a tag name") << minified << QByteArray("<p") << int(Qt::Key_X) << false << true;
    QTest::newRow("deleted in a name")
        << minified << QByteArray("cla") << int(Qt::Key_Backspace) << false << true;
    QTest::newRow("assistive technology") << minified << QByteArray("<p") << int(Qt::Key_X) << true << true;
    QTest::newRow("typed in text") << minified << QByteArray("quick") << int(Qt::Key_X) << false << false;
    QTest::newRow("short lines") << lines << QByteArray("<p") << int(Qt::Key_X) << false << false;
}

void TestDocument::longLineColouredWithTheChange()
{
    // Typed into the markup of a minified page, the line is coloured within the change, so
    // that the editor lays the line out once, with its final styles; the bytes, the modified
    // state and the notices are as for any change.
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, after);
    QFETCH(int, key);
    QFETCH(bool, accessible);
    QFETCH(bool, colouredAtOnce);
    CLoaded loaded(text);
    CSourceEditor& editor = loaded.editor;
    CSyntaxColouring colouring(editor);
    colouring.Apply(SourceKind::Html);
    editor.Send(SCI_COLOURISE, 0, -1);
    int signalCount = 0;
    QObject::connect(editor.findChild<CEditorChangeNotifier*>(), &CEditorChangeNotifier::changed, &editor,
                     [&] { ++signalCount; });
    const long at = text.indexOf(after, text.size() / 2) + after.size();
    QByteArray expected = text;
    if (key == Qt::Key_Backspace)
        expected.remove(at - 1, 1);
    else
        expected.insert(at, 'x');

    QAccessible::setActive(accessible);
    editor.Send(SCI_GOTOPOS, static_cast<unsigned long>(at));
    QTest::keyClick(&editor, Qt::Key(key));
    const long styled = editor.Send(SCI_GETENDSTYLED);
    const QByteArray styles = StylesOf(editor);
    const long mask = editor.Send(SCI_GETMODEVENTMASK);
    QCoreApplication::processEvents();
    QAccessible::setActive(false);

    QCOMPARE(EditorBytes(editor), expected);
    QVERIFY(loaded.Modified());
    QCOMPARE(signalCount, 1);
    QCOMPARE(mask, accessible ? long(SC_MODEVENTMASKALL) : long(CEditorChangeNotifier::EventMask(false)));
    if (colouredAtOnce) {
        QCOMPARE(styled, long(expected.size()));
        editor.Send(SCI_COLOURISE, 0, -1);
        QCOMPARE(styles, StylesOf(editor));
    } else {
        QVERIFY(styled <= at);
    }
}

// A folder "sub", a file "page.htm" holding "x", a pipe "pipe" and, for root, a copy of
// /dev/null "device": the targets that a read or a write must refuse or leave alone.
void MakeOddEntries(const QTemporaryDir& dir)
{
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    QVERIFY(CTempFiles::WriteTo(dir.filePath("page.htm"), "x"));
    QVERIFY(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0644) == 0);
    // Where the system lets us (root with leave to make nodes); the row using it skips otherwise.
    ::mknod(QFile::encodeName(dir.filePath("device")).constData(), S_IFCHR | 0666, makedev(1, 3));
}

void TestDocument::readErrors_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error");
    QTest::newRow("missing file") << "missing.htm" << ENOENT;
    QTest::newRow("folder") << "sub" << EISDIR;
    QTest::newRow("missing folder") << "nowhere/page.htm" << ENOENT;
    QTest::newRow("file used as folder") << "page.htm/x.htm" << ENOTDIR;
    // Opening a pipe for reading would wait for a writer, and the window with it; a device
    // may never end. Neither is opened.
    QTest::newRow("pipe") << "pipe" << FileError::NotRegularFile;
    QTest::newRow("device") << "/dev/zero" << FileError::NotRegularFile;
}

void TestDocument::readErrors()
{
    QFETCH(QString, name);
    QFETCH(int, error);
    QTemporaryDir dir;
    MakeOddEntries(dir);
    const CFileReadResult result = ReadWholeFile(name.startsWith(u'/') ? name : dir.filePath(name));
    QVERIFY(!result.ok);
    QCOMPARE(result.error, error);
    QVERIFY(result.bytes.isEmpty());
}

void TestDocument::writeRefusesReadOnlyFile()
{
    // Refused even for root, who could write it: write protection is honoured for all.
    QTemporaryDir dir;
    const QString path = dir.filePath("locked.htm");
    QVERIFY(CTempFiles::WriteTo(path, "old contents"));
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
    int error = 0;
    QVERIFY(!WriteFileSafely(path, "new", error));
    QCOMPARE(error, EACCES);
    QCOMPARE(CTempFiles::ReadOr(path, "<unreadable>"), QByteArray("old contents"));
    QCOMPARE(ModeOf(path), mode_t(0444));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"locked.htm"});
}

void TestDocument::writeErrors_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error");
    QTest::newRow("missing folder") << "nowhere/page.htm" << ENOENT;
    QTest::newRow("folder as target") << "sub" << EISDIR;
    QTest::newRow("file used as folder") << "page.htm/x.htm" << ENOTDIR;
    QTest::newRow("pipe") << "pipe" << FileError::NotRegularFile;
    QTest::newRow("device") << "device" << FileError::NotRegularFile;
}

void TestDocument::writeErrors()
{
    QFETCH(QString, name);
    QFETCH(int, error);
    QTemporaryDir dir;
    MakeOddEntries(dir);
    if (name == "device" && !QFileInfo::exists(dir.filePath(name)))
        QSKIP("needs root, with leave to make device nodes");
    const QStringList before =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    int got = 0;
    QVERIFY(!WriteFileSafely(dir.filePath(name), "new", got));
    QCOMPARE(got, error);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    QCOMPARE(CTempFiles::ReadOr(dir.filePath("page.htm"), "<unreadable>"), QByteArray("x"));
    QVERIFY(QFileInfo(dir.filePath("pipe")).exists() && !QFileInfo(dir.filePath("pipe")).isFile());
}

void TestDocument::writeKeepsPermissions_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("0640") << 0640;
    QTest::newRow("0755") << 0755;
    QTest::newRow("0600") << 0600;
    QTest::newRow("0200 write only") << 0200;
}

void TestDocument::writeKeepsPermissions()
{
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString path = dir.filePath("page.htm");
    QVERIFY(CTempFiles::WriteTo(path, "old contents, longer than the new"));
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
    int error = -1;
    QVERIFY(WriteFileSafely(path, QByteArray("new\0x", 5), error));
    QCOMPARE(error, 0);
    QCOMPARE(ModeOf(path), mode_t(mode));
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0600) == 0);
    QCOMPARE(CTempFiles::ReadOr(path, "<unreadable>"), QByteArray("new\0x", 5));
}

void TestDocument::writeCreatesNewFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("fresh.htm");
    int error = -1;
    QVERIFY(WriteFileSafely(path, AwkwardBytes(), error));
    QCOMPARE(CTempFiles::ReadOr(path, "<unreadable>"), AwkwardBytes());
    QVERIFY(WriteFileSafely(path, QByteArray(), error));
    QCOMPARE(QFileInfo(path).size(), qint64(0));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"fresh.htm"});
    QVERIFY(!WriteFileSafely(QString(), "x", error));
    QCOMPARE(error, ENOENT);
}

void TestDocument::writeThroughSymlink()
{
    // Saving a linked file writes the file linked to and keeps the link.
    QTemporaryDir dir;
    const QString target = dir.filePath("real.htm");
    const QString link = dir.filePath("link.htm");
    QVERIFY(CTempFiles::WriteTo(target, "old"));
    QVERIFY(QFile::link(target, link));
    int error = -1;
    QVERIFY(WriteFileSafely(link, "new", error));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(CTempFiles::ReadOr(target, "<unreadable>"), QByteArray("new"));
}

void TestDocument::writeRefusesAnotherVersion()
{
    // The version agreed on is checked at the moment of writing: another one there (here the
    // same size and times, only its change time differs) is left alone.
    QTemporaryDir dir;
    const QString path = dir.filePath("page.htm");
    QVERIFY(CTempFiles::WriteTo(path, "old"));
    const CFileStatus agreed = ReadFileStatus(path);
    QVERIFY(agreed.valid);
    const QByteArray native = QFile::encodeName(path);
    struct timespec times[2] = {{0, UTIME_OMIT}, {0, 0}};
    times[1].tv_sec = agreed.modifiedNs / 1000000000;
    times[1].tv_nsec = agreed.modifiedNs % 1000000000;
    QVERIFY(CTempFiles::WriteTo(path, "OLD"));
    QVERIFY(::utimensat(AT_FDCWD, native.constData(), times, 0) == 0);
    const CFileWriteResult refused = WriteFileSafely(path, "new", agreed);
    QCOMPARE(refused.error, FileError::ChangedWhileSaving);
    QCOMPARE(CTempFiles::ReadOr(path, "<unreadable>"), QByteArray("OLD"));

    const CFileStatus now = ReadFileStatus(path);
    const CFileWriteResult written = WriteFileSafely(path, "new", now);
    QCOMPARE(written.error, 0);
    QCOMPARE(CTempFiles::ReadOr(path, "<unreadable>"), QByteArray("new"));
    // The status handed back is the file's own after the save, times included.
    QVERIFY(written.status.SameVersion(ReadFileStatus(path)));
    QVERIFY(!written.status.SameVersion(now));
}

void TestDocument::writeNameAtTheLengthLimit()
{
    // A name as long as the system allows: the files made beside it while saving still fit.
    QTemporaryDir dir;
    const QString path = dir.filePath(QString(251, u'a') + QStringLiteral(".htm"));
    const QString second = dir.filePath(QStringLiteral("second.htm"));
    QVERIFY(CTempFiles::WriteTo(path, "old"));
    int error = -1;
    QVERIFY2(WriteFileSafely(path, "new", error), qPrintable(QString::number(error)));
    QCOMPARE(CTempFiles::ReadOr(path, "<unreadable>"), QByteArray("new"));
    QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(second).constData()) == 0);
    QVERIFY2(WriteFileSafely(path, "in place", error), qPrintable(QString::number(error)));
    QCOMPARE(CTempFiles::ReadOr(second, "<unreadable>"), QByteArray("in place"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TestDocument::fileStatus()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("page.htm");
    QVERIFY(!ReadFileStatus(path).valid);
    QVERIFY(!ReadFileStatus(QString()).valid);
    QVERIFY(CTempFiles::WriteTo(path, "x"));
    const QDateTime written(QDate(2024, 3, 5), QTime(14, 7, 9, 750), Qt::LocalTime);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(written, QFileDevice::FileModificationTime));
    }
    const CFileStatus status = ReadFileStatus(path);
    QVERIFY(status.valid);
    QCOMPARE(status.modified, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::LocalTime));
    QCOMPARE(status.modified.timeSpec(), Qt::LocalTime);
}

void TestDocument::markingStyle()
{
    CSourceEditor editor;
    SetEditorBytes(editor, "<p>one</p>\n<p>two</p>\n");
    CMessageMarker marker;
    marker.Mark(editor, 3, 6);
    marker.Mark(editor, 22, 14); // reversed, and past the end
    QByteArray styles;
    for (long i = 0; i < 22; ++i)
        styles += char('0' + editor.Send(SCI_GETSTYLEAT, static_cast<unsigned long>(i)));
    QCOMPARE(styles, QByteArray("0001110000000011111111"));
    const unsigned long style = CMessageMarker::kMarkStyle;
    QCOMPARE(editor.Send(SCI_STYLEGETFORE, style), 0x0000ffL); // red, as BGR
    QVERIFY(editor.Send(SCI_STYLEGETBOLD, style));
    marker.SetColour(editor, Qt::black);
    QCOMPARE(editor.Send(SCI_STYLEGETFORE, style), 0L);
    QCOMPARE(editor.Send(SCI_GETSTYLEAT, 4), long(style));
    // Markings are formatting only: the text is untouched.
    QCOMPARE(EditorBytes(editor), QByteArray("<p>one</p>\n<p>two</p>\n"));
    marker.ClearAll(editor);
    for (long i = 0; i < 22; ++i)
        QCOMPARE(editor.Send(SCI_GETSTYLEAT, static_cast<unsigned long>(i)), 0L);
    // A font set on the editor resets the styles; the next mark brings bold and colour back.
    editor.setFont(QFont("Monospace", 11));
    marker.Mark(editor, 0, 2);
    QVERIFY(editor.Send(SCI_STYLEGETBOLD, style));
    QCOMPARE(editor.Send(SCI_STYLEGETFORE, style), 0L);
}

void TestDocument::markingManyRanges()
{
    CSourceEditor editor;
    SetEditorBytes(editor, "aaaa\nbbbb\ncccc\n");
    CMessageMarker marker;
    const auto styles = [&editor] {
        QByteArray all;
        for (long i = 0; i < 15; ++i)
            all += char('0' + editor.Send(SCI_GETSTYLEAT, static_cast<unsigned long>(i)));
        return all;
    };
    marker.MarkRanges(editor, {{0, 2}, {5, 10}, {12, 13}});
    QVERIFY(editor.viewport()->updatesEnabled());
    QCOMPARE(styles(), QByteArray("110001111100100"));
    // Overlapping, reversed and nested ranges (a one-line page's messages all run to its
    // end) mark the bytes of their union.
    marker.ClearAll(editor);
    marker.MarkRanges(editor, {{9, 6}, {7, 8}, {3, 1}, {2, 3}, {12, 15}, {13, 14}, {40, 50}});
    QCOMPARE(styles(), QByteArray("011000111000111"));
    {
        const CDrawingSuspension outer(*editor.viewport());
        QVERIFY(!editor.viewport()->updatesEnabled());
        marker.MarkRanges(editor, {{0, 1}});
        QVERIFY(!editor.viewport()->updatesEnabled()); // the inner hold gives back what it found
    }
    QVERIFY(editor.viewport()->updatesEnabled());
    {
        // A hold of the whole editor (as printing takes) around the marking: the viewport
        // repaints again once the outer hold lets go.
        const CDrawingSuspension outer(editor);
        marker.MarkRanges(editor, {{0, 1}});
    }
    QVERIFY(editor.viewport()->updatesEnabled());
}

QTEST_MAIN(TestDocument)
#include "tst_document.moc"
