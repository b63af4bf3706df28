// SPDX-License-Identifier: MIT
#include "app/MainSplitter.h"

#include <QMouseEvent>
#include <QResizeEvent>
#include <algorithm>

CMainSplitter::CMainSplitter(QWidget* parent) : QSplitter(Qt::Horizontal, parent)
{
    // A side squeezed by the window keeps its widgets; a drag never hides one.
    setChildrenCollapsible(false);
    setOpaqueResize(true);
}

int CMainSplitter::VisibleWidth() const
{
    return parentWidget() ? std::min(width(), parentWidget()->width()) : width();
}

QSplitterHandle* CMainSplitter::createHandle()
{
    return new CMainSplitterHandle(*this);
}

CMainSplitterHandle::CMainSplitterHandle(CMainSplitter& splitter)
    : QSplitterHandle(Qt::Horizontal, &splitter), m_Splitter(splitter)
{
}

void CMainSplitterHandle::mousePressEvent(QMouseEvent* event)
{
    // A narrow handle reaches past the gap on both sides, so that it is easier to grab; the
    // boundary is where its contents begin.
    if (event->button() == Qt::LeftButton)
        m_Offset = event->position().toPoint().x() - contentsMargins().left();
    QSplitterHandle::mousePressEvent(event);
}

void CMainSplitterHandle::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // The pointer cannot be confined on every platform: the boundary is kept in the band instead.
    const int band = m_Splitter.Band();
    const int x = m_Splitter.mapFromGlobal(event->globalPosition().toPoint()).x();
    moveSplitter(std::clamp(x, band, std::max(band, m_Splitter.VisibleWidth() - band)) - m_Offset);
}

CSplitterFrame::CSplitterFrame(QWidget* parent) : QWidget(parent), m_Splitter(new CMainSplitter(this)) {}

void CSplitterFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QWidget* treeSide = m_Splitter->widget(0);
    const int least = treeSide ? treeSide->width() + m_Splitter->handleWidth() + 1 : 0;
    m_Splitter->setGeometry(0, 0, std::max(width(), least), height());
}
