#include "printing/SourcePrinter.h"

#include "editor/DrawingSuspension.h"
#include "printing/SourcePrintJob.h"
#include "printing/SourceSciPrinter.h"

#include <QPrinter>
#include <Qsci/qsciscintilla.h>

#include <cstdint>

namespace {
const QColor ScreenMarkColour(255, 0, 0);
} // namespace

QFont PrinterFont(const QFont& screenFont, int printerDpi, int screenDpi)
{
    QFont font = screenFont;
    if (font.pixelSize() > 0 && printerDpi > 0 && screenDpi > 0)
        font.setPixelSize(qMax(int(std::int64_t(font.pixelSize()) * printerDpi / screenDpi), 1));
    return font;
}

int PrintSource(QPrinter& printer, QsciScintilla& editor, const QString& fileName, const QFont& printFont,
                const std::function<void(const QColor&)>& markMessages)
{
    if (editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH) <= 0)
        return 0;
    const bool colour = printer.colorMode() == QPrinter::Color;

    CSourcePrintJob job(&printer);
    job.m_FileName = fileName;
    job.m_pSource = &editor;
    job.m_Font = PrinterFont(printFont, printer.logicalDpiX(), editor.logicalDpiX());

    // The paper's markings and layout never reach the screen.
    const CDrawingSuspension hold(editor);
    if (!job.StartJob())
        return -1;
    if (markMessages)
        markMessages(colour ? ScreenMarkColour : QColor(0, 0, 0));

    CSourceSciPrinter layout(job);
    layout.setWrapMode(QsciScintilla::WrapWord); // paper only: the screen keeps its own wrap mode
    const bool whole = layout.printRange(&editor, job.Painter());

    if (markMessages)
        markMessages(ScreenMarkColour);
    const int pages = job.m_PageNumber;
    const bool ended = job.EndJob();
    return whole && ended ? pages : -1;
}
