#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QWidget;

namespace tessary {

// Which windows a press on a drag surface may move. The desktop draws the title bar and moves the
// window from there; this only governs the surfaces the program draws itself (the dimmed area around
// a sheet). A window stops being movable from such a surface while the pointer is inside any of its
// drag blockers, unless a modal overlay keeps it movable. GUI thread only.
class WindowDragExclusion
{
public:
    static WindowDragExclusion &shared();

    // The pointer entered or left one blocking region of the window. Leaving never counts below zero;
    // leaving a window that never had a region entered changes nothing.
    void beginHover(QWidget *window);
    void endHover(QWidget *window);
    // A modal overlay (a sheet) is up or gone.
    void setModalDraggable(bool draggable, QWidget *window);

    // True unless a blocker is hovered and no modal overlay keeps the window movable.
    bool isMovable(const QWidget *window) const;
    qint64 hoverCount(const QWidget *window) const;

private:
    struct State
    {
        QPointer<QWidget> window;
        qint64 hoverCount = 0;
        bool modalDraggable = false;
    };
    QHash<const QWidget *, State> m_states;
};

} // namespace tessary
