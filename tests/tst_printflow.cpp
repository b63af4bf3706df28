// SPDX-License-Identifier: MIT
// "Print HTML..." through the main window: the file shown with its messages prints with
// header and footer, an empty buffer prints nothing, and the paper's marking colour
// never reaches the screen.
#include "app/MainDialog.h"
#include "editor/MessageMarker.h"
#include "editor/MessageMarks.h"
#include "editor/SourceEditor.h"
#include "editor/SyntaxColouring.h"
#include "engine/TidyMessage.h"
#include "resources/CommandIds.h"
#include "resources/Strings.h"
#include "tests/support/PdfTools.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempFiles.h"
#include "tests/support/TestSettings.h"
#include "tests/support/WindowFixture.h"
#include "views/ResultsTree.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

// The tag on line 2 is an error; the page has a doctype, so that is the only located
// message besides the Info about the document's type.
const QByteArray kPage = "<!DOCTYPE html>\n<html><head><title>t</title></head><body>\n"
                         "<p>plain words</p>\n<zzz>marked</zzz>\n</body></html>\n";

// The non-blank lines of page 1, trimmed, with runs of blanks made one; ligatures the
// PDF fonts may use ("fl") are read back as plain letters.
QStringList FirstPageLines(const QString& pdf)
{
    const QString text =
        QString::fromUtf8(PdfTools::Run("pdftotext", {"-layout", "-f", "1", "-l", "1", pdf, "-"}))
            .normalized(QString::NormalizationForm_KC);
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (!line.simplified().isEmpty() && line.simplified() != QStringLiteral("\f"))
            lines << line.simplified();
    return lines;
}

// The names of the fonts the PDF embeds.
QString PdfFonts(const QString& pdf)
{
    return QString::fromUtf8(PdfTools::Run("pdffonts", {pdf}));
}

