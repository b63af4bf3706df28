// SPDX-License-Identifier: MIT
#include "printing/SourcePrinter.h"

#include "editor/DrawingSuspension.h"
#include "editor/SourceEditor.h"
#include "printing/SourcePrintJob.h"

#include <QPrinter>

#include <cstdint>

namespace {
const QColor ScreenMarkColour(255, 0, 0);

// Draws the text page after page with the job's painter: Scintilla lays out as many whole lines
// as fit in a page's text area, wrapped at words (on paper only: the screen keeps its own
// wrapping), and answers the first position it did not draw. A page that takes nothing would
// repeat for ever, so it ends the run: false, the printout is incomplete.
bool PrintPages(CSourceEditor& editor, CSourcePrintJob& job)
{
    QPrinter& printer = *job.m_pDC;
    editor.Send(SCI_SETPRINTMAGNIFICATION, 0);
    editor.Send(SCI_SETPRINTWRAPMODE, SC_WRAP_WORD);
    const sptr_t end = editor.Length();
    for (sptr_t position = 0; position < end;) {
        job.NewPage();
        const QRect area = job.GetTextRect();
        Sci_RangeToFormatFull range{};
        // Scintilla paints with the painter already active on the printer: the job's.
        range.hdc = &printer;
        range.hdcTarget = &printer;
        range.rc = {area.left(), area.top(), area.right() + 1, area.bottom() + 1};
        range.rcPage = {0, 0, printer.width(), printer.height()};
        range.chrg = {position, end};
        job.Painter().save();
        const sptr_t next = editor.Send(SCI_FORMATRANGEFULL, 1, &range);
        job.Painter().restore();
        if (next <= position)
            return false;
        position = next;
    }
    return true;
}
} // namespace

QFont PrinterFont(const QFont& screenFont, int printerDpi, int screenDpi)
{
    QFont font = screenFont;
    if (font.pixelSize() > 0 && printerDpi > 0 && screenDpi > 0)
        font.setPixelSize(qMax(int(std::int64_t(font.pixelSize()) * printerDpi / screenDpi), 1));
    return font;
}

int PrintSource(QPrinter& printer, CSourceEditor& editor, const QString& fileName, const QFont& printFont,
                const std::function<void(const QColor&)>& markMessages)
{
    if (editor.Send(SCI_GETLENGTH) <= 0)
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

    const bool whole = PrintPages(editor, job);

    if (markMessages)
        markMessages(ScreenMarkColour);
    const int pages = job.m_PageNumber;
    const bool ended = job.EndJob();
    return whole && ended ? pages : -1;
}
