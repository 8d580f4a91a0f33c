/*
 * Follows the pointer over one region through an event filter and reports entering and leaving to
 * WindowDragExclusion. Changes pass through setInside, which ignores a repeated state, so begin
 * and end calls stay paired however many events arrive.
 */
#include "ui/window/WindowDragBlocker.h"

#include "ui/window/WindowDragExclusion.h"

#include <QCursor>
#include <QEvent>
#include <QWidget>

namespace tessary {

WindowDragBlocker::WindowDragBlocker(QWidget *region)
    : QObject(region)
    , m_region(region)
{
    region->installEventFilter(this);
}

WindowDragBlocker *WindowDragBlocker::install(QWidget *region)
{
    return new WindowDragBlocker(region);
}

void WindowDragBlocker::setInside(bool inside)
{
    if (inside == m_isInside)
        return;
    if (inside) {
        if (!m_region || !m_region->window())
            return;
        m_isInside = true;
        // Remembered because the region may sit in another window by the time the count is given
        // back.
        m_countedWindow = m_region->window();
        WindowDragExclusion::shared().beginHover(m_countedWindow);
    } else {
        m_isInside = false;
        if (m_countedWindow)
            WindowDragExclusion::shared().endHover(m_countedWindow);
        m_countedWindow = nullptr;
    }
}

void WindowDragBlocker::resynchronise()
{
    if (!m_region)
        return;
    const bool inside = m_region->isVisible() && m_region->rect().contains(m_region->mapFromGlobal(QCursor::pos()));
    setInside(inside);
}

bool WindowDragBlocker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_region) {
        switch (event->type()) {
        case QEvent::Enter:
            setInside(true);
            break;
        case QEvent::Leave:
        case QEvent::Hide:
            setInside(false);
            break;
        case QEvent::ParentAboutToChange:
            // Give the count back to the window the region is leaving.
            setInside(false);
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // A layout change can slide the region from under a resting pointer, so the real
            // position is checked again.
            if (m_isInside)
                resynchronise();
            break;
        default:
            break;
        }
    }
    // The base filter returns false, so the region still receives its events.
    return QObject::eventFilter(watched, event);
}

} // namespace tessary
