// SPDX-License-Identifier: MIT
#pragma once

#include <QPainter>
#include <QRect>

class QPrinter;

// A page rectangle by its edges; right and bottom lie just outside it.
struct CPageEdges
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// One print job on one printer. Coordinates are printer pixels of the printable area,
// origin at its top-left corner. Qt starts the first page together with the document,
// so a caller with nothing to print should not start a job at all.
class CPrintJob
{
public:
    explicit CPrintJob(QPrinter* pDC);
    virtual ~CPrintJob();

    CPrintJob(const CPrintJob&) = delete;
    CPrintJob& operator=(const CPrintJob&) = delete;

    // Starts the document and measures the page; false when the printer cannot be opened.
    bool StartJob();
    // Ends the open page, if any, starts the next one and decorates it.
    void NewPage();
    // The text area of a page, inside half-inch margins, in twips.
    CPageEdges GetPrintArea() const;
    // GetPrintArea back in printer pixels, never reaching into the margins.
    QRect GetTextRect() const;
    // Ends the page and the document; false when the printer reports a failure.
    bool EndJob();

    QPainter& Painter() { return m_Painter; }

    QPrinter* m_pDC = nullptr; // not owned
    int m_TopMargin = 0;       // also the bottom margin
    int m_LeftMargin = 0;      // also the right margin
    int m_PageHeight = 0;
    int m_PageWidth = 0;
    bool m_PageOpen = false;
    bool m_DocOpen = false;
    int m_PageNumber = 0; // 0 before the first page

protected:
    // Draws what every page carries besides the text; called right after a page starts.
    virtual void DecoratePage() = 0;
    // Sets the job's font on the painter; called when the document starts.
    virtual void SelectFont() = 0;

    QPainter m_Painter;
};
