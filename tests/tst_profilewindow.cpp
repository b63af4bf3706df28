// What the window leaves out of what Tidy said: View > HTML Living Standard profile shows or
// hides at once what libtidy calls proprietary although the standard allows it, the status
// line counts what it leaves out, and the choice is remembered; a page's own comments silence
// its messages, which count as hidden.
#include "resources/CommandIds.h"
#include "resources/EditorStrings.h"
#include "tests/support/WindowFixture.h"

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

} // namespace

class TestProfileWindow : public QObject
{
    Q_OBJECT

private slots:
    void profileHidesAndShowsAtOnce();
    void commentsInThePageSilenceItsMessages();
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
    QVERIFY(!f.SummaryTexts().contains(kPopover.mid(10)));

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

QTEST_MAIN(TestProfileWindow)
#include "tst_profilewindow.moc"
