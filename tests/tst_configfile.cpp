// SPDX-License-Identifier: MIT
// The configuration file as bytes: entries found as libtidy finds them, a new value written
// into its own entry only, and every option libtidy has written so that libtidy reads it back.
#include "config/ConfigFile.h"
#include "engine/ConfigText.h"
#include "engine/TidyDocument.h"
#include "engine/TidyOptions.h"
#include "tests/support/TempFiles.h"

#include <QtTest>

#include <unistd.h>

namespace {

// A document loaded from the text the way the configuration commands load a file.
struct Loaded
{
    explicit Loaded(const QByteArray& text)
    {
        ok = file.Load(doc.Get(), files.Write(QStringLiteral("loaded.cfg"), text));
    }
    QByteArray Value(TidyOptionId option) const { return TidyOptions::ValueText(doc.Get(), option); }

    CTempFiles files;
    CTidyDocument doc;
    CConfigFile file;
    bool ok = false;
};

// Every option's value, by name, where the two documents differ.
QStringList Differences(const Loaded& a, const Loaded& b)
{
    QStringList names;
    for (TidyOptionId option : TidyOptions::All())
        if (a.Value(option) != b.Value(option))
            names << QString::fromUtf8(TidyOptions::Name(option));
    return names;
}

// Values to try for an option: each choice, both truth values, numbers, texts that need care.
QList<QByteArray> SampleValues(TidyDoc doc, TidyOptionId option)
{
    const TidyOption handle = tidyGetOption(doc, option);
    QList<QByteArray> values;
    TidyIterator it = tidyOptGetPickList(handle);
    while (it != nullptr)
        values << tidyOptGetNextPick(handle, &it);
    if (tidyOptGetType(handle) == TidyInteger)
        values << "0"
               << "7"
               << "2000";
    if (tidyOptGetType(handle) == TidyString)
        values << "x y  "
               << "  leading"
               << "\"quoted"
               << "caf\xe9"
               << "caf\xc3\xa9"
               << "a, b"
               << "p.x"
               << "\"-//ACME//DTD HTML 3.14159//EN\""
               << "MISSING_DOCTYPE"
               << "";
    return values;
}

} // namespace

