// SPDX-License-Identifier: MIT
// What the window leaves out of what Tidy said: View > HTML Living Standard profile shows or
// hides at once what libtidy calls proprietary although the standard allows it, the status
// line counts what it leaves out, and the choice is remembered; a page's own comments silence
// its messages, which count as hidden.
#include "app/CommandTable.h"
#include "resources/CommandIds.h"
#include "resources/EditorStrings.h"
#include "resources/Strings.h"
#include "tests/support/WindowFixture.h"
#include "views/ErrorSummaryCombo.h"
#include "views/ErrorSummaryDelegate.h"

#include <QAction>
#include <QLabel>
#include <QtTest>

namespace {

const QByteArray kPage = "<!DOCTYPE html>\n<html lang=\"en\"><head><title>t</title></head><body>\n"
                         "<div popover id=\"m\">Menu</div>\n<button popovertarget=\"m\">Open</button>\n"
                         "<span ping=\"/t\">wrong</span>\n</body></html>\n";
const QByteArray kCustom = "<!DOCTYPE html>\n<html lang=\"en\"><head><title>t</title></head><body>\n"
                           "<user-card>Ann</user-card>\n</body></html>\n";
const QString kPopover = QStringLiteral("[003,001] Warning: <div> proprietary attribute \"popover\"");
const QString kTarget = QStringLiteral("[004,001] Warning: <button> proprietary attribute \"popovertarget\"");
const QString kPing = QStringLiteral("[005,001] Warning: <span> proprietary attribute \"ping\"");
const QString kLeftOutHeader = QString::fromUtf8(Str::SummaryLeftOutHeader);

// The summary's rows from the profile's header on; empty when it has none.
QStringList LeftOutRows(const CWindowFixture& f)
{
    const QStringList texts = f.SummaryTexts();
    const qsizetype at = texts.indexOf(kLeftOutHeader);
    return at < 0 ? QStringList() : texts.mid(at);
}

} // namespace

class TestProfileWindow : public QObject
{
    Q_OBJECT

private slots:
    void profileHidesAndShowsAtOnce();
    void commentsInThePageSilenceItsMessages();
    void summaryListsWhatTheProfileLeftOut();
};

void TestProfileWindow::profileHidesAndShowsAtOnce()
{
    CWindowFixture f;
    const CResultNode file = f.AddFiles({{QStringLiteral("page.html"), kPage}}).value(0);
    QVERIFY(f.window().Action(Cmd::HtmlProfile)->isChecked());
    f.window().RunCommand(Cmd::TidyAll);
    QVERIFY(FinishWork(f.window()));
    const auto warnings = [&] {
        QStringList shown = f.MessageTexts(file);
        shown.removeIf([](const QString& text) { return !text.contains(QLatin1String("Warning:")); });
        return shown;
    };
    const QString leftOut = QString::fromUtf8(Str::ProfileCount).arg(2);
    QCOMPARE(warnings(), QStringList{kPing});
    QTRY_VERIFY2(f.window().Counts()->text().endsWith(leftOut), qPrintable(f.window().Counts()->text()));
    QVERIFY(!f.SummaryTexts().mid(0, f.SummaryTexts().indexOf(kLeftOutHeader)).contains(kPopover.mid(10)));

    f.window().RunCommand(Cmd::HtmlProfile); // off: everything libtidy said, as without a profile
    QVERIFY(!f.window().Action(Cmd::HtmlProfile)->isChecked());
    QCOMPARE(warnings(), (QStringList{kPopover, kTarget, kPing}));
    QTRY_VERIFY(!f.window().Counts()->text().contains(QLatin1String("profile")));
    QVERIFY(f.SummaryTexts().contains(kPopover.mid(10)));

    // Tidy's own reading of custom elements follows from the next run.
    const CResultNode custom = f.AddFiles({{QStringLiteral("custom.html"), kCustom}}).value(0);
    f.window().RunCommand(Cmd::TidyAll);
    QVERIFY(FinishWork(f.window()));
    QVERIFY(f.MessageTexts(custom).join(u'\n').contains(QLatin1String("<user-card> is not recognized")));

    QVERIFY(f.window().close()); // the choice is remembered
    f.Restart();
    QVERIFY(!f.window().Action(Cmd::HtmlProfile)->isChecked());
    f.window().RunCommand(Cmd::HtmlProfile);
    const CResultNode again = f.FileNode(f.files.PathOf(QStringLiteral("page.html")));
    f.window().RunCommand(Cmd::TidyAll);
    QVERIFY(FinishWork(f.window()));
    QStringList shown = f.MessageTexts(again);
    QVERIFY(!shown.contains(kPopover));
    QVERIFY(shown.contains(kPing));
    QVERIFY(!f.MessageTexts(f.FileNode(f.files.PathOf(QStringLiteral("custom.html"))))
                 .join(u'\n')
                 .contains(QLatin1String("user-card")));
}

