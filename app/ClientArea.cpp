#include "app/ClientArea.h"

#include <QMouseEvent>
#include <QResizeEvent>

CClientArea::CClientArea(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true); // the split cursor follows the pointer without a button pressed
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
