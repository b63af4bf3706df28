#pragma once

#include <QWidget>

// The main window's client area below the menu bar. It holds the controls and owns the
// gap between tree and editor, so it reports its size changes and the mouse on that gap.
class CClientArea : public QWidget
{
    Q_OBJECT
public:
    explicit CClientArea(QWidget* parent);
    // The gap between tree and editor, drawn with a grip so that it can be found.
    void SetSplitter(const QRect& gap);

signals:
    void resized(const QSize& size);
    void mousePressed(const QPoint& pos);
    void mouseMoved(const QPoint& pos);
    void mouseReleased(const QPoint& pos);

protected:
    void childEvent(QChildEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect m_Splitter;
};
