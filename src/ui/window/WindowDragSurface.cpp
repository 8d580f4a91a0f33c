/*
 * Hands a left press to the desktop as a window move, or ignores it so that the parent can have
 * it.
 */
#include "ui/window/WindowDragSurface.h"

#include "ui/window/WindowDragExclusion.h"

#include <QMouseEvent>
#include <QWindow>

namespace tessary {

WindowDragSurface::WindowDragSurface(QWidget *parent)
    : QWidget(parent)
{ }

void WindowDragSurface::mousePressEvent(QMouseEvent *event)
{
    QWidget *top = window();
    if (event->button() != Qt::LeftButton || !WindowDragExclusion::shared().isMovable(top)) {
        event->ignore();
        return;
    }
    ++m_moveRequests;
    // Without a native window there is no handle; the request is still counted.
    if (QWindow *handle = top->windowHandle())
        handle->startSystemMove();
    event->accept();
}

} // namespace tessary
