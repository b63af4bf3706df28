// SPDX-License-Identifier: MIT
#include "editor/SourceEditor.h"
#include "printing/SourcePrintJob.h"
#include "printing/SourcePrinter.h"
#include "resources/Strings.h"
#include "tests/support/PdfTools.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QtTest>

#include <algorithm>
#include <functional>

namespace {
// Scintilla's overloads are ambiguous for plain integer arguments.
constexpr unsigned long Zero = 0;
constexpr int MarkStyle = 1;
const QColor Red(255, 0, 0);
const QColor Black(0, 0, 0);

// The lines of each page as pdftotext lays them out, blank lines left out; ligatures
// the PDF fonts may use ("fi") are read back as plain letters.
QList<QStringList> PdfPageLines(const QString& pdf)
{
    const QString text = QString::fromUtf8(PdfTools::Run("pdftotext", {"-layout", pdf, "-"}))
                             .normalized(QString::NormalizationForm_KC);
    QList<QStringList> pages;
    for (const QString& page : text.split(QLatin1Char('\f'))) {
        QStringList lines;
        for (const QString& line : page.split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                lines << line.trimmed();
        pages << lines;
    }
    while (!pages.isEmpty() && pages.last().isEmpty())
        pages.removeLast();
    return pages;
}

struct Word
{
    QRectF box; // points, page origin at the top left
    QString text;
};

QList<QList<Word>> PdfWords(const QString& pdf)
{
    const QString html = QString::fromUtf8(PdfTools::Run("pdftotext", {"-bbox", pdf, "-"}));
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<QList<Word>> pages;
    for (const QString& page : html.split(QStringLiteral("<page ")).mid(1)) {
        QList<Word> words;
        for (const QRegularExpressionMatch& m : word.globalMatch(page)) {
            const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
            const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
            QString text = m.captured(5);
            text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                .replace(QStringLiteral("&gt;"), QStringLiteral(">"));
            words << Word{QRectF(topLeft, bottomRight),
                          text.replace(QStringLiteral("&amp;"), QStringLiteral("&"))};
        }
        pages << words;
    }
    return pages;
}

QImage PdfPageImage(const QString& pdf, int page, int dpi)
{
    const QString prefix = pdf + QStringLiteral(".page");
    const QString number = QString::number(page);
    PdfTools::Run("pdftoppm", {"-png", "-r", QString::number(dpi), "-f", number, "-l", number, "-singlefile",
                               pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

QString WithoutBlanks(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// A source file in a temporary folder, loaded into an editor, printed to a PDF file.
struct CPrintFixture
{
    QTemporaryDir dir;
    QString source = dir.filePath(QStringLiteral("page.htm"));
    QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    CSourceEditor editor;
    QPrinter printer{QPrinter::HighResolution};
    QList<QColor> marks;

    CPrintFixture()
    {
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSize(10);
        editor.setFont(font);
        editor.Send(SCI_SETCODEPAGE, static_cast<unsigned long>(SC_CP_UTF8));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    }

    bool Load(const QByteArray& text)
    {
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return false;
        file.close();
        editor.Send(SCI_SETTEXT, Zero, text.constData());
        return true;
    }

    // Marks the whole text as one message, the way the main window marks message ranges.
    void MarkAll(const QColor& colour)
    {
        marks << colour;
        editor.Send(SCI_STYLESETFORE, static_cast<unsigned long>(MarkStyle), CSourceEditor::Bgr(colour));
        editor.Send(SCI_STYLESETBOLD, static_cast<unsigned long>(MarkStyle), 1L);
        editor.Send(SCI_STARTSTYLING, 0L);
        editor.Send(SCI_SETSTYLING, editor.Send(SCI_GETLENGTH), MarkStyle);
    }

    int Print(const QString& fileName)
    {
        return PrintSource(printer, editor, fileName, editor.font(), [this](const QColor& c) { MarkAll(c); });
    }

    // The printable area in points, as the PDF's page coordinates hold it.
    QRectF PrintableArea() const { return printer.pageLayout().paintRect(QPageLayout::Point); }
};

QByteArray NumberedLines(int count, int longEvery)
{
    QByteArray text;
    for (int i = 1; i <= count; ++i) {
        text += "line " + QByteArray::number(i) + " <p>caf\xc3\xa9</p>";
        if (longEvery > 0 && i % longEvery == 0)
            for (int w = 0; w < 40; ++w)
                text += " word" + QByteArray::number(i) + "_" + QByteArray::number(w);
        text += "\r\n";
    }
    return text;
}
} // namespace

class TestPrinting : public QObject
{
    Q_OBJECT
private slots:
    void onePageHasHeaderTextAndFooter();
    void longTextIsPrintedWholeOnNumberedPages();
    void emptyTextPrintsNoPage();
    void missingFileGetsNoFooter_data();
    void missingFileGetsNoFooter();
    void marksPrintInPrinterColour_data();
    void marksPrintInPrinterColour();
    void pageWithoutRoomForALineStops();
    void printAreaInTwips_data();
    void printAreaInTwips();
    void printerFontKeepsTheScreenSize_data();
    void printerFontKeepsTheScreenSize();
};

void TestPrinting::onePageHasHeaderTextAndFooter()
{
    CPrintFixture f;
    QVERIFY(f.Load("<html>\n<body>\n<p>Hello</p>\n</body>\n</html>\n"));
    // The footer shows the time on disk when printing, not the one of loading.
    const QDateTime stamp(QDate(2021, 3, 4), QTime(5, 6, 7));
    {
        QFile file(f.source);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    QCOMPARE(f.Print(f.source), 1);
    QCOMPARE(PdfTools::PageCount(f.pdf), 1);

    const QList<QStringList> pages = PdfPageLines(f.pdf);
    QCOMPARE(pages.size(), 1);
    const QString footer =
        QString(Str::FileLastModified)
            .replace(QStringLiteral("%s"), QLocale::system().toString(stamp, QLocale::ShortFormat))
            .normalized(QString::NormalizationForm_KC);
    const QStringList expected{
        f.source + QStringLiteral(" 1"), "<html>", "<body>", "<p>Hello</p>", "</body>", "</html>", footer};
    QStringList lines = pages.first();
    lines.first() = lines.first().simplified();
    QCOMPARE(lines, expected);

    // Positions, in points: the header sits in the top margin and ends at the right margin,
    // the text keeps between the margins, the footer lies just below the bottom margin's top.
    const QRectF area = f.PrintableArea();
    const double margin = 36, tolerance = 1.5;
    const QList<Word> words = PdfWords(f.pdf).value(0);
    const auto find = [&words](const QString& text) {
        const auto it =
            std::find_if(words.begin(), words.end(), [&](const Word& w) { return w.text == text; });
        return it == words.end() ? Word{} : *it;
    };
    const Word path = find(f.source), number = find(QStringLiteral("1")), firstText = find("<html>");
    const Word footerWord = find(QStringLiteral("File"));
    QVERIFY(!path.box.isNull() && !number.box.isNull() && !firstText.box.isNull() &&
            !footerWord.box.isNull());
    QVERIFY(qAbs(path.box.left() - (area.left() + margin)) < tolerance);
    QVERIFY(path.box.bottom() <= area.top() + margin);
    QVERIFY(qAbs(number.box.right() - (area.right() - margin)) < tolerance);
    QVERIFY(qAbs(number.box.top() - path.box.top()) < tolerance);
    QVERIFY(qAbs(firstText.box.top() - (area.top() + margin)) < tolerance);
    // The editor's 10 point text prints at 10 points, not scaled a second time.
    QVERIFY2(firstText.box.height() > 9 && firstText.box.height() < 14,
             qPrintable(QString::number(firstText.box.height())));
    QVERIFY(qAbs(footerWord.box.left() - (area.left() + margin)) < tolerance);
    QVERIFY(qAbs(footerWord.box.top() - (area.bottom() - margin)) < tolerance);

    // Two red rules across the text width: under the header and at the top of the bottom margin.
    const QImage image = PdfPageImage(f.pdf, 1, 72);
    QVERIFY(!image.isNull());
    QList<int> ruleRows;
    for (int y = 0; y < image.height(); ++y) {
        int red = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 150 && c.green() < 120 && c.blue() < 120;
        }
        if (red > (area.width() - 2 * margin) * 0.9)
            ruleRows << y;
    }
    QVERIFY2(!ruleRows.isEmpty(), "no rules");
    QVERIFY(ruleRows.first() > path.box.top() && ruleRows.first() < area.top() + margin);
    QVERIFY(qAbs(ruleRows.last() - (area.bottom() - margin)) <= 1.5);
    for (int row : ruleRows)
        QVERIFY(row < area.top() + margin || row > area.bottom() - margin - 2);
}

void TestPrinting::longTextIsPrintedWholeOnNumberedPages()
{
    CPrintFixture f;
    const QByteArray text = NumberedLines(180, 25);
    QVERIFY(f.Load(text));
    const int pages = f.Print(f.source);
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
    QCOMPARE(PdfTools::PageCount(f.pdf), pages);

    const QList<QStringList> pageLines = PdfPageLines(f.pdf);
    QCOMPARE(pageLines.size(), pages);
    QString printed;
    for (int page = 0; page < pages; ++page) {
        const QStringList& lines = pageLines.at(page);
        QVERIFY(lines.size() > 2);
        QCOMPARE(lines.first().simplified(), f.source + QLatin1Char(' ') + QString::number(page + 1));
        QVERIFY(lines.last().startsWith(QStringLiteral("File last modified: ")));
        printed += lines.mid(1, lines.size() - 2).join(QLatin1Char('\n'));
    }
    // Every line once, whole and in order; pdftotext's own breaks and blanks aside.
    QCOMPARE(WithoutBlanks(printed), WithoutBlanks(QString::fromUtf8(text)));
    // Long lines wrapped on paper only: on the screen each is one line again.
    QVERIFY(pageLines.first().size() > 25 + 2);
    QCOMPARE(f.editor.Send(SCI_GETWRAPMODE), long(SC_WRAP_NONE));
    QCOMPARE(f.editor.Send(SCI_GETLINECOUNT), 181L);
    QVERIFY(f.editor.updatesEnabled());
}

void TestPrinting::emptyTextPrintsNoPage()
{
    CPrintFixture f;
    QVERIFY(f.Load(QByteArray()));
    QCOMPARE(f.Print(f.source), 0);
    QVERIFY(!QFile::exists(f.pdf));
    QVERIFY(f.marks.isEmpty());
}

void TestPrinting::missingFileGetsNoFooter_data()
{
    QTest::addColumn<bool>("withPath");
    QTest::newRow("deleted since loading") << true;
    QTest::newRow("buffer without path") << false;
}

void TestPrinting::missingFileGetsNoFooter()
{
    QFETCH(bool, withPath);
    CPrintFixture f;
    QVERIFY(f.Load(NumberedLines(120, 0)));
    QVERIFY(QFile::remove(f.source));
    const QString fileName = withPath ? f.source : QString();
    const int pages = f.Print(fileName);
    QVERIFY(pages >= 2);

    const QList<QStringList> pageLines = PdfPageLines(f.pdf);
    QCOMPARE(pageLines.size(), pages);
    for (int page = 0; page < pages; ++page) {
        const QStringList& lines = pageLines.at(page);
        const QString header =
            withPath ? f.source + QLatin1Char(' ') + QString::number(page + 1) : QString::number(page + 1);
        QCOMPARE(lines.first().simplified(), header);
        QVERIFY(lines.last().startsWith(QStringLiteral("line ")));
        QVERIFY(!lines.join(QLatin1Char('\n')).contains(QStringLiteral("File last modified")));
    }
}

void TestPrinting::marksPrintInPrinterColour_data()
{
    QTest::addColumn<QPrinter::ColorMode>("mode");
    QTest::addColumn<QColor>("paperMark");
    QTest::newRow("colour") << QPrinter::Color << Red;
    QTest::newRow("monochrome") << QPrinter::GrayScale << Black;
}

void TestPrinting::marksPrintInPrinterColour()
{
    QFETCH(QPrinter::ColorMode, mode);
    QFETCH(QColor, paperMark);
    CPrintFixture f;
    f.printer.setColorMode(mode);
    QVERIFY(f.Load("<p>marked message text</p>\n<p>more marked text</p>\n"));
    QCOMPARE(f.Print(f.source), 1);
    const QList<QColor> expected{paperMark, Red};
    QCOMPARE(f.marks, expected);

    // Look at the text between the margins: the paper's marking colour is what printed.
    const QImage image = PdfPageImage(f.pdf, 1, 150);
    QVERIFY(!image.isNull());
    const QRectF area = f.PrintableArea();
    const double scale = 150.0 / 72;
    int redPixels = 0, darkest = 255;
    for (int y = int((area.top() + 38) * scale); y < int((area.bottom() - 38) * scale); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            redPixels += c.red() > 200 && c.green() < 80 && c.blue() < 80;
            darkest = qMin(darkest, qGray(c.rgb()));
        }
    if (paperMark == Red) {
        QVERIFY(redPixels > 50);
    } else {
        QCOMPARE(redPixels, 0);
        QVERIFY2(darkest < 40, qPrintable(QString::number(darkest))); // black, not red turned grey
    }
}

void TestPrinting::pageWithoutRoomForALineStops()
{
    // Half-inch margins leave no room at all on a one-inch page: the run must end, and say
    // that the text was not printed.
    CPrintFixture f;
    f.printer.setFullPage(true);
    QVERIFY(f.printer.setPageLayout(
        QPageLayout(QPageSize(QSizeF(1, 1), QPageSize::Inch), QPageLayout::Portrait, QMarginsF())));
    QVERIFY(f.Load("<p>text</p>\n"));
    QVERIFY(f.Print(f.source) < 0);
    QCOMPARE(PdfTools::PageCount(f.pdf), 1);
    QCOMPARE(f.marks.last(), Red);
}

void TestPrinting::printAreaInTwips_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("bottom");
    // An 8 x 10 inch page. At 255 dpi the half inch truncates to 127 pixels and the twips
    // round to the nearest: 1913 * 1440 / 255 = 10802.8, 2423 * 1440 / 255 = 13682.8.
    QTest::newRow("255 dpi") << 255 << 127 << 717 << 10803 << 13683;
    QTest::newRow("1200 dpi") << 1200 << 600 << 720 << 10800 << 13680;
}

void TestPrinting::printAreaInTwips()
{
    QFETCH(int, dpi);
    QFETCH(int, margin);
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(int, bottom);
    QTemporaryDir dir;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("area.pdf")));
    printer.setResolution(dpi);
    printer.setFullPage(true);
    QVERIFY(printer.setPageLayout(
        QPageLayout(QPageSize(QSizeF(8, 10), QPageSize::Inch), QPageLayout::Portrait, QMarginsF())));

    CSourcePrintJob job(&printer);
    QCOMPARE(job.m_PageNumber, 0);
    QVERIFY(!job.m_DocOpen);
    QVERIFY(job.StartJob());
    QVERIFY(job.m_DocOpen);
    QCOMPARE(job.m_LeftMargin, margin);
    QCOMPARE(job.m_TopMargin, margin);
    QCOMPARE(job.m_PageWidth, 8 * dpi);
    QCOMPARE(job.m_PageHeight, 10 * dpi);
    const CPageEdges area = job.GetPrintArea();
    QCOMPARE(area.left, left);
    QCOMPARE(area.top, left);
    QCOMPARE(area.right, right);
    QCOMPARE(area.bottom, bottom);
    // Back in pixels the text area stays inside the margins.
    const QRect text = job.GetTextRect();
    QVERIFY(text.left() >= margin && text.top() >= margin);
    QVERIFY(text.right() < 8 * dpi - margin && text.bottom() < 10 * dpi - margin);
    job.NewPage();
    job.NewPage();
    QCOMPARE(job.m_PageNumber, 2);
    QVERIFY(job.EndJob());
    QVERIFY(!job.m_DocOpen);
    QCOMPARE(PdfTools::PageCount(dir.filePath(QStringLiteral("area.pdf"))), 2);
}

void TestPrinting::printerFontKeepsTheScreenSize_data()
{
    QTest::addColumn<bool>("pixels");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("printerDpi");
    QTest::addColumn<int>("screenDpi");
    QTest::addColumn<int>("printedSize");
    QTest::newRow("points stay") << false << 10 << 1200 << 96 << 10;
    QTest::newRow("pixels scale") << true << 16 << 1200 << 96 << 200;
    QTest::newRow("pixels truncate") << true << 13 << 600 << 96 << 81;
    QTest::newRow("no screen resolution") << true << 13 << 600 << 0 << 13;
}

void TestPrinting::printerFontKeepsTheScreenSize()
{
    QFETCH(bool, pixels);
    QFETCH(int, size);
    QFETCH(int, printerDpi);
    QFETCH(int, screenDpi);
    QFETCH(int, printedSize);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    if (pixels)
        font.setPixelSize(size);
    else
        font.setPointSize(size);
    const QFont printed = PrinterFont(font, printerDpi, screenDpi);
    QCOMPARE(pixels ? printed.pixelSize() : printed.pointSize(), printedSize);
    QCOMPARE(printed.family(), font.family());
}

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
