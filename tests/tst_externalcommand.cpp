// SPDX-License-Identifier: MIT
// The command that opens a file in another editor, from the person's command line.
#include "core/ExternalCommand.h"

#include <QtTest>

class TestExternalCommand : public QObject
{
    Q_OBJECT
private slots:
    void commandLines_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("expected"); // the program, then its arguments; empty: none
        const QString page = QStringLiteral("/site/a b.htm");
        QTest::newRow("placeholders") << "kate --line $LINE --column $COLUMN $FILE" << page
                                      << QStringList{"kate", "--line", "12", "--column", "5", page};
        QTest::newRow("braced, in one word")
            << "code -g ${FILE}:${LINE}:${COLUMN}" << page << QStringList{"code", "-g", page + ":12:5"};
        QTest::newRow("no $FILE: the path comes last")
            << "gedit +$LINE" << page << QStringList{"gedit", "+12", page};
        QTest::newRow("a quoted program")
            << "'/opt/my editor/run' $FILE" << page << QStringList{"/opt/my editor/run", page};
        QTest::newRow("double quotes and escapes")
            << "\"my ed\" \"--at=\\\"$LINE\\\"\" my\\ ed2 \"$FILE\"" << page
            << QStringList{"my ed", "--at=\"12\"", "my ed2", page};
        QTest::newRow("an unclosed quote runs to the end") << "ed '$FILE" << page << QStringList{"ed", page};
        // Filling in is a single pass, so what came from the path is left as it is.
        QTest::newRow("a path holding a placeholder is not read again")
            << "ed $FILE +$LINE"
            << "/t/$LINE ${COLUMN}.htm" << QStringList{"ed", "/t/$LINE ${COLUMN}.htm", "+12"};
        // Names match whole, so $FILENAME is not $FILE followed by NAME. With no real $FILE the
        // path is appended.
        QTest::newRow("other names stay as written")
            << "vim $HOME $FILENAME ${LINES}" << page
            << QStringList{"vim", "$HOME", "$FILENAME", "${LINES}", page};
        QTest::newRow("no shell: its signs are words")
            << "ed ; rm -rf $FILE" << page << QStringList{"ed", ";", "rm", "-rf", page};
        // Since this $FILE is not filled in, it does not count as the path's place either, and the
        // path is appended.
        QTest::newRow("the program's word is not filled") << "$FILE" << page << QStringList{"$FILE", page};
        QTest::newRow("empty") << "" << page << QStringList();
        QTest::newRow("blank") << "   " << page << QStringList();
        QTest::newRow("an empty program") << "'' $FILE" << page << QStringList();
    }

    void commandLines()
    {
        QFETCH(QString, commandLine);
        QFETCH(QString, file);
        QFETCH(QStringList, expected);
        const std::optional<CExternalCommand> command = ExternalCommandFor(commandLine, file, 12, 5);
        // No command becomes an empty list, which the last three rows expect.
        QCOMPARE(command ? QStringList{command->program} + command->arguments : QStringList(), expected);
    }
};

QTEST_GUILESS_MAIN(TestExternalCommand)
#include "tst_externalcommand.moc"