QImage FirstPageImage(const QString& pdf, int dpi)
{
    const QString prefix = pdf + QStringLiteral(".page");
    PdfTools::Run("pdftoppm",
                  {"-png", "-r", QString::number(dpi), "-f", "1", "-l", "1", "-singlefile", pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

// Where pdftotext places a word on page 1, in points from the page's top left.
QRectF WordBox(const QString& pdf, const QString& word)
{
    const QString html =
        QString::fromUtf8(PdfTools::Run("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"}));
    const QRegularExpression box(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (const QRegularExpressionMatch& m : box.globalMatch(html)) {
        QString text = m.captured(5);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        if (text == word)
            return QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                          QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
    }
    return {};
}

struct Ink
{
    int red = 0;       // clearly red pixels
    int darkest = 255; // the darkest grey level
};

// The ink of a word's box on a page image rendered at dpi.
Ink WordInk(const QImage& image, const QRectF& points, double dpi)
{
    const double scale = dpi / 72;
    const QRect box = QRectF(points.topLeft() * scale, points.bottomRight() * scale).toAlignedRect();
    Ink ink;
    for (int y = qMax(box.top(), 0); y <= qMin(box.bottom(), image.height() - 1); ++y)
        for (int x = qMax(box.left(), 0); x <= qMin(box.right(), image.width() - 1); ++x) {
            const QColor c = image.pixelColor(x, y);
            ink.red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
            ink.darkest = qMin(ink.darkest, qGray(c.rgb()));
        }
    return ink;
}

struct Fixture : CWindowFixture
{
    QString source;
    QString pdf = files.PathOf(QStringLiteral("out.pdf"));
    QPrinter::ColorMode mode = QPrinter::Color;

    // Without colouring the red bold style marks the messages; with it, indicators do.
    explicit Fixture(bool colouring = false)
    {
        window().Colouring().SetEnabled(colouring);
        prompts.m_PrinterSetup = [this](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setColorMode(mode);
        };
    }

    // Adds the page, tidies it and shows the error's place, as a double-click does.
    bool ShowWithMessages(const QByteArray& bytes = kPage)
    {
        source = files.Write(QStringLiteral("site/page.htm"), bytes);
        prompts.QueueFiles({source});
        window().OnAddFiles();
        FinishWork(window());
        window().RunCommand(Cmd::TidyAll);
        FinishWork(window());
        CResultNode file = window().Store().FileNodesInOrder().value(0);
        if (!file)
            return false;
        for (int i = 0; i < window().Store().ChildCount(file); ++i)
            if (window()
                    .Store()
                    .NodeText(window().Store().Child(file, i))
                    .contains(QStringLiteral("<zzz>"))) {
                window().Tree()->SetCurrentNode(window().Store().Child(file, i));
                window().RunCommand(Cmd::ShowSource);
                return window().EditedNode() == file;
            }
        return false;
    }

    void Print()
    {
        prompts.QueuePrinter(true);
        window().RunCommand(Cmd::PrintHtml);
    }

    QColor MarkColour() const
    {
        const long bgr =
            window().Editor()->Send(SCI_STYLEGETFORE, static_cast<unsigned long>(CMessageMarker::kMarkStyle));
        return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
    }
    bool MarkBold() const
    {
        return window().Editor()->Send(SCI_STYLEGETBOLD,
                                       static_cast<unsigned long>(CMessageMarker::kMarkStyle)) != 0;
    }
    // The face and size a style draws with.
    QString StyleFont(int style) const
    {
        char face[256] = {};
        window().Editor()->Send(SCI_STYLEGETFONT, static_cast<unsigned long>(style),
                                static_cast<void*>(face));
        const long size = window().Editor()->Send(SCI_STYLEGETSIZE, static_cast<unsigned long>(style));
        return QString::fromUtf8(face) + QLatin1Char(' ') + QString::number(size);
    }
    // What the shown window has on screen where the editor's text is.
    QImage EditorPixels() const
    {
        QCoreApplication::processEvents();
        QWidget* viewport = window().Editor()->viewport();
        const QPoint at = viewport->mapTo(&window(), QPoint(0, 0));
        return window()
            .screen()
            ->grabWindow(window().winId(), at.x(), at.y(), viewport->width(), viewport->height())
            .toImage();
    }
    // Scrolls the editor to firstLine; true when the screen then shows other pixels.
    bool ScrollChangesPixels(int firstLine) const
    {
        const QImage before = EditorPixels();
        window().Editor()->Send(SCI_SETFIRSTVISIBLELINE, firstLine);
        return EditorPixels() != before;
    }
    // The style of the byte at the start of the marked tag.
    int StyleOfMarkedTag() const
    {
        const int at = int(kPage.indexOf("<zzz>"));
        return int(window().Editor()->Send(SCI_GETSTYLEAT, static_cast<unsigned long>(at)));
    }
};
} // namespace

class TestPrintFlow : public QObject
{
    Q_OBJECT
private slots:
    void shownFilePrintsWithHeaderAndFooter()
    {
        Fixture f;
        QVERIFY(f.ShowWithMessages());
        QCOMPARE(f.StyleOfMarkedTag(), CMessageMarker::kMarkStyle);
        f.Print();
        QVERIFY(f.prompts.m_Messages.isEmpty());
        QCOMPARE(PdfTools::PageCount(f.pdf), 1);

        const QStringList lines = FirstPageLines(f.pdf);
        QVERIFY(lines.size() > 3);
        QCOMPARE(lines.first(), f.source + QStringLiteral(" 1"));
        QVERIFY(lines.contains(QStringLiteral("<zzz>marked</zzz>")));
        QVERIFY(lines.contains(QStringLiteral("<p>plain words</p>")));
        QVERIFY2(lines.last().startsWith(QStringLiteral("File last modified: ")), qPrintable(lines.last()));
        // The buffer is untouched by printing.
        QVERIFY(!f.window().IsModified());
        QCOMPARE(f.window().EditedFile().Path, f.source);
        QVERIFY(f.prompts.AllUsed());
    }

    void nothingToPrintGivesNoPage_data()
    {
        QTest::addColumn<bool>("loadFirst");
        QTest::newRow("nothing loaded") << false;
        QTest::newRow("file closed") << true;
    }

    // With nothing in the editor there is nothing to print: the command is off, and asks
    // for no printer when reached anyway.
    void nothingToPrintGivesNoPage()
    {
        QFETCH(bool, loadFirst);
        Fixture f;
        if (loadFirst) {
            QVERIFY(f.ShowWithMessages());
            QVERIFY(f.window().Action(Cmd::PrintHtml)->isEnabled());
            f.window().RunCommand(Cmd::CloseFile);
            QVERIFY(f.window().EditedFile().Path.isEmpty());
        }
        QVERIFY(!f.window().Action(Cmd::PrintHtml)->isEnabled());
        f.window().Action(Cmd::PrintHtml)->trigger();
        f.Print();
        QCOMPARE(f.prompts.m_PrintDialogs, 0);
        QVERIFY(!QFile::exists(f.pdf));
        QVERIFY(f.prompts.m_Messages.isEmpty());
    }

    void cancelledPrintDialogPrintsNothing()
    {
        Fixture f;
        QVERIFY(f.ShowWithMessages());
        f.prompts.QueuePrinter(false);
        f.window().RunCommand(Cmd::PrintHtml);
        QVERIFY(!QFile::exists(f.pdf));
        QVERIFY(f.prompts.m_Messages.isEmpty());
        QCOMPARE(f.MarkColour(), QColor(255, 0, 0));
    }

    void markingsPrintInPrinterColourAndStayRedOnScreen_data()
    {
        QTest::addColumn<QPrinter::ColorMode>("mode");
        QTest::addColumn<bool>("colouring");
        QTest::newRow("colour") << QPrinter::Color << false;
        QTest::newRow("monochrome") << QPrinter::GrayScale << false;
        QTest::newRow("colour, coloured text") << QPrinter::Color << true;
        QTest::newRow("monochrome, coloured text") << QPrinter::GrayScale << true;
    }

    void markingsPrintInPrinterColourAndStayRedOnScreen()
    {
        QFETCH(QPrinter::ColorMode, mode);
        QFETCH(bool, colouring);
        Fixture f(colouring);
        f.mode = mode;
        QVERIFY(f.ShowWithMessages());
        f.Print();
        QCOMPARE(PdfTools::PageCount(f.pdf), 1);
        QVERIFY(f.window().Editor()->updatesEnabled());

        if (colouring) {
            // The lexer keeps the styles; the error's indicator is red on screen again.
            QVERIFY(f.window().Colouring().Active());
            const int indicator = CMessageMarks::IndicatorOf(Kind::Error);
            const int at = int(kPage.indexOf("<zzz>"));
            QVERIFY(f.window().Editor()->Send(SCI_INDICATORVALUEAT, static_cast<unsigned long>(indicator),
                                              long(at)) != 0);
            const long bgr =
                f.window().Editor()->Send(SCI_INDICGETFORE, static_cast<unsigned long>(indicator));
            QCOMPARE(bgr, 0x0000ffL);
        } else {
            // The screen keeps red bold markings on the same text.
            QCOMPARE(f.MarkColour(), QColor(255, 0, 0));
            QVERIFY(f.MarkBold());
            QCOMPARE(f.StyleOfMarkedTag(), CMessageMarker::kMarkStyle);
            // Bold needs a real face: a style without one draws in the plain default font.
            QCOMPARE(f.StyleFont(CMessageMarker::kMarkStyle), f.StyleFont(0));
            QCOMPARE(f.StyleFont(0), f.StyleFont(STYLE_DEFAULT));
            // The marked text prints bold.
            QVERIFY2(PdfFonts(f.pdf).contains(QStringLiteral("Bold")), qPrintable(PdfFonts(f.pdf)));
        }

        // On paper the marked text is red only on a colour printer. A monochrome PDF turns
        // red into grey, so there it must be as dark as the unmarked text: black.
        const QImage page = FirstPageImage(f.pdf, 150);
        QVERIFY(!page.isNull());
        const Ink marked = WordInk(page, WordBox(f.pdf, QStringLiteral("<zzz>marked</zzz>")), 150);
        const Ink plain = WordInk(page, WordBox(f.pdf, QStringLiteral("words</p>")), 150);
        QVERIFY(plain.darkest < 40 && plain.red == 0);
        if (mode == QPrinter::Color) {
            QVERIFY2(marked.red > 20, qPrintable(QString::number(marked.red)));
        } else {
            QCOMPARE(marked.red, 0);
            QVERIFY2(marked.darkest < 40, qPrintable(QString::number(marked.darkest)));
        }
    }

    // After a print the editor on screen still repaints: scrolling the shown window changes
    // the pixels it shows, as it did before printing.
    void editorRepaintsAfterPrinting_data() { markingsPrintInPrinterColourAndStayRedOnScreen_data(); }

    void editorRepaintsAfterPrinting()
    {
        QFETCH(QPrinter::ColorMode, mode);
        Fixture f;
        f.mode = mode;
        QByteArray page = kPage;
        for (int i = 0; i < 300; ++i)
            page += "<p>line " + QByteArray::number(i) + QByteArray(i % 40, 'w') + "</p>\n";
        QVERIFY(f.ShowWithMessages(page));
        f.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window()));
        QVERIFY(f.ScrollChangesPixels(40)); // as before any print
        f.Print();
        QVERIFY(PdfTools::PageCount(f.pdf) > 0);
        QVERIFY(f.ScrollChangesPixels(80));
        // Typing repaints too.
        const QImage before = f.EditorPixels();
        f.window().Editor()->Send(SCI_GOTOLINE, 85UL);
        QTest::keyClicks(f.window().Editor(), QStringLiteral("typed over the page"));
        QCoreApplication::processEvents();
        QVERIFY(f.EditorPixels() != before);
    }

    // The real print dialog offers a PDF file beside the printers; on a machine with no
    // printer it is the one choice, chosen already and named after the file.
    void printDialogOffersAPdfFile()
    {
        CTestSettings settings;
        CTempFiles files;
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(files.PathOf(QString())));
        CMainDialog window; // the real dialogs
        const QString source = files.Write(QStringLiteral("page.htm"), kPage);
        QVERIFY(window.LoadFileIntoBuffer(source, {}));
        window.UpdateControls();
        const bool noPrinter = QPrinterInfo::availablePrinterNames().isEmpty();

        QStringList choices;
        QString current;
        QString fileName;
        QStringList unexpected;
        // Drives the print dialog once it is up; any other box is recorded and closed.
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            auto* dialog = qobject_cast<QPrintDialog*>(modal);
            if (!dialog || !choices.isEmpty()) {
                unexpected << modal->metaObject()->className() + QStringLiteral(": ") +
                                  (qobject_cast<QMessageBox*>(modal)
                                       ? qobject_cast<QMessageBox*>(modal)->text()
                                       : QString());
                static_cast<QDialog*>(modal)->reject();
                return;
            }
            auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
            if (!printers || !name) {
                dialog->reject();
                return;
            }
            for (int i = 0; i < printers->count(); ++i)
                choices << printers->itemText(i);
            current = printers->currentText();
            fileName = name->text();
            if (!noPrinter) {
                printers->setCurrentIndex(printers->count() - 1);
                name->setText(files.PathOf(QStringLiteral("chosen.pdf")));
            }
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        driver.start(20);
        window.RunCommand(Cmd::PrintHtml);
        driver.stop();
        qputenv("HOME", home);

        QVERIFY2(choices.contains(QStringLiteral("Print to File (PDF)")), qPrintable(choices.join(u'|')));
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(u'\n')));
        if (noPrinter) {
            QCOMPARE(choices.size(), 1);
            QCOMPARE(current, QStringLiteral("Print to File (PDF)"));
            QCOMPARE(fileName, files.PathOf(QStringLiteral("page.pdf")));
        } else {
            fileName = files.PathOf(QStringLiteral("chosen.pdf"));
        }
        QCOMPARE(PdfTools::PageCount(fileName), 1);
        QVERIFY(FirstPageLines(fileName).contains(QStringLiteral("<zzz>marked</zzz>")));
    }

    // The print font is taken once from the editor and kept: a second printout looks
    // like the first.
    void secondPrintoutMatchesTheFirst()
    {
        Fixture f;
        QVERIFY(f.ShowWithMessages());
        f.Print();
        const QStringList first = FirstPageLines(f.pdf);
        QVERIFY(QFile::remove(f.pdf));
        f.Print();
        QCOMPARE(FirstPageLines(f.pdf), first);
    }
};

QTEST_MAIN(TestPrintFlow)
#include "tst_printflow.moc"
