#pragma once

#include <QWidget>

namespace tessary {

// A region the program draws itself where a press moves the window (the dimmed area around a sheet),
// through the desktop's own move, so it works the same on X11 and Wayland. Nothing happens while the
// window is not movable (see WindowDragExclusion).
class WindowDragSurface : public QWidget
{
    Q_OBJECT

public:
    explicit WindowDragSurface(QWidget *parent = nullptr);

    // How many moves this surface asked the desktop for (tests read it; the offscreen platform has no
    // moves to make).
    int moveRequests() const { return m_moveRequests; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    int m_moveRequests = 0;
};

} // namespace tessary
