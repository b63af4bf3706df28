#pragma once

#include <Qsci/qsciprinter.h>

class CPrintJob;

// Lets the editor lay its text out on the job's printer. This printer only carries the
// layout settings (wrap mode, magnification): the pages are drawn with the job's
// painter, and every page is started and decorated by the job.
class CSourceSciPrinter : public QsciPrinter
{
public:
    explicit CSourceSciPrinter(CPrintJob& job);

    // Starts the job's next page and hands the editor the page's text area.
    void formatPage(QPainter& painter, bool drawing, QRect& area, int pagenr) override;

    // Prints lines from..to (negative: first / last line). False when the text could not
    // be laid out to its end, e.g. when not even one line fits between the margins.
    int printRange(QsciScintillaBase* qsb, QPainter& painter, int from = -1, int to = -1) override;
    // Same, with the job's painter: this printer itself is never painted on.
    int printRange(QsciScintillaBase* qsb, int from = -1, int to = -1) override;

private:
    CPrintJob& m_Job;
};
