/*
 * Turns a left-button drag into panel heights. A press records the start point, moves report a
 * provisional height, and the release makes the last one the stored height. The handle resizes
 * nothing itself; listeners act on its two signals.
 */
#include "app/terminal/TerminalResizeHandle.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace tessary {

TerminalResizeHandle::TerminalResizeHandle(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(stripHeight);
    setCursor(Qt::SizeVerCursor);
    setAttribute(Qt::WA_NoSystemBackground);
}

double TerminalResizeHandle::dragHeight(double storedHeight, double translation)
{
    // Screen y grows downwards, so dragging up enlarges the panel: from 220, a travel of -50 gives
    // 270, and -400 gives 620, held to 560.
    return std::clamp(storedHeight - translation, minimumHeight, maximumHeight);
}

void TerminalResizeHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressGlobal = event->globalPosition();
    m_dragging = false;
}

void TerminalResizeHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressGlobal)
        return;
    // Global positions are used because the strip moves along with the edge it drags.
    const QPointF travel = event->globalPosition() - *m_pressGlobal;
    // The distance counts in any direction and just until the drag begins; coming back near the
    // start does not cancel it.
    if (!m_dragging && std::hypot(travel.x(), travel.y()) < minimumDragDistance)
        return;
    m_dragging = true;
    const double height = dragHeight(m_storedHeight, travel.y());
    if (m_dragHeight != height) {
        m_dragHeight = height;
        Q_EMIT dragHeightChanged(height);
    }
}

void TerminalResizeHandle::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressGlobal)
        return QWidget::mouseReleaseEvent(event);
    m_pressGlobal.reset();
    m_dragging = false;
    // Empty after a plain click, so nothing is emitted. It is cleared before the signal, so
    // currentDragHeight() is already empty for listeners.
    if (const auto height = std::exchange(m_dragHeight, std::nullopt)) {
        m_storedHeight = *height;
        Q_EMIT dragFinished(*height);
    }
}

} // namespace tessary
