// SPDX-License-Identifier: MIT
#include "printing/PrintJob.h"

#include "resources/Strings.h"

#include <QPrinter>
#include <QString>

#include <algorithm>
#include <cstdint>

namespace {
// number * numerator / denominator in one step, rounded to the nearest integer
// (halves away from zero), without overflow in between.
int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    std::int64_t product = std::int64_t(number) * numerator;
    std::int64_t divisor = denominator;
    if (divisor < 0) {
        divisor = -divisor;
        product = -product;
    }
    const std::int64_t quotient =
        product >= 0 ? (product + divisor / 2) / divisor : -((-product + divisor / 2) / divisor);
    return int(quotient);
}
} // namespace

CPrintJob::CPrintJob(QPrinter* pDC) : m_pDC(pDC) {}

CPrintJob::~CPrintJob()
{
    if (m_DocOpen)
        EndJob();
}

bool CPrintJob::StartJob()
{
    if (!m_pDC)
        return false;
    m_pDC->setDocName(QString::fromLatin1(Str::AppName));
    if (!m_Painter.begin(m_pDC))
        return false;
    SelectFont();
    m_DocOpen = true;
    m_TopMargin = m_pDC->logicalDpiY() / 2;
    m_LeftMargin = m_pDC->logicalDpiX() / 2;
    m_PageHeight = m_pDC->height();
    m_PageWidth = m_pDC->width();
    return true;
}

void CPrintJob::NewPage()
{
    if (m_PageOpen)
        m_pDC->newPage();
    ++m_PageNumber;
    m_PageOpen = true;
    DecoratePage();
}

CPageEdges CPrintJob::GetPrintArea() const
{
    const int dpiX = m_pDC ? m_pDC->logicalDpiX() : 0;
    const int dpiY = m_pDC ? m_pDC->logicalDpiY() : 0;
    CPageEdges area;
    area.left = MulDiv(m_LeftMargin, 1440, dpiX);
    area.top = MulDiv(m_TopMargin, 1440, dpiY);
    area.right = MulDiv(m_PageWidth - m_LeftMargin, 1440, dpiX);
    area.bottom = MulDiv(m_PageHeight - m_TopMargin, 1440, dpiY);
    return area;
}

QRect CPrintJob::GetTextRect() const
{
    const int dpiX = m_pDC ? m_pDC->logicalDpiX() : 0;
    const int dpiY = m_pDC ? m_pDC->logicalDpiY() : 0;
    const CPageEdges twips = GetPrintArea();
    // Back from twips the edges may move by a pixel; keep them off the rules in the margins.
    const int left = std::max(MulDiv(twips.left, dpiX, 1440), m_LeftMargin);
    const int top = std::max(MulDiv(twips.top, dpiY, 1440), m_TopMargin);
    const int right = std::min(MulDiv(twips.right, dpiX, 1440), m_PageWidth - m_LeftMargin);
    const int bottom = std::min(MulDiv(twips.bottom, dpiY, 1440), m_PageHeight - m_TopMargin);
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

bool CPrintJob::EndJob()
{
    m_DocOpen = false;
    if (!m_Painter.isActive())
        return false;
    const bool ended = m_Painter.end();
    return ended && m_pDC->printerState() != QPrinter::Error;
}
