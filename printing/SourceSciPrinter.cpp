#include "printing/SourceSciPrinter.h"

#include "printing/PrintJob.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

CSourceSciPrinter::CSourceSciPrinter(CPrintJob& job) : m_Job(job) {}

void CSourceSciPrinter::formatPage(QPainter&, bool drawing, QRect& area, int)
{
    if (drawing)
        m_Job.NewPage();
    area = m_Job.GetTextRect();
}

int CSourceSciPrinter::printRange(QsciScintillaBase* qsb, QPainter& painter, int from, int to)
{
    if (!qsb || !painter.isActive())
        return false;
    long endPos = qsb->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    long pos = from > 0 ? qsb->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, from) : 0;
    if (to >= 0) {
        // Past the last line Scintilla answers -1: the range then runs to the end.
        const long toPos = qsb->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, to + 1);
        if (toPos >= 0)
            endPos = std::min(endPos, toPos);
    }
    if (pos < 0)
        return false;

    qsb->SendScintilla(QsciScintillaBase::SCI_SETPRINTMAGNIFICATION, magnification());
    qsb->SendScintilla(QsciScintillaBase::SCI_SETPRINTWRAPMODE, static_cast<long>(wrapMode()));

    // The editor renders as many whole lines as fit and answers the first position it
    // did not render. A page that takes nothing would repeat forever, so it ends the run.
    for (int page = 1; pos < endPos; ++page) {
        QRect area(0, 0, painter.device()->width(), painter.device()->height());
        formatPage(painter, true, area, page);
        const long next =
            qsb->SendScintilla(QsciScintillaBase::SCI_FORMATRANGE, true, &painter, area, pos, endPos);
        if (next <= pos)
            return false;
        pos = next;
    }
    return true;
}

int CSourceSciPrinter::printRange(QsciScintillaBase* qsb, int from, int to)
{
    return printRange(qsb, m_Job.Painter(), from, to);
}
