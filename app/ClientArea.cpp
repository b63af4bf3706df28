#include "app/ClientArea.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

CClientArea::CClientArea(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true); // the split cursor follows the pointer without a button pressed
}

void CClientArea::childEvent(QChildEvent* event)
{
    // A child without a cursor of its own shows its parent's: the split cursor set over the
    // gap would stay on while the pointer moves straight into the tree or the name line.
    if (event->type() == QEvent::ChildPolished && event->child()->isWidgetType()) {
        auto* child = static_cast<QWidget*>(event->child());
        if (!child->isWindow() && !child->testAttribute(Qt::WA_SetCursor))
            child->setCursor(Qt::ArrowCursor);
    }
    QWidget::childEvent(event);
}

void CClientArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit resized(event->size());
}

void CClientArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit mousePressed(event->position().toPoint());
    QWidget::mousePressEvent(event);
}

void CClientArea::mouseMoveEvent(QMouseEvent* event)
{
    emit mouseMoved(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void CClientArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit mouseReleased(event->position().toPoint());
    QWidget::mouseReleaseEvent(event);
}

void CClientArea::SetSplitter(const QRect& gap)
{
    if (gap == m_Splitter)
        return;
    update(m_Splitter);
    m_Splitter = gap;
    update(m_Splitter);
}

void CClientArea::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (m_Splitter.width() <= 0 || m_Splitter.height() <= 0)
        return;
    QPainter painter(this);
    painter.fillRect(m_Splitter, palette().mid());
    // A column of dots in the middle, the usual sign of a handle.
    const int x = m_Splitter.center().x();
    for (int y = m_Splitter.center().y() - 12; y <= m_Splitter.center().y() + 12; y += 4)
        painter.fillRect(QRect(x, y, 1, 2), palette().dark());
}