class TestConfigFile : public QObject
{
    Q_OBJECT
private slots:
    // Whatever the text, the rewrite gives libtidy the new values and leaves every other
    // option as libtidy read it before.
    void newValueIsReadAndNothingElseChanges_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("plain") << QByteArray("wrap: 100\ntab-size: 4\n");
        QTest::newRow("first line indented") << QByteArray("  wrap: 100\n show-warnings: no\n");
        QTest::newRow("comment continued") << QByteArray("# c\n  wrap: 100\n\ttab-size: 4\nwrap: 50\n");
        QTest::newRow("slash comment") << QByteArray("/wrap: 100\nshow-warnings: no\n");
        QTest::newRow("CR line ends") << QByteArray("tab-size: 4\rwrap: 100\rshow-warnings: no\r");
        QTest::newRow("unseen control characters")
            << QByteArray("\x01wrap: 100\n\x0b tab-size: 4\nsho\x0cw-warnings: no\n");
        QTest::newRow("escape is seen") << QByteArray("\x1bwrap: 100\nshow-warnings: no\n");
        QTest::newRow("zero byte") << QByteArray("wr\0ap: 100\n", 12);
        QTest::newRow("list over lines") << QByteArray("new-inline-tags: a\n\n b,\n  c\nwrap: 100\n");
        QTest::newRow("bad value last") << QByteArray("wrap: 100\nwrap:\ntab-size: x\n");
        QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbfwrap: 100\nshow-warnings: no\n");
        QTest::newRow("blank before colon") << QByteArray("wrap : 100\nTab-Size: 4\n");
        QTest::newRow("no colon") << QByteArray("wrap 100\nshow-warnings: no");
        QTest::newRow("an option Tidy cannot read") << QByteArray("doctype-mode: strict\nwrap: 100\n");
        QTest::newRow("only blank lines") << QByteArray("\n\n  \n");
    }
    void newValueIsReadAndNothingElseChanges()
    {
        QFETCH(QByteArray, text);
        const Loaded before(text);
        CConfigText rewritten(text);
        rewritten.SetValue(TidyWrapLen, "99");
        rewritten.SetValue(TidyTabSize, "3");
        const Loaded after(rewritten.Text());
        QCOMPARE(after.Value(TidyWrapLen), QByteArray("99"));
        QCOMPARE(after.Value(TidyTabSize), QByteArray("3"));
        QStringList changed = Differences(before, after);
        changed.removeAll(QStringLiteral("wrap"));
        changed.removeAll(QStringLiteral("tab-size"));
        QCOMPARE(changed, QStringList());
        // A second rewrite finds the entries the first one wrote or appended.
        rewritten.SetValue(TidyWrapLen, "98");
        QCOMPARE(rewritten.Text().count("98"), 1);
        QCOMPARE(rewritten.Text().count("99"), 0);
    }

    // Each value that libtidy takes for each option it has is saved as a line libtidy
    // reads back to the same value, whether appended or written over the option's entry.
    void everyOptionRoundTrips()
    {
        CTidyDocument probe;
        int tried = 0;
        for (TidyOptionId option : TidyOptions::All()) {
            if (TidyOptions::IsReadOnly(option))
                continue;
            const QByteArray name = TidyOptions::Name(option);
            for (const QByteArray& value : SampleValues(probe.Get(), option)) {
                for (const QByteArray& start : {QByteArray("# kept\n"), "# kept\n" + name + ": \n"}) {
                    Loaded edited(start);
                    if (!TidyOptions::SetFromText(edited.doc.Get(), option, value))
                        continue;
                    const QByteArray wanted = edited.Value(option);
                    int error = 0;
                    const QString path = edited.files.PathOf(QStringLiteral("saved.cfg"));
                    QVERIFY(edited.file.Save(edited.doc.Get(), path, error));
                    const QByteArray saved = CTempFiles::Read(path);
                    QVERIFY2(saved.startsWith("# kept\n"), saved.constData());
                    const Loaded back(saved);
                    QVERIFY2(back.Value(option) == wanted,
                             qPrintable(QStringLiteral("%1: %2 saved as %3, read back as %4")
                                            .arg(QString::fromUtf8(name), QString::fromLatin1(value),
                                                 QString::fromLatin1(saved),
                                                 QString::fromLatin1(back.Value(option)))));
                    ++tried;
                }
            }
        }
        QVERIFY(tried > 400);
    }

    // "char-encoding" later in the file sets both encodings again: a changed encoding
    // is added at the end, where it is read last.
    void valueSetAgainByALaterLineIsAppended()
    {
        const QByteArray text = "output-encoding: ascii\nchar-encoding: latin1\n";
        Loaded edited(text);
        QCOMPARE(edited.Value(TidyOutCharEncoding), QByteArray("latin1"));
        QVERIFY(TidyOptions::SetFromText(edited.doc.Get(), TidyOutCharEncoding, "utf8"));
        const QByteArray saved = edited.file.Updated(edited.doc.Get());
        QCOMPARE(saved, QByteArray("output-encoding: utf8\nchar-encoding: latin1\noutput-encoding: utf8\n"));
        QCOMPARE(Loaded(saved).Value(TidyOutCharEncoding), QByteArray("utf8"));
        QCOMPARE(Loaded(saved).Value(TidyInCharEncoding), QByteArray("latin1"));
    }

    // libtidy 5.6 crashes on loading a line for an option it has no reader for.
    void optionTidyCannotReadIsKeptButNotLoaded()
    {
        Loaded edited("doctype-mode: strict\nwrap: 70\n");
        QVERIFY(!edited.ok);
        QCOMPARE(edited.Value(TidyWrapLen), QByteArray("70"));
        QVERIFY(TidyOptions::SetFromText(edited.doc.Get(), TidyTabSize, "3"));
        QCOMPARE(edited.file.Updated(edited.doc.Get()),
                 QByteArray("doctype-mode: strict\nwrap: 70\ntab-size: 3\n"));
        QVERIFY(!TidyOptions::SetFromText(edited.doc.Get(), TidyDoctypeMode, "strict"));
    }

    // A new file holds what differs from Tidy's defaults; another name than the file
    // loaded gets the loaded text with the changes.
    void saveUnderAnotherName()
    {
        CTempFiles files;
        CTidyDocument defaults;
        CConfigFile none;
        QVERIFY(none.Load(defaults.Get(), QString()));
        int error = 0;
        const QString fresh = files.PathOf(QStringLiteral("fresh.cfg"));
        QVERIFY(none.Save(defaults.Get(), fresh, error));
        QCOMPARE(CTempFiles::ReadOr(fresh, "<missing>"), QByteArray());

        Loaded edited("# mine\nwrap: 90\n");
        QVERIFY(TidyOptions::SetFromText(edited.doc.Get(), TidyWrapLen, "91"));
        const QString other = files.Write(QStringLiteral("other.cfg"), "tab-size: 2\n");
        QVERIFY(edited.file.Save(edited.doc.Get(), other, error));
        QCOMPARE(CTempFiles::Read(other), QByteArray("# mine\nwrap: 91\n"));
    }

    // A file that could not be read is not replaced: its bytes would be lost.
    void fileThatCouldNotBeReadIsNotReplaced()
    {
        if (::geteuid() == 0)
            QSKIP("the superuser reads a file without read permission");
        CTempFiles files;
        const QString path = files.Write(QStringLiteral("locked.cfg"), "wrap: 90\n");
        QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
        CTidyDocument doc;
        CConfigFile file;
        QVERIFY(!file.Load(doc.Get(), path));
        QVERIFY(TidyOptions::SetFromText(doc.Get(), TidyTabSize, "3"));
        int error = 0;
        QVERIFY(!file.Save(doc.Get(), path, error));
        QCOMPARE(error, EACCES);
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(CTempFiles::Read(path), QByteArray("wrap: 90\n"));
    }
};

QTEST_GUILESS_MAIN(TestConfigFile)
#include "tst_configfile.moc"
