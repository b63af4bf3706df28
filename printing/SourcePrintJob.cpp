// SPDX-License-Identifier: MIT
#include "printing/SourcePrintJob.h"

#include "core/FileIO.h"
#include "core/PathCodec.h"
#include "core/TextFormat.h"
#include "resources/Strings.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLocale>
#include <QPen>
#include <QPrinter>

CSourcePrintJob::CSourcePrintJob(QPrinter* pDC) : CPrintJob(pDC) {}

void CSourcePrintJob::SelectFont()
{
    m_Painter.setFont(m_Font);
}

void CSourcePrintJob::DecoratePage()
{
    DrawHeader();
    if (m_FileName.isEmpty())
        return;
    // Read the file's status now: the buffer's remembered time may be older than the disk's.
    const CFileStatus file = ReadFileStatus(m_FileName);
    if (file.valid)
        DrawFooter(file.modified);
}

QPen CSourcePrintJob::RulePen() const
{
    QPen pen(QColor(255, 0, 0));
    pen.setStyle(Qt::SolidLine);
    pen.setWidth(m_pDC->logicalDpiX() / 100);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void CSourcePrintJob::DrawHeader()
{
    m_Painter.save();
    m_Painter.setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    const QFontMetrics metrics = m_Painter.fontMetrics();
    const QString number = QString::asprintf("%d", m_PageNumber);
    const int h = metrics.height();
    const int w = metrics.horizontalAdvance(number);
    const int baseline = m_TopMargin - (3 * h) / 2 + metrics.ascent();
    const int right = m_PageWidth - m_LeftMargin;

    // A long path is shortened in the middle rather than run under the page number.
    const int room = right - w - metrics.horizontalAdvance(QStringLiteral("  ")) - m_LeftMargin;
    const QString name = metrics.elidedText(DisplayPath(m_FileName), Qt::ElideMiddle, qMax(room, 0));

    m_Painter.setPen(QColor(0, 0, 0));
    m_Painter.drawText(m_LeftMargin, baseline, name);
    m_Painter.drawText(right - w, baseline, number);
    m_Painter.setPen(RulePen());
    m_Painter.drawLine(m_LeftMargin, m_TopMargin - h / 2, right, m_TopMargin - h / 2);
    m_Painter.restore();
}

void CSourcePrintJob::DrawFooter(const QDateTime& modified)
{
    QFont font = m_Font;
    if (font.pixelSize() > 0)
        font.setPixelSize(qMax(qRound(font.pixelSize() * 0.8), 1));
    else if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 0.8);

    m_Painter.save();
    const int rule = m_PageHeight - m_TopMargin;
    m_Painter.setPen(RulePen());
    m_Painter.drawLine(m_LeftMargin, rule, m_PageWidth - m_LeftMargin, rule);

    const QString text =
        FormatText(Str::FileLastModified, {QLocale::system().toString(modified, QLocale::ShortFormat)});
    m_Painter.setFont(font);
    m_Painter.setPen(QColor(0, 0, 0));
    m_Painter.drawText(m_LeftMargin, rule + m_Painter.fontMetrics().ascent(), text);
    m_Painter.restore();
}
