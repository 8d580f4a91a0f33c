/*
 * Holds a hover count and a modal flag for each window, from which drag surfaces learn whether a
 * press may move it. A count is needed because blocking regions can nest: leaving the inner one
 * takes 2 to 1, and the window stays fixed until the outer one is left.
 */
#include "ui/window/WindowDragExclusion.h"

#include <QWidget>

namespace tessary {

WindowDragExclusion &WindowDragExclusion::shared()
{
    static WindowDragExclusion exclusion;
    return exclusion;
}

void WindowDragExclusion::beginHover(QWidget *window)
{
    State &state = m_states[window];
    state.window = window;
    ++state.hoverCount;
}

void WindowDragExclusion::endHover(QWidget *window)
{
    const auto found = m_states.find(window);
    if (found == m_states.end())
        return;
    found->hoverCount = std::max<qint64>(found->hoverCount - 1, 0);
}

void WindowDragExclusion::setModalDraggable(bool draggable, QWidget *window)
{
    // Creates the state on first use, so a sheet can be announced before any hover.
    State &state = m_states[window];
    state.window = window;
    state.modalDraggable = draggable;
}

bool WindowDragExclusion::isMovable(const QWidget *window) const
{
    const auto found = m_states.constFind(window);
    // A state left behind by a window that is gone belongs to nobody.
    if (found == m_states.constEnd() || !found->window)
        return true;
    return found->hoverCount == 0 || found->modalDraggable;
}

qint64 WindowDragExclusion::hoverCount(const QWidget *window) const
{
    const auto found = m_states.constFind(window);
    return found == m_states.constEnd() || !found->window ? 0 : found->hoverCount;
}

} // namespace tessary