// The buffer's own comments count: Tidy this file checks the editor's text.
void TestProfileWindow::commentsInThePageSilenceItsMessages()
{
    CWindowFixture f;
    const QByteArray page = "<!DOCTYPE html>\n<html lang=\"en\"><head><title>t</title></head><body>\n"
                            "<!-- quillmark-disable-next-line PROPRIETARY_ATTRIBUTE -->\n"
                            "<span ping=\"/t\">x</span>\n<span ping=\"/u\">y</span>\n</body></html>\n";
    const CResultNode file = f.AddFiles({{QStringLiteral("page.html"), page}}).value(0);
    f.window().RunCommand(Cmd::TidyAll);
    QVERIFY(FinishWork(f.window()));
    QStringList shown = f.MessageTexts(file);
    shown.removeIf([](const QString& text) { return !text.contains(QLatin1String("Warning:")); });
    QCOMPARE(shown, QStringList{QStringLiteral("[005,001] Warning: <span> proprietary attribute \"ping\"")});
    QCOMPARE(f.window().Store().Counts().hiddenMessages, 1);
}

// After Tidy All the summary lists what the profile left out under a header of its own, with
// its counts; those rows are information, which the summary's commands do not act on.
void TestProfileWindow::summaryListsWhatTheProfileLeftOut()
{
    CWindowFixture f;
    f.AddFiles({{QStringLiteral("page.html"), kPage}, {QStringLiteral("copy.html"), kPage}});
    f.window().RunCommand(Cmd::TidyAll);
    QVERIFY(FinishWork(f.window()));
    const QStringList section{kLeftOutHeader, kTarget.mid(10), kPopover.mid(10)};
    QCOMPARE(LeftOutRows(f), section);
    CErrorSummaryCombo& summary = *f.window().ErrorSummary();
    const int row = int(f.SummaryTexts().indexOf(kPopover.mid(10)));
    QCOMPARE(CErrorSummaryDelegate::CountText(summary.model()->index(row, 0)),
             QStringLiteral("2 in 2 files"));
    QCOMPARE(CErrorSummaryDelegate::CountText(summary.model()->index(row - 2, 0)), QString()); // its header

    const int filters = f.window().Filters().Count();
    for (int id : {Cmd::SummaryIgnoreError, Cmd::SummaryAddToFilterList}) {
        summary.setCurrentIndex(row);
        f.window().UpdateControls();
        QVERIFY(!f.window().Action(id)->isEnabled());
        f.window().RunCommand(id);
        QCOMPARE(f.window().Filters().Count(), filters);
        QCOMPARE(f.window().Store().Counts().profileMessages, 4);
    }
    const int item = int(f.SummaryTexts().indexOf(kPing.mid(10)));
    summary.setCurrentIndex(item);
    f.window().UpdateControls();
    QVERIFY(f.window().Action(Cmd::SummaryIgnoreError)->isEnabled()); // a text met
    summary.setCurrentIndex(0);

    f.window().RunCommand(Cmd::HtmlProfile); // off: the texts are shown, the section goes
    QCOMPARE(LeftOutRows(f), QStringList());
    QVERIFY(f.SummaryTexts().contains(kPopover.mid(10)));
    f.window().RunCommand(Cmd::HtmlProfile);
    QCOMPARE(LeftOutRows(f), section);
}

QTEST_MAIN(TestProfileWindow)
#include "tst_profilewindow.moc"
